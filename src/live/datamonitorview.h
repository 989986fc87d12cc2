#pragma once
// The data monitor: the small live-value table under the navigation panes of
// a Global Folder window. It shows one of twelve named views of ten channels
// as rows of name and value, steps between views with its arrow buttons and
// edits the views in the data monitor setup ("Ed"). The values come from
// the folder (the link's latest live frame) on the folder's live hints; the
// link never calls the view.

#include <QRect>
#include <array>
#include <string>
#include <vector>

#include "live/core/dmconfig.h"
#include "platform/framework/ui/contexthelp.h"
#include "platform/framework/ui/frames.h"

class CBGFrame;
class CBGImage;
class CButtonViewShift;
class CConfigDoc;
class CPrefs;
class CGDIPButton;
class CGDIPDataMonitorValue;
class CGDIPGlowLabel;

class CDataMonitorView : public CView, public IContextHelp {
  Q_OBJECT
 public:
  enum { IDD = 290 };
  static constexpr int IDC_BACKGROUND = 950;
  static constexpr int IDC_FRAME = 3500;
  static constexpr int IDC_TITLE = 3700;
  static constexpr int IDC_PREV_VIEW = 3810;
  static constexpr int IDC_NEXT_VIEW = 3800;
  static constexpr int IDC_SETUP = 3600;
  static constexpr int IDC_FIRST_NAME = 3900;   // 3900-3909
  static constexpr int IDC_FIRST_VALUE = 4000;  // 4000-4009
  static constexpr int kRowCount = DataMonitorConfig::kSlotCount;
  // The form's logical size; the controls are scaled to fill the pane.
  static constexpr int kFormWidth = 220;
  static constexpr int kFormHeight = 230;
  static constexpr const char* kHelpTopic = "definitions/data_monitor.htm";
  static constexpr const char* kDisabledText = "Disabled";

  explicit CDataMonitorView(QWidget* parent = nullptr);
  ~CDataMonitorView() override;

  CConfigDoc* GetConfigDoc() const;
  // The folder's preferences (the defaults while there is none).
  CPrefs& Preferences() const;

  // Styles the controls, loads the file "LastDMConfig" names, shows the view.
  void OnInitialUpdate() override;
  // Reads up to 720 bytes of the file over the configuration; false (the
  // configuration unchanged, nothing said) when it cannot be read.
  bool LoadConfig(const std::string& path);
  // Fills the rows from the current view and shows the current values.
  void ShowView();
  // Hints 7, 1040 and 1041 rebuild the rows; 9 and 65 refresh the values of
  // the rows that show an available channel. Updates from itself are ignored.
  void OnUpdate(CViewBase* sender, std::intptr_t hint, CObject* object) override;
  // Moves to the next view in the step's direction and answers its index.
  int NextView(int step);
  void OnPrevView();
  void OnNextView();
  // The setup dialog on a copy of the configuration; OK takes it back.
  void OnSetup();

  bool OnHelpInfo() override;
  unsigned OnHelpHitTest(QPoint point) override;
  // The help topic of a control id ("::/" + topic + anchor after the file).
  static std::string HelpTopicOf(int controlId);

  int CurrentView() const { return m_view; }
  void SetCurrentView(int view) { m_view = (view >= 0 && view < DataMonitorConfig::kViewCount) ? view : 0; }
  DataMonitorConfig& Config() { return m_config; }
  // 0: not refreshed; 1 a value row, 2 an on/off row.
  int RowFlag(int row) const { return m_rowFlags.at(static_cast<std::size_t>(row)); }
  CGDIPGlowLabel* Title() const { return m_title; }
  CGDIPGlowLabel* NameLabel(int row) const { return m_names.at(static_cast<std::size_t>(row)); }
  CGDIPDataMonitorValue* ValueBox(int row) const { return m_values.at(static_cast<std::size_t>(row)); }
  CGDIPButton* SetupButton() const { return m_setup; }
  CButtonViewShift* PrevButton() const { return m_prev; }
  CButtonViewShift* NextButton() const { return m_next; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Place(QWidget* widget, const QRect& logical);
  void LayoutControls();
  void RefreshValues();

  DataMonitorConfig m_config;
  int m_view = 0;
  std::array<int, kRowCount> m_rowFlags{};
  bool m_live = false;  // live frames arrive (online or PC logging) since the last offline

  CBGImage* m_background = nullptr;
  CBGFrame* m_frame = nullptr;
  CGDIPGlowLabel* m_title = nullptr;
  CButtonViewShift* m_prev = nullptr;
  CButtonViewShift* m_next = nullptr;
  CGDIPButton* m_setup = nullptr;
  std::array<CGDIPGlowLabel*, kRowCount> m_names{};
  std::array<CGDIPDataMonitorValue*, kRowCount> m_values{};
  std::vector<std::pair<QWidget*, QRect>> m_logical;
};
