/*
 * Writes selected ICFs of a Global Folder into the library as separate files. InitDialog shows a
 * row for each listed ICF the folder holds and proposes a name from the stored file name. OnOK
 * works in two passes over the ticked rows: the first checks the names, the second writes the
 * files, so a blank name stops the export before anything is written. The labels, check boxes and
 * name fields share the row index of kIcfRows.
 */
#include "dialogs/configdoc/dlgconverttolibrary.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "configdoc/configdoc.h"
#include "configdoc/library_export.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/qt/okcancelrow.h"

using orv::docdlg::kIcfRows;

namespace {

// Names are checked in the rows' order, and written in this one.
constexpr std::array<IcfType, 12> kWriteOrder = {
    IcfType::Fuel,  IcfType::Sensor,        IcfType::Idle,    IcfType::System,       IcfType::Spark,
    IcfType::InputsOutputs, IcfType::Boost, IcfType::WaterMethanol, IcfType::Nitrous, IcfType::Transmission,
    IcfType::DriveByWire, IcfType::Traction};

}  // namespace

CDlgConvertToLibrary::CDlgConvertToLibrary(CConfigDoc* doc, QWidget* parent) : QDialog(parent), m_pDoc(doc) {
  setObjectName(QStringLiteral("DlgConvertToLibrary"));
  setWindowTitle(QStringLiteral("Export to Library"));

  auto* instruction = new QLabel(QStringLiteral("Select the ICFs to export and enter names for each of them."), this);
  instruction->setWordWrap(true);

  auto* grid = new QGridLayout;
  for (std::size_t i = 0; i < kRowCount; ++i) {
    const auto& row = kIcfRows[i];
    m_labels[i] = new QLabel(QString::fromLatin1(row.label), this);
    // A labelId of 0 marks a row whose label has no control id.
    if (row.labelId) orv::SetControlId(m_labels[i], row.labelId);
    m_checks[i] = new QCheckBox(QStringLiteral("Export"), this);
    orv::SetControlId(m_checks[i], row.checkId);
    m_names[i] = new QLineEdit(this);
    m_names[i]->setMaxLength(kNameLimit);
    orv::SetControlId(m_names[i], row.nameId);
    const int r = static_cast<int>(i);
    grid->addWidget(m_labels[i], r, 0);
    grid->addWidget(m_checks[i], r, 1);
    grid->addWidget(m_names[i], r, 2);
    // The row index is captured by value because the loop variable is gone by the time a click
    // arrives. The clicked signal comes from the user's clicks, not from setChecked in InitDialog.
    connect(m_checks[i], &QCheckBox::clicked, this, [this, i] { OnCheckClicked(i); });
  }
  grid->setColumnStretch(2, 1);

  const orv::OkCancelRow okCancel = orv::MakeOkCancelRow(this, IDC_OK, IDC_CANCEL);
  m_ok = okCancel.ok;
  m_cancel = okCancel.cancel;
  QDialogButtonBox* buttons = okCancel.buttons;

  auto* root = new QVBoxLayout(this);
  root->addWidget(instruction);
  root->addLayout(grid);
  root->addWidget(buttons);

  connect(m_ok, &QPushButton::clicked, this, &CDlgConvertToLibrary::OnOK);
}

CDlgConvertToLibrary::~CDlgConvertToLibrary() = default;

// Searches the rows for the type; -1 means it has no row, which ExportCheck and NameField turn
// into a null pointer.
int CDlgConvertToLibrary::RowOf(IcfType type) {
  for (std::size_t i = 0; i < kRowCount; ++i)
    if (kIcfRows[i].type == type) return static_cast<int>(i);
  return -1;
}

QCheckBox* CDlgConvertToLibrary::ExportCheck(IcfType type) const {
  const int r = RowOf(type);
  return r < 0 ? nullptr : m_checks[static_cast<std::size_t>(r)];
}

QLineEdit* CDlgConvertToLibrary::NameField(IcfType type) const {
  const int r = RowOf(type);
  return r < 0 ? nullptr : m_names[static_cast<std::size_t>(r)];
}

// Cuts at the first dot, not the last: "base.v2.icf" gives "base". A name without a dot gives an
// empty proposal, so the user has to type one before that row can be exported.
QString CDlgConvertToLibrary::ProposedName(const std::string& storedFileName) {
  const std::size_t dot = storedFileName.find('.');
  if (dot == std::string::npos) return {};
  return orv::FromAnsi(std::string_view(storedFileName).substr(0, dot)).left(kNameLimit);
}

int CDlgConvertToLibrary::DoModal() {
  InitDialog();
  return exec() == QDialog::Accepted ? orv::IDOK : orv::IDCANCEL;
}

void CDlgConvertToLibrary::InitDialog() {
  if (!m_pDoc) return;
  const ConstGlobalFolderRecord g = std::as_const(*m_pDoc).Global();
  for (std::size_t i = 0; i < kRowCount; ++i) {
    // Rows of absent ICFs are hidden, not removed, so the indexes still match kIcfRows.
    const bool present = g.IsPresent(kIcfRows[i].type);
    m_labels[i]->setVisible(present);
    m_checks[i]->setVisible(present);
    m_names[i]->setVisible(present);
    m_checks[i]->setChecked(false);
    m_names[i]->setEnabled(true);
    m_names[i]->setText(ProposedName(g.FileName(kIcfRows[i].type)));
  }
}

void CDlgConvertToLibrary::OnCheckClicked(std::size_t row) {
  // The name field stays editable whether the row is ticked or not.
  if (row < kRowCount) m_names[row]->setEnabled(true);
}

void CDlgConvertToLibrary::OnOK() {
  if (!m_pDoc) return reject();
  const CConfigDoc& doc = *m_pDoc;
  // Presence is asked again beside the tick, so a ticked box in a hidden row exports nothing.
  auto wanted = [&](std::size_t i) { return doc.IsIcfPresent(kIcfRows[i].type) && m_checks[i]->isChecked(); };

  for (std::size_t i = 0; i < kRowCount; ++i) {
    // Rows that are not exported may have a blank name. Only the first blank one is reported, and
    // the focus goes to its field.
    if (!wanted(i) || !m_names[i]->text().isEmpty()) continue;
    const std::string kind = kIcfRows[i].kindName;
    orv::MessageBox("The " + kind + " ICF requires a name to be exported.", kind + " Name Blank", orv::MB_OK);
    m_names[i]->setFocus();
    return;  // the dialog stays open; nothing is written
  }

  for (IcfType type : kWriteOrder) {
    // Every type in kWriteOrder must have a row in kIcfRows, as a -1 from RowOf would become a
    // huge index in this cast.
    const std::size_t i = static_cast<std::size_t>(RowOf(type));
    if (!wanted(i)) continue;
    // A failed write reports itself; the export goes on with the next ICF.
    const std::string fileName = m_names[i]->text().toStdString() + IcfKind(type).extension;
    WriteIcfToLibrary(doc, type, IcfLibraryFolder(type), fileName);
  }
  // IDOK therefore means that the names passed and the writes were tried, not that each file was
  // written.
  accept();
}
