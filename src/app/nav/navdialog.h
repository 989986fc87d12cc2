#pragma once
// A navigation pane: a small dialog of page buttons under a painted header
// with a fold and a close button. The navigation view (navview.h) stacks the
// panes; each of the twelve panes (navpanes.h) names its buttons and the
// rules that enable them.

#include <QAbstractButton>
#include <QRect>
#include <QRectF>
#include <QString>
#include <initializer_list>
#include <vector>

#include "app/nav/navhost.h"
#include "controls/widgets/theme_handle.h"
#include "platform/core/colors.h"
#include "platform/framework/ui/contexthelp.h"
#include "platform/framework/ui/wnd.h"
#include "platform/qt/showntext.h"

class CConfigDoc;
class CGDIPNavButton;
class CNavView;

// How a title is drawn: at `points`, in one piece (second empty) or split
// into two lines. `needsTwoLines` says whether the title needs two or more
// lines at 12 points in the title rectangle.
struct NavTitleLayout {
  double points = 12;
  QString first;
  QString second;
};
NavTitleLayout LayoutNavTitle(const QString& title, bool oneLineTitle, bool needsTwoLines);

// Where a laid-out title goes inside the header's title box: the font size
// (the layout's, made smaller until every line fits the box's width and all
// lines its height, never below 6 points) and one rectangle per line, the
// lines centred as a block on the box.
struct NavTitlePlacement {
  double points = 12;
  QRectF first;
  QRectF second;  // empty for a one-line title
};
NavTitlePlacement PlaceNavTitle(const NavTitleLayout& layout, const QRectF& box);

// Dialog units of the pane templates to pixels.
int NavDuX(int du);
int NavDuY(int du);

// The fold button: an up arrow while the pane is open, down while folded.
class CNavButtonFold : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CNavButtonFold(QWidget* parent);
  void SetFolded(bool folded);
  bool IsFolded() const { return m_bFolded; }
  bool IsHot() const { return m_bHot; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool m_bHot = false;
  bool m_bFolded = false;
  ThemeHandle m_theme;
};

// The close button: a small caption close button.
class CNavButtonClose : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CNavButtonClose(QWidget* parent);
  bool IsHot() const { return m_bHot; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool m_bHot = false;
  ThemeHandle m_theme;
};

class CNavDialog : public orvfw::CSelfDeletingWnd, public CNavPageHost, public IContextHelp, public orv::IShownTexts {
  Q_OBJECT
 public:
  // The header's title lines as painted.
  std::vector<orv::ShownText> ShownTexts() const override;

  // A page button of the pane's template, top to bottom, with its help topic
  // (empty: the pane's general topic).
  struct ButtonDef {
    int id;
    const char* text;
    const char* topic;
  };

  explicit CNavDialog(CNavView* view);
  ~CNavDialog() override;

  // Title, dialog id and one-line flag; set before Create.
  void SetPaneInfo(const QString& title, int dialogId, bool oneLineTitle);
  // Makes the pane's window inside `parent` from its template: the page
  // buttons, then the header's fold and close buttons; runs OnInitDialog.
  void Create(QWidget* parent);

  // Brings the buttons' enabled state in step with the document and the
  // link. The three numbers are not used. The base does nothing.
  virtual void UpdateButtons(int a, int b, int c);
  void OnFoldToggle();
  // Closes the pane through the navigation view.
  virtual void OnClosePane();
  // A page button was clicked: show its page.
  void OnPageButton(int id);
  // Help for the control under `point` (pane coordinates): opens its topic
  // and returns the control id (1 for no control of its own).
  unsigned OnHelpHitTest(QPoint point) override;
  // F1 in a pane goes on to the window around it.
  bool OnHelpInfo() override { return false; }

  int GetDialogId() const { return m_nDialogId; }
  const QString& GetTitle() const { return m_strTitle; }
  bool IsOneLineTitle() const { return m_bOneLineTitle; }
  bool IsFolded() const { return m_bFolded; }
  int GetUnfoldedHeight() const { return m_rcClient.height(); }
  int GetHeaderHeight() const { return m_nHeaderHeight; }
  QRect GetFoldRect() const { return m_rcFold; }
  QRect GetCloseRect() const { return m_rcClose; }
  const std::vector<int>& GetButtonIds() const { return m_buttonIds; }
  CGDIPNavButton* Button(int id) const;
  CNavButtonFold* FoldButton() const { return m_pFold; }
  CNavButtonClose* CloseButton() const { return m_pClose; }
  CNavView* View() const { return m_pView; }

  // CNavPageHost: the config view, through the navigation view's host.
  int GetShownPageId() const override;
  void ShowPage(int pageId, int arg) override;

  // The pane's template: its buttons, top to bottom.
  virtual std::vector<ButtonDef> Template() const = 0;
  // Runs after the buttons exist: sets the plus marks, and some panes apply
  // their rules once.
  virtual void OnInitDialog() {}

 protected:
  CConfigDoc* Doc() const;
  bool IsBusy() const;
  // Closes page `id` when it is the one shown.
  void ClosePage(int id);
  void EnableButton(int id, bool enable);
  // Greys a button that stays clickable.
  void SetInactive(int id, bool inactive);
  void SetPlusMarks(std::initializer_list<int> ids);
  // Busy panes disable their input/output buttons and close their pages.
  void EnableWhenIdle(std::initializer_list<int> ids);

  void paintEvent(QPaintEvent* event) override;

 private:
  CNavView* m_pView;
  QRect m_rcClient;
  QRectF m_rcHeader;
  QRect m_rcFold;
  QRect m_rcClose;
  QRectF m_rcTitle;
  bool m_bMovable = true;
  bool m_bMovesOthers = true;
  bool m_bFirstPaint = false;
  bool m_bFolded = false;
  bool m_bStretch = false;
  bool m_bSecondStretch = false;
  int m_nDialogId = 0;
  int m_nHeaderHeight = 30;
  int m_nHeaderRight = -1;
  std::vector<int> m_buttonIds;
  QString m_strTitle;
  CNavButtonFold* m_pFold = nullptr;
  CNavButtonClose* m_pClose = nullptr;
  orv::ARGB m_clrTitle = 0xFFFF0000u;
  bool m_bOneLineTitle = false;
};
