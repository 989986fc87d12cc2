/*
 * Shows one configuration page at a time inside a scroll area and passes document updates, edit
 * commands and page transfers on to it. ShowPage closes the old page, finds the new one's row by
 * id, lets the row's factory make it, and PlacePage then fits page and form together. Most methods
 * depend on m_pPage, which is null when no page is shown, so each tests it first. Edit commands go
 * by the focused control rather than by the page. Printing works from an image of the viewport
 * taken before any dialog opens.
 */
#include "app/configview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl.h"
#include "controls/widgets/small_controls.h"
#include "pages/base/cfgblank.h"
#include "pages/base/configdlg.h"
#include "pages/fuel_spark_idle_sensors/fsis_page_rows.h"
#include "pages/power_drivetrain/pd_page_rows.h"
#include "pages/system_io/system_io_page_rows.h"
#include "platform/core/prompts.h"
#include "platform/framework/core/commands.h"
#include "platform/qt/controlid.h"
#include "shared/settings/prefs.h"

#ifdef ORVANE_HAVE_PRINTING
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#endif

using cfgpage::PageArgument;

namespace {

constexpr int kFormId = 130;
constexpr int kBackgroundId = 950;
constexpr int kSendPage = 32843;
constexpr int kRetrievePage = 32844;

// The page factory's rows: the page base's and every page family's.
std::span<const ConfigPageRows> PageFamilies() {
  // The array must be static: the returned span only points at it and would dangle if the rows
  // were an ordinary local.
  static const ConfigPageRows families[] = {
      cfgpage::BasePageRows(),
      FuelSparkIdleSensorPageRows(),
      PowerDrivetrainPageRows(),
      SystemIoPageRows(),
  };
  return families;
}

bool EqualsNoCase(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The search starts at the widget itself and climbs through its parents, so focus on a child
// inside a grid also counts as the grid.
CGridCtrl* GridAround(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* grid = qobject_cast<CGridCtrl*>(w)) return grid;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------

CConfigView::CConfigView(QWidget* parent) : CView(parent) {
  orv::SetControlId(this, kFormId);
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  // The form must keep the size that PlacePage gives it. With automatic resizing the scroll area
  // would change that size by itself.
  m_scroll->setWidgetResizable(false);
  m_form = new QWidget;
  m_form->setAutoFillBackground(true);
  QPalette black = m_form->palette();
  black.setColor(QPalette::Window, Qt::black);
  m_form->setPalette(black);
  m_scroll->setPalette(black);
  m_background = new CBGImage(m_form);
  orv::SetControlId(m_background, kBackgroundId);
  // If the background image reports no width or height, 1024 by 768 takes its place, so the form
  // is never empty before the first page arrives.
  m_background->setGeometry(0, 0, m_background->GetWidth() > 0 ? m_background->GetWidth() : 1024,
                            m_background->GetHeight() > 0 ? m_background->GetHeight() : 768);
  m_form->resize(m_background->size());
  // The scroll area takes ownership of the form here, which is why the form was made without a
  // parent.
  m_scroll->setWidget(m_form);
  // The viewport is watched, not this view, because its size is what a filling page must match and
  // wheel events arrive there.
  m_scroll->viewport()->installEventFilter(this);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(m_scroll);
  resize(1200, 700);
  RegisterCommands();
}

CConfigView::~CConfigView() {
  // The scroll area is a child and is destroyed only after this class's own part is gone, so its
  // events must stop coming here first.
  m_scroll->viewport()->removeEventFilter(this);
  // The page goes with the view; it must hear nothing more.
  if (CConfigDlg* page = m_pPage) {
    // Cleared before the delete, so that anything the page sets off while it goes finds no page
    // shown.
    m_pPage = nullptr;
    delete page;
  }
}

const ConfigPageEntry* CConfigView::FindPageEntry(int pageId) { return cfgpage::FindPageRow(PageFamilies(), pageId); }

CConfigDoc* CConfigView::GetConfigDoc() const { return dynamic_cast<CConfigDoc*>(GetDocument()); }

QSize CConfigView::GetScrollSize() const { return m_form->size(); }

CConfigDlg* CConfigView::CreatePage(const ConfigPageEntry& entry, int pageId, PageArgument argument) {
  return entry.make(pageId, argument);
}

void CConfigView::ShowPage(int pageId, PageArgument argument) {
  // The old page is held in a local, because m_pPage is cleared between its closing step and its
  // destruction. Calls made while the window is destroyed then no longer reach the page through
  // this view.
  if (CConfigDlg* old = m_pPage) {
    // The page's closing step runs while it is still the page shown.
    old->OnClosePage();
    m_pPage = nullptr;
    old->DestroyWindow();
  }
  m_scroll->horizontalScrollBar()->setValue(0);
  m_scroll->verticalScrollBar()->setValue(0);
  m_bFillClient = false;
  std::string title;
  bool argumentTaken = false;

  if (const ConfigPageEntry* entry = FindPageEntry(pageId)) {
    // Noted before the page is made, as it decides at the end whether the argument still has to be
    // delivered as a command.
    argumentTaken = entry->makeTakesArgument;
    CConfigDlg* page = CreatePage(*entry, pageId, argument);
    if (page) {
      title = entry->TitleOf(pageId);
      m_bFillClient = entry->fillClient;
      // A blank page standing under another page's id shows that page's title as its caption.
      // Under the blank page's own id it gets none.
      if (auto* blank = dynamic_cast<CCfgBlank*>(page); blank && pageId != cfgpage::kBlankPage)
        blank->SetCaption(title);
      // Set before Create, so that code running during creation already finds this page as the one
      // shown. If creation fails it is taken back and the page destroyed.
      m_pPage = page;
      if (!page->Create(m_form)) {
        m_pPage = nullptr;
        page->DestroyWindow();
      }
    }
  }
  // The id is recorded even when no row was found or no page could be made. GetPageId then tells
  // what was asked for, not that a page exists.
  m_nPageId = pageId;
  PlacePage();

  m_strPageTitle = title;
  if (auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame())) frame->SetPageTitle(title);

  // A page whose factory took the argument (the base fuel graph's tuning
  // region) is done with it; every other page gets the control to press.
  if (argument != 0 && m_pPage && !argumentTaken)
    m_pPage->SendCommand(static_cast<int>(argument & 0xFFFFu));
}

// A filling page and the form both take the viewport's size, so nothing is left to scroll. Any
// other page keeps its own size and the form follows it: a page of 1024 by 768 in a viewport of
// 800 by 600 gets scroll bars.
void CConfigView::PlacePage() {
  CConfigDlg* page = m_pPage;
  if (!page) return;
  if (m_bFillClient) {
    const QSize client = m_scroll->viewport()->size();
    page->setGeometry(0, 0, client.width(), client.height());
    m_form->resize(client);
  } else {
    m_form->resize(page->size());
    page->move(0, 0);
  }
  page->raise();
  page->show();
}

bool CConfigView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_scroll->viewport()) {
    // Only a filling page depends on the viewport's size; for the others a resize just changes how
    // much can be scrolled.
    if (event->type() == QEvent::Resize && m_pPage && m_bFillClient) {
      PlacePage();
    } else if (event->type() == QEvent::Wheel) {
      // Shift or Ctrl with the wheel belongs to the page's controls, never to scrolling.
      auto* wheel = static_cast<QWheelEvent*>(event);
      if (wheel->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return true;
    }
  }
  return CView::eventFilter(watched, event);
}

