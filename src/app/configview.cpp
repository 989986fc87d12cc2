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

#include "app/configframe.h"
#include "shared/settings/prefs.h"
#include "pages/base/cfgblank.h"
#include "pages/base/configdlg.h"
#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelbase.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelgraph.h"
#include "pages/fuel_spark_idle_sensors/cfgsparkgraph.h"
#include "pages/system_io/system_io_pages.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelaccelenrich.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelstartupenrich.h"
#include "pages/fuel_spark_idle_sensors/cfgsparkmodifiers.h"
#include "pages/fuel_spark_idle_sensors/cfgsensors.h"
#include "pages/fuel_spark_idle_sensors/cfgfuellearntable.h"
#include "pages/fuel_spark_idle_sensors/cfgfueltafr.h"
#include "pages/fuel_spark_idle_sensors/cfgsparkbase.h"
#include "pages/power_drivetrain/pdpages.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelalpha.h"
#include "pages/fuel_spark_idle_sensors/cfgfuelmodifiers.h"
#include "pages/fuel_spark_idle_sensors/cfgsparkesc.h"
#include "pages/fuel_spark_idle_sensors/idle_pages.h"
#include "platform/core/prompts.h"
#include "platform/framework/core/commands.h"
#include "platform/qt/controlid.h"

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

// Each row names its page's class (constructed without a parent) and
// applies what the row's comment says before the window is made; page 3344
// is the blank page.
CConfigDlg* MakeBlank(int, PageArgument) { return new CCfgBlank(); }
template <class Page>
CConfigDlg* Make(int, PageArgument) {
  return new Page();
}
// Pages that read their variant from m_nViewId (sensors, nitrous stages).
template <class Page>
CConfigDlg* MakeWithViewId(int pageId, PageArgument) {
  auto* page = new Page();
  page->m_nViewId = pageId;
  return page;
}

