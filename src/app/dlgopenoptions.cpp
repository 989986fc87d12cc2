/*
 * Offers the ways to start work and turns the button clicked into the dialog's result. The
 * constructor lays out buttons and blank captions, InitDialog fills in the caption texts and the
 * recent list, and OnButton ends exec() with a command id that DoModal hands to its caller. A
 * recent file is reported in two parts: one fixed command, ID_FILE_MRU_FILE1, and the chosen list
 * position in m_nRecentIndex, which is to be read after DoModal returns.
 */
#include "app/dlgopenoptions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/commandids.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "controls/widgets/widget_artwork.h"
#include "platform/core/prompts.h"
#include "platform/framework/core/commands.h"
#include "platform/framework/ui/wnd.h"
#include "platform/qt/controlid.h"

namespace {

CGDIPButton* MakeButton(QWidget* parent, int id, const char* text) {
  auto* b = new CGDIPButton(parent, QString::fromLatin1(text));
  // OnButton tells the buttons apart by this id, so a new button needs an id of its own and a case
  // there.
  b->SetControlId(id);
  b->setMinimumSize(190, 28);
  return b;
}

// A caption beside its button: as tall as its text, centred on the button's
// row (the label draws its text at its top).
CGDIPGlowLabel* MakeCaption(QWidget* parent, int id) {
  auto* l = new CGDIPGlowLabel(parent);
  orv::SetControlId(l, id);
  l->setMinimumWidth(250);
  return l;
}

constexpr Qt::Alignment kCaptionAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// The file-name part of a recent entry.
QString FileNamePart(const std::string& path) {
  // Either slash ends the folder part, so "maps/base" and "maps\base" both give "base"; a path
  // without a slash is returned whole.
  const auto slash = path.find_last_of("/\\");
  return orvfw::ToQt(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

CDlgOpenOptions::CDlgOpenOptions(std::vector<std::string> recentFiles, QWidget* parent)
    : QDialog(parent), m_recent(std::move(recentFiles)) {
  setWindowTitle(QStringLiteral("Orvane EFI"));
  setObjectName(QStringLiteral("DlgOpenOptions"));
  m_background = new CBGImage(this);
  orv::SetControlId(m_background, IDC_BACKGROUND);
  // Put at the bottom of the stacking order, so that the frame and the buttons show above it.
  m_background->lower();

  auto* frame = new CGDIPFrame(this, QStringLiteral("CHOOSE OPENING OPTION"));
  orv::SetControlId(frame, IDC_FRAME);
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(18, 30, 18, 16);
  grid->setHorizontalSpacing(14);
  grid->setVerticalSpacing(10);

  struct Row {
    int button;
    const char* text;
    int caption;
  };
  // The ids in the last column must match those in InitDialog's caption table, which finds the
  // labels by them. A 0 makes no label, so the data log button has an empty cell beside it. These
  // rows fill grid rows 0 to 3; the recent list and its OPEN button follow in rows 4 and 5.
  const Row rows[] = {
      {IDC_OPEN_GLOBAL_FOLDER, "OPEN GLOBAL FOLDER", 2082},
      {IDC_DOWNLOAD_FROM_ECU, "DOWNLOAD FROM ECU", 2086},
      {IDC_CREATE_NEW, "CREATE NEW GLOBAL FOLDER", 2087},
      {IDC_OPEN_DATA_LOG, "OPEN DATA LOG", 0},
  };
  int r = 0;
  for (const Row& row : rows) {
    CGDIPButton* b = MakeButton(frame, row.button, row.text);
    connect(b, &CGDIPButton::command, this, &CDlgOpenOptions::OnButton);
    grid->addWidget(b, r, 0);
    if (row.caption) grid->addWidget(MakeCaption(frame, row.caption), r, 1, kCaptionAlignment);
    ++r;
  }
  m_list = new CComboBoxNoScroll(frame);
  orv::SetControlId(m_list, IDC_RECENT_LIST);
  m_list->setMinimumWidth(190);
  grid->addWidget(m_list, r, 0);
  ++r;
  m_open = MakeButton(frame, IDC_OPEN_RECENT, "OPEN");
  connect(m_open, &CGDIPButton::command, this, &CDlgOpenOptions::OnButton);
  grid->addWidget(m_open, r, 0);
  grid->addWidget(MakeCaption(frame, 4129), r, 1, kCaptionAlignment);

  CGDIPButton* cancel = MakeButton(this, IDC_CANCEL, "Cancel");
  cancel->setMinimumSize(90, 26);
  connect(cancel, &CGDIPButton::command, this, &CDlgOpenOptions::OnButton);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 12);
  outer->addWidget(frame);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(cancel);
  outer->addLayout(bottom);
}

void CDlgOpenOptions::resizeEvent(QResizeEvent* event) {
  // The background is in no layout, so it has to be stretched over the dialog by hand at each
  // resize.
  m_background->setGeometry(rect());
  QDialog::resizeEvent(event);
}

void CDlgOpenOptions::InitDialog() {
  // Only the first call does the setup; a further DoModal on the same object keeps the list and
  // its selection.
  if (m_initialised) return;
  m_initialised = true;
  m_background->SetBitmap(orv::kBitmapNavBackground);
  const std::pair<int, const char*> captions[] = {
      {2082, "Click here to open a global folder from disk "},
      {2086, "Click here to download the current global folder from the ECU"},
      {2087, "Click here to create a new global folder"},
      {4129, "Click here to open selected file"},
  };
  for (const auto& [id, text] : captions)
    if (auto* l = orv::FindControl<CGDIPGlowLabel>(this, id)) {
      l->SetTextAndStyle(QString::fromLatin1(text), 8, 0xFFFFFFFFu, false, orv::StringAlignmentNear, 0xFFFF0000u);
      // Taken after the text is set, since the size hint depends on it. The fixed height lets the
      // grid's alignment centre the caption on its button's row.
      l->setFixedHeight(l->sizeHint().height());
    }

  // The first slot decides: when it is missing or empty, OPEN is disabled and the list stays
  // empty.
  const bool any = !m_recent.empty() && !m_recent.front().empty();
  m_open->setEnabled(any);
  m_list->clear();
  if (any) {
    for (const std::string& entry : m_recent)
      if (!entry.empty()) m_list->addItem(FileNamePart(entry));
    m_list->setCurrentIndex(0);
  }
}

void CDlgOpenOptions::OnButton(int id) {
  switch (id) {
    case IDC_OPEN_GLOBAL_FOLDER: done(orvfw::ID_FILE_OPEN); break;
    case IDC_OPEN_DATA_LOG: done(orvcmd::ID_OPEN_DATA_LOG); break;
    case IDC_DOWNLOAD_FROM_ECU: done(orvcmd::ID_DOWNLOAD_FROM_ECU); break;
    case IDC_CREATE_NEW: done(orvfw::ID_FILE_NEW); break;
    case IDC_OPEN_RECENT:
      // Set before done(), so that the index is already there when the dialog reports that it has
      // finished.
      m_nRecentIndex = m_list->currentIndex();
      done(orvfw::ID_FILE_MRU_FILE1);
      break;
    case IDC_CANCEL: done(orv::IDCANCEL); break;
    default: break;
  }
}

int CDlgOpenOptions::DoModal() {
  InitDialog();
  const int result = exec();
  return result == QDialog::Rejected ? orv::IDCANCEL : result;  // closed with Escape or the title bar
}