// An update that this view sent itself is ignored. The reload hint makes the page load its data
// again; other hints are passed on as a number for the page to interpret.
void CConfigView::OnUpdate(CViewBase* sender, std::intptr_t hint, CObject*) {
  CConfigDlg* page = m_pPage;
  if (!page || sender == this) return;
  if (hint == cfgpage::kHintReloadPage)
    page->LoadPage();
  else
    page->OnConfigNotify(static_cast<int>(hint));
}

void CConfigView::OnInitialUpdate() { CView::OnInitialUpdate(); }

// ---- commands ----

void CConfigView::RegisterCommands() {
  OnCommand(kSendPage, [this] { OnSendPage(); });
  OnCommand(kRetrievePage, [this] { OnRetrievePage(); });
  auto transferState = [this](CCmdUI& ui) {
    CConfigDoc* doc = GetConfigDoc();
    ui.Enable(m_pPage && doc && doc->Link().IsOpen());
  };
  OnUpdateCommandUI(kSendPage, transferState);
  OnUpdateCommandUI(kRetrievePage, transferState);
  for (int id : {orvfw::ID_EDIT_CUT, orvfw::ID_EDIT_COPY, orvfw::ID_EDIT_PASTE, orvfw::ID_EDIT_UNDO}) {
    OnCommand(id, [this, id] { OnEditCommand(id); });
    OnUpdateCommandUI(id, [this](CCmdUI& ui) { OnUpdateEditCommand(ui); });
  }
#ifdef ORVANE_HAVE_PRINTING
  OnCommand(orvfw::ID_FILE_PRINT, [this] { OnFilePrint(false); });
  OnCommand(orvfw::ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(false); });
  OnCommand(orvfw::ID_FILE_PRINT_PREVIEW, [this] { OnFilePrint(true); });
  // There is something to print while a page is shown.
  for (int id : {orvfw::ID_FILE_PRINT, orvfw::ID_FILE_PRINT_DIRECT, orvfw::ID_FILE_PRINT_PREVIEW})
    OnUpdateCommandUI(id, [this](CCmdUI& ui) { ui.Enable(m_pPage != nullptr); });
