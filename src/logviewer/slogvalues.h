#pragma once
// The left pane of the system-log viewer: the title "System Log", the log's
// start time and one panel per channel 1..11 with its name, its value at the
// chart cursor, a box that puts the channel into the chart and a box that
// shows its axis. Flag changes are saved to the ".slc" file at once.

#include <QWidget>
#include <array>
#include <cstdint>

#include "live/valuepanel.h"
#include "platform/framework/ui/frames.h"

class CGDIPGlowLabel;
class CSLogDoc;
class CSLogValues;

// One channel's panel (dialog 312): the strip-chart panel with a value box
// twice as wide.
class CDlgSLogValue : public CValuePanel {
  Q_OBJECT
 public:
  enum { IDD = 312 };
  static constexpr const char* kAxisTip = "Display Channel Axis";

  CDlgSLogValue(CSLogValues* owner, QWidget* parent);

  bool SetChannel(const QString& name, bool available, int channel, bool graph, bool axis);
  void SetValue(int status, const QString& text);

 protected:
  int FlagIndex() const override { return m_channel; }
};

class CSLogValues : public CValuePane {
  Q_OBJECT
 public:
  enum { IDD = 311 };
  static constexpr int kPanelCount = 11;

  explicit CSLogValues(QWidget* parent = nullptr);
  ~CSLogValues() override;

  CSLogDoc* GetDoc() const;
  void OnInitialUpdate() override;
  void OnUpdate(CViewBase* sender, std::intptr_t hint, CObject* object) override;

  std::uint32_t GetChannelColour(int index) const override;
  void SetGraphFlag(int index, bool value) override;
  void SetAxisFlag(int index, bool value) override;
  void RebuildPanels();
  void RefreshValues();

  CDlgSLogValue* Panel(int k) const { return m_panels.at(static_cast<std::size_t>(k)); }
  CGDIPGlowLabel* StartTime() const { return m_label; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutPanels();

  std::array<CDlgSLogValue*, kPanelCount> m_panels{};
  bool m_panelsCreated = false;
};
