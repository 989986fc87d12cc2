#pragma once
// The gauge panel: a top-level dashboard of four big and four small needle
// gauges, a sensor lamp and a gear glyph over four side panels that page
// through the data monitor's twelve views. The link makes it on "Toggle
// Gauge Panel", hands it every live frame and destroys it when it goes
// offline; it reads every value from the open Global Folder. Double-clicking
// a gauge edits it in its setup dialog; the eight gauges go back to the
// preferences when the window is destroyed.

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "shared/settings/prefs.h"
#include "comms/live_displays.h"
#include "live/core/dmconfig.h"
#include "live/core/gaugecore.h"
#include "live/livefolder.h"

class CBGFrame;
class CButtonViewShift;
class CCommController;
class CConfigDoc;
class CGDIPButton;
class CGDIPDataMonitorValue;
class CGDIPGlowLabel;
class ILinkDocument;
class QDialog;

class CDlgGaugePanel : public QWidget, public ILiveGaugePanel {
  Q_OBJECT
 public:
  enum { IDD = 272 };
  static constexpr const char* kCaption = "ORVX Gauge Panel";
  static constexpr int IDC_FIRST_FRAME = 3500;   // 3500-3503
  static constexpr int IDC_FIRST_SETUP = 3600;   // 3600-3603
  static constexpr int IDC_FIRST_TITLE = 3700;   // 3700-3703
  static constexpr int IDC_FIRST_PREV = 3810;    // 3810-3813
  static constexpr int IDC_FIRST_NEXT = 3800;    // 3800-3803
  static constexpr int IDC_FIRST_NAME = 3900;    // 3900 + 10 k + i
  static constexpr int IDC_FIRST_VALUE = 4000;   // 4000 + 10 k + i
  static constexpr int kPanelCount = 4;
  static constexpr int kRowCount = DataMonitorConfig::kSlotCount;
  static constexpr int kClientWidth = gauge::kBackgroundWidth;
  static constexpr int kClientHeight = gauge::kBackgroundHeight;
  static constexpr int kSensorWarning = 49, kSensorCaution = 50, kGear = 96;

  // Where the panel reads.
  using Source = LiveFolderSource;

  // Loads the eight gauges from the preferences and the views from the
  // file "LastDMConfig" names, and shows the side panels.
  CDlgGaugePanel(CCommController* link, Source source, QWidget* parent = nullptr);
  ~CDlgGaugePanel() override;

  // ILiveGaugePanel
  void RefreshGaugePanel() override;
  void BringToFront() override;
  void DestroyPanelWindow() override;
  void DropSource(ILinkDocument* document) override;

  // Reads up to 720 bytes of the ".dm" file over the views; false (views
  // unchanged) when it cannot be read.
  bool LoadViews(const std::string& path);
  // Side panel k shows its current view.
  void ShowView(int k);
  // Side panel k moves one view in the step's direction (empty views passed
  // over, view 0 always taken) and shows it.
  void StepView(int k, int step);
  // "Ed" of side panel k: the data monitor setup on a copy of the views.
  void OnSetup(int k);
  // The setup dialog of gauge `index`; OK rebuilds the static layer.
  void EditGauge(int index);
  // The gauges as the panel holds them (big 1-4, small 1-4).
  GaugeConfig& Gauge(int index) { return m_gauges.at(static_cast<std::size_t>(index)); }
  DataMonitorConfig& Views() { return m_views; }
  int CurrentView(int k) const { return m_current.at(static_cast<std::size_t>(k)); }
  bool RowFlag(int k, int row) const { return m_rowFlags.at(static_cast<std::size_t>(k * kRowCount + row)) != 0; }
  bool IsSetupOpen() const { return m_setupOpen; }
  // The document values are read from now (null when none).
  CConfigDoc* Document() const;
  // Where the gauges and the last data monitor config are kept.
  CPrefs& Preferences() const;

  const QImage& StaticLayer() const { return m_static; }
  const QImage& WorkLayer() const { return m_work; }
  // Drops both layers; the next paint draws the static one again.
  void DropLayers();

  CGDIPGlowLabel* Title(int k) const { return m_panels.at(static_cast<std::size_t>(k)).title; }
  CGDIPGlowLabel* NameLabel(int k, int row) const;
  CGDIPDataMonitorValue* ValueBox(int k, int row) const;
  CGDIPButton* SetupButton(int k) const { return m_panels.at(static_cast<std::size_t>(k)).setup; }
  CButtonViewShift* PrevButton(int k) const { return m_panels.at(static_cast<std::size_t>(k)).prev; }
  CButtonViewShift* NextButton(int k) const { return m_panels.at(static_cast<std::size_t>(k)).next; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct SidePanel {
    CBGFrame* frame = nullptr;
    CGDIPButton* setup = nullptr;
    CGDIPGlowLabel* title = nullptr;
    CButtonViewShift* prev = nullptr;
    CButtonViewShift* next = nullptr;
    std::array<CGDIPGlowLabel*, kRowCount> names{};
    std::array<CGDIPDataMonitorValue*, kRowCount> values{};
  };

  void MakeSidePanel(int k);
  void BuildStaticLayer();
  // Draws the live part again where `dirty` lies (the static layer under it first).
  void DrawWorkLayer(const CConfigDoc* doc, const QRegion& dirty);
  // Clears the link's pointer and stores the gauges, once.
  void Detach();

  CCommController* m_link = nullptr;
  Source m_source;
  mutable CConfigDoc* m_dropped = nullptr;
  std::array<GaugeConfig, gauge::kGaugeCount> m_gauges{};
  DataMonitorConfig m_views;
  std::array<int, kPanelCount> m_current{0, 1, 2, 3};
  std::array<int, kPanelCount * kRowCount> m_rowFlags{};
  std::array<SidePanel, kPanelCount> m_panels{};
  bool m_setupOpen = false;
  bool m_detached = false;
  QDialog* m_runningDialog = nullptr;
  QImage m_static;
  QImage m_work;
  // What the work layer shows: per gauge the text and status drawn
  // (nothing drawn: not set), the sensor lamp and gear cells (-2: none).
  struct Shown {
    bool drawn = false;
    std::string text;
    std::int32_t status = 0;
  };
  std::array<Shown, gauge::kGaugeCount> m_shown{};
  int m_shownLamp = -2;
  int m_shownGear = -2;
};