#endif
}

void CConfigView::OnSendPage() {
  // The argument gives the direction: 0 sends the page, and OnRetrievePage passes 1 to retrieve
  // it.
  if (CConfigDlg* page = m_pPage) page->TransferPage(0);
}

void CConfigView::OnRetrievePage() {
  if (CConfigDlg* page = m_pPage) page->TransferPage(1);
}

// Focus outside this view counts as none. The class name is then empty and the edit commands are
// disabled, so they never act on a control in another pane.
QWidget* CConfigView::FocusedWidget() const {
  QWidget* focus = QApplication::focusWidget();
  return focus && (focus == this || isAncestorOf(focus)) ? focus : nullptr;
}

QString CConfigView::GetFocusedClassName() const {
  QWidget* w = FocusedWidget();
  if (!w) return {};
  // Text fields are tested before grids, so an editor open inside a grid cell counts as a text
  // field and its text is edited, not the cells.
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
    return QStringLiteral("Edit");
  if (GridAround(w)) return QStringLiteral("MFCGridCtrl");
  // A control can name its own class through this property, which then wins over its C++ class
  // name. Either name is cut to 64 characters.
  const QVariant cls = w->property("windowClass");
  if (cls.isValid()) return cls.toString().left(64);
  return QString::fromLatin1(w->metaObject()->className()).left(64);
}

// The class name decides the branch, and OnEditCommand uses the same names and order. Change both
// together, or a command could be enabled for one control and carried out on another.
void CConfigView::OnUpdateEditCommand(CCmdUI& ui) {
  const QString cls = GetFocusedClassName();
  QWidget* w = FocusedWidget();
  const int id = ui.m_nID;
  if (EqualsNoCase(cls, "Edit")) {
    const bool clipboardText = QApplication::clipboard()->mimeData() && QApplication::clipboard()->mimeData()->hasText();
    bool selection = false, undo = false;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
      selection = line->hasSelectedText();
      undo = line->isUndoAvailable();
    } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
      selection = text->textCursor().hasSelection();
      undo = text->document()->isUndoAvailable();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
      selection = plain->textCursor().hasSelection();
      undo = plain->document()->isUndoAvailable();
    }
    if (id == orvfw::ID_EDIT_CUT || id == orvfw::ID_EDIT_COPY) ui.Enable(selection);
    else if (id == orvfw::ID_EDIT_PASTE) ui.Enable(clipboardText);
    else ui.Enable(undo);
    return;
  }
  if (EqualsNoCase(cls, "MFCGridCtrl")) {
    CGridCtrl* grid = GridAround(w);
    switch (id) {
      case orvfw::ID_EDIT_CUT: ui.Enable(grid->UpdateCutCommand()); break;
      case orvfw::ID_EDIT_COPY: ui.Enable(grid->UpdateCopyCommand()); break;
      case orvfw::ID_EDIT_PASTE: ui.Enable(grid->UpdatePasteCommand()); break;
      default: ui.Enable(grid->UpdateUndoCommand()); break;
    }
    return;
  }
  if (EqualsNoCase(cls, "Static") && m_pPage) {
    // Static controls know only undo, and the page answers for them by control id. For cut, copy
    // and paste the state is left as it was.
    if (id == orvfw::ID_EDIT_UNDO) ui.Enable(m_pPage->CanUndo(orv::ControlId(w)) == 1);
    return;
  }
  ui.Enable(false);
}

