#pragma once
// The left pane of the system-log viewer: the title "System Log", the log's
// start time and one panel per channel 1..11 with its name, its value at the
// chart cursor, a box that puts the channel into the chart and a box that
// shows its axis. Flag changes are saved to the ".slc" file at once.

#include <QWidget>
#include <array>
#include <cstdint>

#include "platform/framework/ui/frames.h"

class CBGImage;
class CGDIPCheckbox;
class CGDIPDataMonitorValue;
class CGDIPGlowLabel;
class CSLogDoc;
class CSLogValues;

// One channel's panel (dialog 312): the strip-chart panel with a value box
// twice as wide.
class CDlgSLogValue : public QWidget {
  Q_OBJECT
 public:
  enum { IDD = 312 };
  static constexpr const char* kAxisTip = "Display Channel Axis";

  CDlgSLogValue(CSLogValues* owner, QWidget* parent);

  bool SetChannel(const QString& name, bool available, int channel, bool graph, bool axis);
  void SetValue(int status, const QString& text);

  int Channel() const { return m_channel; }
  bool IsCollapsed() const { return m_collapsed; }
  CGDIPGlowLabel* NameLabel() const { return m_name; }
  CGDIPCheckbox* GraphBox() const { return m_graph; }
  CGDIPCheckbox* AxisBox() const { return m_axis; }
  CGDIPDataMonitorValue* ValueBox() const { return m_value; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CSLogValues* m_owner;
  int m_channel = 0;
  bool m_available = false;
  bool m_collapsed = false;
  QSize m_fullSize;
  QSize m_collapsedSize;
  CGDIPGlowLabel* m_name = nullptr;
  CGDIPCheckbox* m_graph = nullptr;
  CGDIPCheckbox* m_axis = nullptr;
  CGDIPDataMonitorValue* m_value = nullptr;
};

class CSLogValues : public CView {
  Q_OBJECT
 public:
  enum { IDD = 311 };
  static constexpr int IDC_BACKGROUND = 950;
  static constexpr int IDC_TITLE = 3700;
  static constexpr int IDC_LABEL = 3012;
  static constexpr int kBackgroundBitmap = 822;
  static constexpr int kPanelCount = 11;
  static constexpr int kPanelTop = 50;
  static constexpr int kPanelLeft = 3;
  static constexpr int kPanelGap = 3;

  explicit CSLogValues(QWidget* parent = nullptr);
  ~CSLogValues() override;

  CSLogDoc* GetDoc() const;
  void OnInitialUpdate() override;
  void OnUpdate(CViewBase* sender, std::intptr_t hint, CObject* object) override;

  std::uint32_t GetChannelColour(int index) const;
  void SetGraphFlag(int index, bool value);
  void SetAxisFlag(int index, bool value);
  void RebuildPanels();
  void RefreshValues();

  CDlgSLogValue* Panel(int k) const { return m_panels.at(static_cast<std::size_t>(k)); }
  CGDIPGlowLabel* Title() const { return m_title; }
  CGDIPGlowLabel* StartTime() const { return m_label; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutPanels();

  std::array<CDlgSLogValue*, kPanelCount> m_panels{};
  bool m_panelsCreated = false;
  CBGImage* m_background = nullptr;
  CGDIPGlowLabel* m_title = nullptr;
  CGDIPGlowLabel* m_label = nullptr;
};
