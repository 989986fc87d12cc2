#pragma once
// The right-hand pane of a Global Folder window: shows one config page at a
// time. Its page factory turns a page id into a page of the CCfg family
// (by the rows the page base and the page families hand out),
// places it in the pane (the pane scrolls over a larger page; graph pages
// are stretched over it) and puts the page's title into the frame's
// caption. The view hands the folder's view updates to the page (reload on
// hint 6, OnConfigNotify otherwise), the page send and retrieve commands to
// the page, and Cut, Copy, Paste and Undo to the edit box, grid or curve
// graph that has the keyboard focus.

#include <QImage>
#include <QPointer>
#include <functional>
#include <string>

#include "pages/base/pagerows.h"
#include "platform/framework/ui/contexthelp.h"
#include "platform/framework/ui/frames.h"

class CBGImage;
class CConfigDlg;
class CConfigDoc;
class QPainter;
class QScrollArea;

class CConfigView : public CView, public IContextHelp {
  Q_OBJECT
 public:
  explicit CConfigView(QWidget* parent = nullptr);
  ~CConfigView() override;

  // The factory's row for a page id, or null (no page).
  static const ConfigPageEntry* FindPageEntry(int pageId);

  // Shows the page of `pageId` (the one shown goes first); -1 or any id
  // without a row shows none. A nonzero argument reaches the new page as
  // the command of that control id, except on the base fuel graph, which
  // takes it as its tuning region.
  void ShowPage(int pageId, cfgpage::PageArgument argument = 0);
  CConfigDlg* GetPage() const { return m_pPage; }
  int GetPageId() const { return m_nPageId; }
  const std::string& GetPageTitle() const { return m_strPageTitle; }
  bool IsFillClient() const { return m_bFillClient; }
  CConfigDoc* GetConfigDoc() const;

  // The area pages are placed in (the scrolled form).
  QWidget* PageArea() const { return m_form; }
  QScrollArea* ScrollArea() const { return m_scroll; }
  // The size the view scrolls over.
  QSize GetScrollSize() const;

  void OnUpdate(CViewBase* sender, std::intptr_t hint, CObject* object) override;
  void OnInitialUpdate() override;

  // Page send (0) and retrieve (1).
  void OnSendPage();
  void OnRetrievePage();

  // Edit commands by the class of the focused window.
  void OnEditCommand(int id);
  void OnUpdateEditCommand(CCmdUI& ui);
  // "Edit", "MFCGridCtrl", "Static" (a curve graph: a widget whose
  // "windowClass" property says so) or the focused widget's own class
  // name; empty without focus inside this view.
  QString GetFocusedClassName() const;

  // F1 in the view (not on a page).
  bool OnHelpInfo() override;

  // Printing: the view's client area as it is on screen, then drawn on the
  // page at its screen size.
  void CaptureForPrinting();
  const QImage& PrintCapture() const { return m_printImage; }
  // Draws the capture at the top left of `printable`; `scale` is printer
  // pixels per screen pixel.
  void PrintCaptured(QPainter& painter, const QRect& printable, double scale) const;
  void OnFilePrint(bool preview);

 protected:
  // Constructs the page of a table row (tests put their own pages in).
  virtual CConfigDlg* CreatePage(const ConfigPageEntry& entry, int pageId, cfgpage::PageArgument argument);
  // The page area's resizing (graph pages follow it) and wheel (Shift or
  // Ctrl never scroll).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RegisterCommands();
  void PlacePage();
  QWidget* FocusedWidget() const;

  QScrollArea* m_scroll = nullptr;
  QWidget* m_form = nullptr;
  CBGImage* m_background = nullptr;
  QPointer<CConfigDlg> m_pPage;
  bool m_bFillClient = false;
  int m_nPageId = cfgpage::kNoPage;
  std::string m_strPageTitle;
  QImage m_printImage;
};
