#pragma once
// The left pane of the strip-chart frame: the sixteen slots of the current
// view as small value panels (channel name, live value, a box that puts the
// channel into the chart and a box that shows its axis), under a header of
// the view title with the view-step arrows, "Ed" (Graph Setup), Pause/Play
// and the number of points shown. The pane scrolls when the panels do not
// fit. Changes of a slot's flags or panel are saved to the ".graph" file at
// once and told to the chart.

#include <QWidget>
#include <array>
#include <cstdint>

#include "shared/dialogs/uiprompts.h"
#include "configdoc/channel_tables.h"
#include "platform/framework/ui/frames.h"

#include "controls/widgets/gdip_buttons.h"
#include "live/valuepanel.h"

class CButtonViewShift;
class CGDIPButton;
class CStripChartDoc;
class CStripChartValue;
class CStripChartValues;
class QComboBox;
class QScrollBar;
struct ViewSlot;

// A value panel's axis box: a CGDIPCheckbox whose right-button release
// opens "Axis Options" for the panel's slot.
class CGDIPCheckboxAxisStripChart : public CGDIPCheckbox {
  Q_OBJECT
 public:
  CGDIPCheckboxAxisStripChart(CStripChartValue* panel, QWidget* parent);

 protected:
  // The right button's press is taken, so its release comes here.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  CStripChartValue* m_panel;
};

// One slot's panel (dialog 332, 135 x 22 dialog units).
class CStripChartValue : public CValuePanel {
  Q_OBJECT
 public:
  enum { IDD = 332 };
  static constexpr const char* kAxisTip = "Right Click for Axis Options";

  CStripChartValue(CStripChartValues* owner, int slot, QWidget* parent);

  // Shows a slot's channel (see CValuePanel::ShowChannel). Answers
  // `available`.
  bool SetChannel(const QString& name, bool available, ChannelId channel, const ViewSlot& slot);
  // The value box's status and text.
  void SetValue(int status, const QString& text);
  // Hidden: the slot holds no channel.
  void ClearShown() { m_shown = false; }

  bool IsShown() const { return m_shown; }
  int Slot() const { return m_slot; }

  // "Axis Options" for this panel's channel, opened at `globalPos`.
  void OpenAxisMenu(const QPoint& globalPos);

 protected:
  int FlagIndex() const override { return m_slot; }

 private:
  CStripChartValues* Owner() const;

  int m_slot;
  bool m_shown = false;
};

class CStripChartValues : public CValuePane {
  Q_OBJECT
 public:
  enum { IDD = 331 };
  static constexpr int IDC_PREV_VIEW = 3810;
  static constexpr int IDC_NEXT_VIEW = 3800;
  static constexpr int IDC_EDIT_VIEWS = 2445;
  static constexpr int IDC_PAUSE = 4321;
  static constexpr int IDC_POINTS = 4322;
  static constexpr int kSlotCount = 16;
  // Panel colours by slot, ARGB: the chart's subset colours.
  static constexpr std::array<std::uint32_t, kSlotCount> kPanelColours = {
      0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF800000, 0xFF008000, 0xFF000080, 0xFFFFFF00, 0xFF00FFFF,
      0xFFFF00FF, 0xFF808000, 0xFF008080, 0xFF800080, 0xFF3232B4, 0xFF32B432, 0xFFB43232, 0xFF000000};

  explicit CStripChartValues(QWidget* parent = nullptr);
  ~CStripChartValues() override;

  CStripChartDoc* GetDocument() const;

  // Arrows, panels, header styles, "Ed", the point-count choice, panels.
  void OnInitialUpdate() override;
  // 11 rebuilds the panels, 12 refreshes the values.
  void OnUpdate(CViewBase* sender, std::intptr_t hint, CObject* object) override;

  // The colour of the first slot of the current view that holds `id`;
  // black when none does.
  std::uint32_t GetChannelColour(ChannelId id) const override;
  // A slot's flags and panel: stored, saved, told to the chart (10, 10, 11).
  void SetGraphFlag(int slot, bool value) override;
  void SetAxisFlag(int slot, bool value) override;
  void SetPanel(int slot, int panel);

  void OnPrevView();
  void OnNextView();
  void OnPause();
  void OnPointsChanged(int item);
  // Graph Setup on a copy of the settings; after OK the copy replaces them.
  void OnEditViews();

  void RebuildPanels();
  void LayoutPanels();
  void RefreshValues();

  // The combo item of a point count (100's item for any other count), and
  // the point count of an item.
  static int PointItemOf(int points);
  static int PointsOfItem(int item);

  CStripChartValue* Panel(int slot) const { return m_panels.at(static_cast<std::size_t>(slot)); }
  CGDIPButton* EditButton() const { return m_edit; }
  CGDIPButton* PauseButton() const { return m_pause; }
  QComboBox* PointsCombo() const { return m_points; }
  CButtonViewShift* PrevButton() const { return m_prev; }
  CButtonViewShift* NextButton() const { return m_next; }
  QScrollBar* ScrollBar() const { return m_scroll; }
  QSize ScrollSize() const { return m_scrollSize; }

  // Replacements for the axis menu and the value prompt (tests).
  void SetPopupChooser(orvui::PopupChooser chooser) { m_chooser = std::move(chooser); }
  void SetValuePrompt(orvui::ValuePrompt prompt) { m_prompt = std::move(prompt); }
  const orvui::PopupChooser& PopupChooser() const { return m_chooser; }
  const orvui::ValuePrompt& ValuePrompt() const { return m_prompt; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void StepView(int step);
  void PlaceHeader();
  void UpdateScrollRange();

  std::array<CStripChartValue*, kSlotCount> m_panels{};
  bool m_panelsCreated = false;
  CButtonViewShift* m_prev = nullptr;
  CButtonViewShift* m_next = nullptr;
  CGDIPButton* m_edit = nullptr;
  CGDIPButton* m_pause = nullptr;
  QComboBox* m_points = nullptr;
  QScrollBar* m_scroll = nullptr;
  QSize m_scrollSize;
  orvui::PopupChooser m_chooser;
  orvui::ValuePrompt m_prompt;
};
