#pragma once
// The left pane of the strip-chart frame: the value panels of the current
// view. For now the pane is empty; it takes the document's hints like any
// view of the strip chart.

#include "platform/framework/ui/frames.h"

class CStripChartDoc;

class CStripChartValues : public CView {
  Q_OBJECT
 public:
  explicit CStripChartValues(QWidget* parent = nullptr);

  CStripChartDoc* GetDocument() const;
  void OnInitialUpdate() override {}
  void OnUpdate(CViewBase* sender, std::intptr_t hint, CObject* object) override;
};