// The page factory's table.
const ConfigPageEntry kPages[] = {
    {1014, 1014, 131, "Base Fuel", 0, false, Make<CCfgFuelBase>},
    // CCfgFuelGraph; with a nonzero argument: SetTuningRegion(TuningRegion::Unpack(argument)).
    {1016, 1016, 132, "Base Fuel Graph", 0, true, CCfgFuelGraph::Make},
    {1017, 1017, 133, "Fuel Learning", 0, false, Make<CCfgFuelLearnTable>},
    {1018, 1018, 134, "Fuel Target A/F Ratio", 0, false, Make<CCfgFuelTAFR>},
    {1019, 1019, 135, "Alpha-N Idle Fuel", 0, false, Make<CCfgFuelAlpha>},
    {1020, 1020, 136, "Fuel Acceleration Enrichment", 0, false, Make<CCfgFuelAccelEnrich>},
    {1021, 1021, 137, "Fuel Modifiers", 0, false, Make<CCfgFuelModifiers>},
    {1022, 1022, 138, "Fuel Startup Enrichment", 0, false, Make<CCfgFuelStartupEnrich>},
    {1025, 1025, 140, "Spark Base Timing", 0, false, Make<CCfgSparkBase>},
    {1026, 1026, 141, "Spark Base Timing Graph", 0, true, Make<CCfgSparkGraph>},
    {1027, 1027, 142, "Spark ESC Parameters", 0, false, Make<CCfgSparkESC>},
    {1028, 1028, 143, "Spark Modifiers", 0, false, Make<CCfgSparkModifiers>},
    {1031, 1031, 151, "Idle Settings", 0, false, Make<CCfgIdleSettings>},
    {1032, 1032, 153, "Idle Inputs/Outputs", 0, false, Make<CCfgIdleIO>},
    {1040, 1040, 220, "Inputs", 0, false, Make<CCfgInput>},
    {1041, 1041, 222, "Outputs", 0, false, Make<CCfgOutput>},
    {1042, 1042, 224, "I/O Inputs/Outputs", 0, false, Make<CCfgIOIO>},
    {1050, 1050, 160, "Boost Setup", 0, false, Make<CCfgBoostSetup>},
    {1051, 1051, 163, "Boost Dome Control Setup", 0, false, Make<CCfgBoostSetupDome>},
    {1052, 1052, 162, "Boost MAP Control Setup", 0, false, Make<CCfgBoostSetupManifold>},
    {1053, 1053, 161, "Boost vs. Speed", 0, false, Make<CCfgBoostSpeed>},
    {1054, 1054, 165, "Boost vs. Time", 0, false, Make<CCfgBoostTime>},
    {1055, 1055, 164, "Boost vs. Gear", 0, false, Make<CCfgBoostGear>},
    {1056, 1056, 307, "Boost vs. RPM", 0, false, Make<CCfgBoostRPM>},
    {1057, 1057, 166, "Boost Manual", 0, false, Make<CCfgBoostManual>},
    {1058, 1058, 167, "Boost Builder", 0, false, Make<CCfgBoostBuilder>},
    {1059, 1059, 168, "Boost Inputs/Outputs", 0, false, Make<CCfgBoostIO>},
    {1060, 1060, 170, "Water/Methanol Parameters", 0, false, Make<CCfgWMParameters>},
    {1061, 1061, 171, "Water/Methanol Settings", 0, false, Make<CCfgWMSettings>},
    {1062, 1062, 172, "Water/Methanol Inputs/Outputs", 0, false, Make<CCfgWMIO>},
    {1070, 1070, 200, "Transmission Setup", 0, false, Make<CCfgTransmission>},
    {1071, 1071, 201, "Transmission Shift", 0, false, Make<CCfgTransmissionShift>},
    {1072, 1072, 202, "Transmission Line Pressure", 0, false, Make<CCfgTransmissionLinePressure>},
    {1073, 1073, 205, "Transmission Accumulator Pressure", 0, false, Make<CCfgTransmissionAccumPressure>},
    {1074, 1074, 203, "Transmission TCC", 0, false, Make<CCfgTransmissionTCC>},
    {1075, 1075, 204, "Transmission Advanced", 0, false, Make<CCfgTransmissionAdvanced>},
    {1076, 1076, 206, "Transmission Inputs/Outputs", 0, false, Make<CCfgTransmissionIO>},
    {1080, 1080, 180, "Nitrous Parameters", 0, false, Make<CCfgNitrous>},
    // CCfgNitrousStage: stage index id - 1081; m_nViewId = id.
    {1081, 1084, 181, "Nitrous Stage #%i", 1080, false, MakeWithViewId<CCfgNitrousStage>},
    // CCfgNitrousStageRetard: stage index id - 1085; m_nViewId = id.
    {1085, 1088, 182, "Nitrous Stage #%i Retard", 1084, false, MakeWithViewId<CCfgNitrousStageRetard>},
    {1089, 1089, 183, "Nitrous Purge", 0, false, Make<CCfgNitrousPurge>},
    {1090, 1090, 184, "Nitrous Inputs/Outputs", 0, false, Make<CCfgNitrousIO>},
    {1093, 1093, 210, "MAP Sensor", 0, false, MakeWithViewId<CCfgSensors>},
    {1094, 1094, 210, "CTS Sensor", 0, false, MakeWithViewId<CCfgSensors>},
    {1095, 1095, 210, "MAT Sensor", 0, false, MakeWithViewId<CCfgSensors>},
    {1096, 1096, 210, "Fuel Pressure Sensor", 0, false, MakeWithViewId<CCfgSensors>},
    {1097, 1097, 210, "Oil Pressure Sensor", 0, false, MakeWithViewId<CCfgSensors>},
    {1100, 1100, 190, "System Engine", 0, false, Make<CCfgSystemEngine>},
    {1101, 1101, 191, "System Ignition", 0, false, Make<CCfgSystemIgnition>},
    {1102, 1102, 192, "System Custom Ignition", 0, false, Make<CCfgSystemIgnitionCustom>},
    {1103, 1103, 194, "System Sensor Scaling", 0, false, Make<CCfgSystemSensorScaling>},
    {1104, 1104, 193, "System Basic I/O", 0, false, Make<CCfgSystemBasicIO>},
    {1105, 1105, 195, "System Closed Loop", 0, false, Make<CCfgSystemClosedLoop>},
    {1106, 1106, 199, "System Closed Loop Advanced Control", 0, false, Make<CCfgSystemClosedLoopAdvanced>},
    {1107, 1107, 196, "System Individual Cylinders", 0, false, Make<CCfgSystemIndividualCylinder>},
    {1108, 1108, 197, "System Inputs/Outputs", 0, false, Make<CCfgSystemIO>},
    {1109, 1109, 230, "Drive By Wire Parameters", 0, false, Make<CCfgDBWParameters>},
    {1110, 1110, 231, "Drive By Wire Settings", 0, false, Make<CCfgDBW>},
    {1111, 1111, 232, "Drive By Wire Inputs/Outputs", 0, false, Make<CCfgDBWIO>},
    // CCfgInputConfig: SetInputIndex(id - 3100).
    {3100, 3179, 221, "Input #%i Settings", 3099, false, CCfgInputConfig::Create},
    {3200, 3261, 223, "Output #%i Settings", 3199, false, CCfgOutputConfig::Create},  // SetOutputIndex(id - 3200)
    {3344, 3344, 240, "", 0, false, MakeBlank},                                     // CCfgBlank
    {4248, 4248, 317, "Traction Settings", 0, false, Make<CCfgTraction>},
    {4249, 4249, 320, "Traction Nitrous", 0, false, Make<CCfgTractionNitrous>},
    {4250, 4250, 319, "Traction Boost", 0, false, Make<CCfgTractionBoost>},
    {4251, 4251, 318, "Traction Timing", 0, false, Make<CCfgTractionTiming>},
    {4252, 4252, 321, "Traction DBW", 0, false, Make<CCfgTractionDBW>},
    {4253, 4253, 322, "Traction Inputs/Outputs", 0, false, Make<CCfgTractionIO>},
};

