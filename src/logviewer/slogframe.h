#pragma once
// The system-log viewer's window: a top-level frame with a File menu, split
// into the value panels (left) and the chart (right).

#include "platform/framework/ui/toplevelframe.h"

class CSLogDoc;
class CSLogValues;
class CSLogView;

class CSLogFrame : public CTopLevelFrameWnd {
  Q_OBJECT
 public:
  enum : int { ID_OPEN_SYSTEM_LOG = 32897, ID_EXPORT = 32891, kMenuId = 608 };

  explicit CSLogFrame(QWidget* parent = nullptr);
  ~CSLogFrame() override;

  bool OnCreateClient(const CCreateContext& context) override;
  CSLogDoc* GetDoc() const;
  CSLogValues* ValuesView() const { return m_values; }
  CSLogView* ChartView() const { return m_chart; }
  CSplitterWnd* Splitter() const { return m_splitter; }

 private:
  CSplitterWnd* m_splitter = nullptr;
  CSLogValues* m_values = nullptr;
  CSLogView* m_chart = nullptr;
};