void CConfigView::OnEditCommand(int id) {
  const QString cls = GetFocusedClassName();
  QWidget* w = FocusedWidget();
  if (EqualsNoCase(cls, "Edit")) {
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
      if (id == orvfw::ID_EDIT_CUT) line->cut();
      else if (id == orvfw::ID_EDIT_COPY) line->copy();
      else if (id == orvfw::ID_EDIT_PASTE) line->paste();
      else line->undo();
    } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
      if (id == orvfw::ID_EDIT_CUT) text->cut();
      else if (id == orvfw::ID_EDIT_COPY) text->copy();
      else if (id == orvfw::ID_EDIT_PASTE) text->paste();
      else text->undo();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
      if (id == orvfw::ID_EDIT_CUT) plain->cut();
      else if (id == orvfw::ID_EDIT_COPY) plain->copy();
      else if (id == orvfw::ID_EDIT_PASTE) plain->paste();
      else plain->undo();
    }
    return;
  }
  if (EqualsNoCase(cls, "MFCGridCtrl")) {
    CGridCtrl* grid = GridAround(w);
    if (id == orvfw::ID_EDIT_CUT) grid->CutCommand();
    else if (id == orvfw::ID_EDIT_COPY) grid->CopyCommand();
    else if (id == orvfw::ID_EDIT_PASTE) grid->PasteCommand();
    else grid->UndoCommand();
    return;
  }
  // Undo for a static control is kept by the page, so the page gets the control's id. Other
  // commands on such a control do nothing.
  if (EqualsNoCase(cls, "Static") && m_pPage && id == orvfw::ID_EDIT_UNDO) m_pPage->UndoLast(orv::ControlId(w));
}

bool CConfigView::OnHelpInfo() {
  orv::HtmlHelp(CPrefs::GetHelpFilePath() + "::/definitions/individual_config_files.htm");
  return true;
}

// ---- printing ----

void CConfigView::CaptureForPrinting() {
  // The scroll position is saved and put back around the capture, so the image starts at the
  // page's top left corner and the user's place is not lost.
  const int x = m_scroll->horizontalScrollBar()->value();
  const int y = m_scroll->verticalScrollBar()->value();
  m_scroll->horizontalScrollBar()->setValue(0);
  m_scroll->verticalScrollBar()->setValue(0);
  m_printImage = m_scroll->viewport()->grab().toImage();
  m_scroll->horizontalScrollBar()->setValue(x);
  m_scroll->verticalScrollBar()->setValue(y);
}

void CConfigView::PrintCaptured(QPainter& painter, const QRect& printable, double scale) const {
  if (m_printImage.isNull()) return;
  // Adding 0.5 before the cast rounds to the nearest pixel: 333 pixels at a scale of 1.5 make
  // 499.5, which becomes 500 instead of 499.
  const QSize size(static_cast<int>(m_printImage.width() * scale + 0.5),
                   static_cast<int>(m_printImage.height() * scale + 0.5));
  painter.drawImage(QRect(printable.topLeft(), size), m_printImage);
}

void CConfigView::OnFilePrint(bool preview) {
  // The image is taken first, before a dialog can open, and both printing and preview draw that
  // same image.
  CaptureForPrinting();
#ifdef ORVANE_HAVE_PRINTING
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setFromTo(1, 1);
  auto print = [this](QPrinter* p) {
    QPainter painter(p);
    // The scale is the printer's resolution divided by the screen's, which keeps the physical
    // size: 192 against 96 gives 2, so 1000 pixels become 2000. The value 96 steps in if the
    // screen reports none, which also avoids a division by zero.
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // The painter's origin already lies at the corner of the printable area, so the rectangle is
    // moved back to zero. One that starts at (50, 50) becomes one at (0, 0) of the same size;
    // otherwise the margin would count twice.
    PrintCaptured(painter, p->pageLayout().paintRectPixels(p->resolution()).translated(
                               -p->pageLayout().paintRectPixels(p->resolution()).topLeft()),
                  p->resolution() / screenDpi);
  };
  if (preview) {
    QPrintPreviewDialog dialog(&printer, this);
    // The preview asks for painting whenever it needs it, possibly more than once. The drawing
    // step reads only the stored image, so it can be repeated.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, print);
    dialog.exec();
  } else {
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    dialog.setMinMax(1, 1);
    if (dialog.exec() == QDialog::Accepted) print(&printer);
  }
#else
  (void)preview;
#endif
}