bool EqualsNoCase(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

CGridCtrl* GridAround(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* grid = qobject_cast<CGridCtrl*>(w)) return grid;
  return nullptr;
}

}  // namespace

std::string ConfigPageEntry::TitleOf(int pageId) const {
  std::string text = title;
  const std::size_t at = text.find("%i");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(pageId - titleBase));
  return text;
}

// ---------------------------------------------------------------------------

CConfigView::CConfigView(QWidget* parent) : CView(parent) {
  orv::SetControlId(this, kFormId);
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(false);
  m_form = new QWidget;
  m_form->setAutoFillBackground(true);
  QPalette black = m_form->palette();
  black.setColor(QPalette::Window, Qt::black);
  m_form->setPalette(black);
  m_scroll->setPalette(black);
  m_background = new CBGImage(m_form);
  orv::SetControlId(m_background, kBackgroundId);
  m_background->setGeometry(0, 0, m_background->GetWidth() > 0 ? m_background->GetWidth() : 1024,
                            m_background->GetHeight() > 0 ? m_background->GetHeight() : 768);
  m_form->resize(m_background->size());
  m_scroll->setWidget(m_form);
  m_scroll->viewport()->installEventFilter(this);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(m_scroll);
  resize(1200, 700);
  RegisterCommands();
}

CConfigView::~CConfigView() {
  m_scroll->viewport()->removeEventFilter(this);
  // The page goes with the view; it must hear nothing more.
  if (CConfigDlg* page = m_pPage) {
    m_pPage = nullptr;
    delete page;
  }
}

const ConfigPageEntry* CConfigView::FindPageEntry(int pageId) {
  for (const ConfigPageEntry& e : kPages)
    if (pageId >= e.firstId && pageId <= e.lastId) return &e;
  return nullptr;
}

CConfigDoc* CConfigView::GetConfigDoc() const { return dynamic_cast<CConfigDoc*>(GetDocument()); }

QSize CConfigView::GetScrollSize() const { return m_form->size(); }

CConfigDlg* CConfigView::CreatePage(const ConfigPageEntry& entry, int pageId, PageArgument argument) {
  return entry.make(pageId, argument);
}

void CConfigView::ShowPage(int pageId, PageArgument argument) {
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

  if (const ConfigPageEntry* entry = FindPageEntry(pageId)) {
    CConfigDlg* page = CreatePage(*entry, pageId, argument);
    if (page) {
      title = entry->TitleOf(pageId);
      m_bFillClient = entry->fillClient;
      if (auto* blank = dynamic_cast<CCfgBlank*>(page); blank && pageId != cfgpage::kBlankPage)
        blank->SetCaption(title);
      m_pPage = page;
      if (!page->Create(m_form)) {
        m_pPage = nullptr;
        page->DestroyWindow();
      }
    }
  }
  m_nPageId = pageId;
  PlacePage();

  m_strPageTitle = title;
  if (auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame())) frame->SetPageTitle(title);

  // The base fuel graph takes its argument as its tuning region; every
  // other page as the control to press.
  if (argument != 0 && m_pPage && pageId != cfgpage::kBaseFuelGraph)
    m_pPage->SendCommand(static_cast<int>(argument & 0xFFFFu));
}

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
  if (CConfigDlg* page = m_pPage) page->TransferPage(0);
}

void CConfigView::OnRetrievePage() {
  if (CConfigDlg* page = m_pPage) page->TransferPage(1);
}

QWidget* CConfigView::FocusedWidget() const {
  QWidget* focus = QApplication::focusWidget();
  return focus && (focus == this || isAncestorOf(focus)) ? focus : nullptr;
}

QString CConfigView::GetFocusedClassName() const {
  QWidget* w = FocusedWidget();
  if (!w) return {};
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
    return QStringLiteral("Edit");
  if (GridAround(w)) return QStringLiteral("MFCGridCtrl");
  const QVariant cls = w->property("windowClass");
  if (cls.isValid()) return cls.toString().left(64);
  return QString::fromLatin1(w->metaObject()->className()).left(64);
}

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
  if (EqualsNoCase(cls, "Static") && m_pPage && id == orvfw::ID_EDIT_UNDO) m_pPage->UndoLast(orv::ControlId(w));
}

bool CConfigView::OnHelpInfo() {
  orv::HtmlHelp(CPrefs::GetHelpFilePath() + "::/definitions/individual_config_files.htm");
  return true;
}

// ---- printing ----

void CConfigView::CaptureForPrinting() {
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
  const QSize size(static_cast<int>(m_printImage.width() * scale + 0.5),
                   static_cast<int>(m_printImage.height() * scale + 0.5));
  painter.drawImage(QRect(printable.topLeft(), size), m_printImage);
}

void CConfigView::OnFilePrint(bool preview) {
  CaptureForPrinting();
#ifdef ORVANE_HAVE_PRINTING
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setFromTo(1, 1);
  auto print = [this](QPrinter* p) {
    QPainter painter(p);
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    PrintCaptured(painter, p->pageLayout().paintRectPixels(p->resolution()).translated(
                               -p->pageLayout().paintRectPixels(p->resolution()).topLeft()),
                  p->resolution() / screenDpi);
  };
  if (preview) {
    QPrintPreviewDialog dialog(&printer, this);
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

// ---------------------------------------------------------------------------

CConfigView* GetConfigView(const QWidget* window) {
  for (const QWidget* w = window; w; w = w->parentWidget())
    if (auto* frame = dynamic_cast<const CConfigFrame*>(w)) return frame->GetConfigViewPane();
  return nullptr;
}
