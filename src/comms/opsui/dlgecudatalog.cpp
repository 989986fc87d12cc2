/*
 * Lists the log files held by the ECU and runs downloads and deletions over the selected rows,
 * driven by the link's replies. A refresh empties the table and asks for the status; the status
 * reply gives the file count, one info request goes out per file, and each info reply appends a
 * row. Downloads and deletions remember their current row, and the reply that ends one row looks
 * for the next selected one. The buttons are turned off while such a run goes on and come back
 * with its last reply or an error.
 */
#include "comms/opsui/dlgecudatalog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/ecu_logs.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/core/safe_name.h"

namespace {

// Kept beside the cell text because that text is altered for display and, in the size column,
// overwritten by download progress.
constexpr int kNameRole = Qt::UserRole + 1;  // the name's bytes as the ECU sent them
constexpr int kSizeRole = Qt::UserRole + 2;  // the size in bytes

const char* ErrorText(std::uint32_t command) {
  switch (command) {
    case kEcuLogStatus:
      return "There was a problem getting the ECU Datalog status.";
    case kEcuLogFileInfo:
      return "There was a problem getting the ECU Datalog file info.";
    case kEcuLogDelete:
      return "There was a problem deleting the logfile.";
    case kEcuLogEraseAll:
      return "There was a problem erasing the logfiles.";
    default:
      return "There was a problem downloading the logfile.";
  }
}

}  // namespace

CDlgECUDatalog::CDlgECUDatalog(CCommController& link, CEcuLogs& logs, QWidget* parent)
    : QDialog(parent), m_link(link), m_logs(logs) {
  setObjectName(QStringLiteral("DlgECUDatalog"));
  setWindowTitle(QStringLiteral("ECU Datalogs"));
  auto* layout = new QVBoxLayout(this);
  m_files = new QLabel(QStringLiteral("Number of Files: Unknown"), this);
  orv::SetControlId(m_files, kIdFiles);
  m_status = new QLabel(QStringLiteral("ECU Logging Status: Unknown"), this);
  orv::SetControlId(m_status, kIdStatus);
  m_list = new QTableWidget(0, 2, this);
  orv::SetControlId(m_list, kIdList);
  m_list->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Size")});
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setShowGrid(true);
  m_list->verticalHeader()->hide();
  m_list->setColumnWidth(0, 200);
  m_list->setColumnWidth(1, 200);
  layout->addWidget(m_files);
  layout->addWidget(m_status);
  layout->addWidget(m_list);
  auto* buttons = new QHBoxLayout;
  auto add = [&](QPushButton*& b, int id, const char* text) {
    b = new QPushButton(QString::fromLatin1(text), this);
    // Otherwise Enter in the dialog could press one of these buttons, Delete among them.
    b->setAutoDefault(false);
    orv::SetControlId(b, id);
    buttons->addWidget(b);
  };
  add(m_delete, kIdDelete, "Delete");
  add(m_deleteAll, kIdDeleteAll, "Delete All");
  add(m_download, kIdDownload, "Download");
  add(m_refresh, kIdRefresh, "Refresh");
  add(m_close, kIdClose, "Close");
  layout->addLayout(buttons);
  connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(m_deleteAll, &QPushButton::clicked, this, [this] { OnDeleteAll(); });
  connect(m_download, &QPushButton::clicked, this, [this] { OnDownload(); });
  connect(m_refresh, &QPushButton::clicked, this, [this] { Refresh(true); });
  connect(m_close, &QPushButton::clicked, this, [this] { reject(); });
  connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] { UpdateSelectionButtons(); });
}

CDlgECUDatalog::~CDlgECUDatalog() = default;

QPushButton* CDlgECUDatalog::Button(int id) const { return orv::FindControl<QPushButton>(this, id); }

int CDlgECUDatalog::DoModal() {
  // The zero timer fires once exec() runs its event loop, so the first request goes out with the
  // window visible; OnReply and ShowError ignore whatever arrives while it is hidden.
  QTimer::singleShot(0, this, [this] { OnInitDialog(); });
  return exec();
}

void CDlgECUDatalog::OnInitDialog() {
  m_downloadRow = -1;
  m_deleteRow = -1;
  m_list->setEnabled(true);
  EnableButtons(true);
  Refresh(true);
}

// The flag is stored so that a later selection change cannot turn Download or Delete on in the
// middle of an operation.
void CDlgECUDatalog::EnableButtons(bool enable) {
  m_buttonsEnabled = enable;
  for (QPushButton* b : {m_deleteAll, m_refresh, m_close}) b->setEnabled(enable);
  UpdateSelectionButtons();
}

void CDlgECUDatalog::UpdateSelectionButtons() {
  const bool selected = NextSelectedRow(-1) >= 0;
  for (QPushButton* b : {m_download, m_delete}) b->setEnabled(m_buttonsEnabled && selected);
}

// Works in two steps. With true it clears the table and asks for the status only; the status reply
// then calls it with false, when the file count is known, to ask for the files themselves.
void CDlgECUDatalog::Refresh(bool withStatus) {
  if (withStatus) {
    m_fileCount = 0;
    m_list->setRowCount(0);
    m_link.QueueMessage(kEcuLogStatus, 0, 0, kEcuLogStatusSize, nullptr, true);
    m_files->setText(QStringLiteral("Number of Files: Getting from ECU"));
    return;
  }
  // The file's index travels as the request's offset: a count of 3 queues offsets 0, 1 and 2.
  for (std::int32_t i = 0; i < m_fileCount; ++i)
    m_link.QueueMessage(kEcuLogFileInfo, 0, static_cast<std::uint32_t>(i), 0, nullptr, true);
  // With files to come the buttons stay off until the last info reply. With none, no such reply
  // would turn them on again, so it is done here.
  EnableButtons(m_fileCount == 0);
}

// Gives the name as the ECU sent it, not the displayed form, since the ECU must be asked for the
// file by its own name. A missing cell gives an empty name.
std::string CDlgECUDatalog::RowName(int row) const {
  const QTableWidgetItem* item = m_list->item(row, 0);
  return item ? item->data(kNameRole).toByteArray().toStdString() : std::string();
}

std::uint32_t CDlgECUDatalog::RowSize(int row) const {
  const QTableWidgetItem* item = m_list->item(row, 1);
  return item ? item->data(kSizeRole).toUInt() : 0;
}

// Pass -1 to search from the top. With rows 1 and 4 selected, -1 gives 1, 1 gives 4 and 4 gives
// -1, which ends the run.
int CDlgECUDatalog::NextSelectedRow(int after) const {
  for (int row = after + 1; row < m_list->rowCount(); ++row)
    if (m_list->item(row, 0) && m_list->item(row, 0)->isSelected()) return row;
  return -1;
}

bool CDlgECUDatalog::DownloadFrom(int row) {
  for (; row >= 0; row = NextSelectedRow(row)) {
    // Set before the start so that progress and failure texts go to this row. If the start is
    // refused, the loop moves on to the next selected row.
    m_downloadRow = row;
    if (m_logs.StartLogDownload(0, RowName(row), RowSize(row))) return true;
  }
  m_downloadRow = -1;
  return false;
}

void CDlgECUDatalog::OnReply(std::uint32_t command) {
  if (!Live()) return;
  switch (command) {
    case kEcuLogStatus: {
      const EcuLogStatus status = EcuLogStatus::FromRecord(m_link.Records().LogStatus());
      const EcuLogStatusTexts texts = FormatEcuLogStatus(status);
      m_files->setText(orv::FromAnsi(texts.files));
      m_status->setText(orv::FromAnsi(texts.logging));
      // The count decides how many requests go out: kept within reason.
      m_fileCount = static_cast<std::int32_t>(std::min(status.fileCount, kEcuLogMaxFiles));
      Refresh(false);
      return;
    }
    case kEcuLogFileInfo: {
      const EcuLogFileInfo info = EcuLogFileInfo::FromRecord(m_link.Records().LogFileInfo());
      // Replies carry no row number here: each file goes below the last, so rows follow the order
      // of the replies.
      const int row = m_list->rowCount();
      m_list->insertRow(row);
      auto* name = new QTableWidgetItem(orv::FromAnsi(orv::SafeName(info.name)));
      name->setData(kNameRole, QByteArray::fromStdString(info.name));
      auto* size = new QTableWidgetItem(orv::FromAnsi(FormatWithThousands(info.size) + " bytes"));
      size->setData(kSizeRole, info.size);
      m_list->setItem(row, 0, name);
      m_list->setItem(row, 1, size);
      // With a count of 3, the third reply finds two rows, inserts row 2, and 2 + 1 reaches the
      // count: the listing is complete.
      if (row + 1 >= m_fileCount) EnableButtons(true);
      return;
    }
    case kEcuLogDelete: {
      // Deleted files keep their rows until the whole run is over, so the row numbers and the
      // selection still hold for finding the next one.
      const int next = NextSelectedRow(m_deleteRow);
      if (next >= 0) {
        m_deleteRow = next;
        // At most the first 23 bytes of the name are sent, as in OnDelete.
        m_logs.QueueDeleteLogFile(0, RowName(next).substr(0, 23));
      } else {
        m_deleteRow = -1;
        // The table is stale now; reading it anew also turns the buttons back on when the listing
        // ends.
        Refresh(true);
      }
      return;
    }
    case kEcuLogEraseAll:
      Refresh(true);
      return;
    // This reply comes repeatedly during one download. While fewer bytes than the size are in, it
    // only updates the cell; once they are equal it closes the row and starts the next.
    case kEcuLogDownload: {
      QTableWidgetItem* cell = m_downloadRow >= 0 ? m_list->item(m_downloadRow, 1) : nullptr;
      const std::uint32_t size = m_logs.DownloadSize();
      const std::uint32_t done = m_logs.Downloaded();
      if (done < size) {
        if (cell)
          cell->setText(orv::FromAnsi(orv::FormatC("%s of %s bytes Downloaded", FormatWithThousands(done).c_str(),
                                                   FormatWithThousands(size).c_str())));
        return;
      }
      if (cell) cell->setText(orv::FromAnsi(FormatWithThousands(size) + " bytes - Download Complete"));
      const int next = NextSelectedRow(m_downloadRow);
      // The list and buttons are released only when no selected row is left or none of the
      // remaining ones could be started.
      if (next < 0 || !DownloadFrom(next)) {
        m_list->setEnabled(true);
        EnableButtons(true);
      }
      return;
    }
    default:
      return;
  }
}

void CDlgECUDatalog::ShowError(std::uint32_t command) {
  if (!Live()) return;
  // The failed row is marked first, while m_downloadRow still names it. The rest of a multi-row
  // run is dropped, since no further row is started from here.
  if (command == kEcuLogDownload && m_downloadRow >= 0)
    if (QTableWidgetItem* cell = m_list->item(m_downloadRow, 1))
      cell->setText(orv::FromAnsi(FormatWithThousands(m_logs.DownloadSize()) + " bytes - Download Failed"));
  // The operation is over: the rows and buttons work again, so the user can
  // refresh, try again or close.
  m_downloadRow = -1;
  m_deleteRow = -1;
  m_list->setEnabled(true);
  EnableButtons(true);
  // Comes last, so the dialog's state is already settled while the message is open.
  orv::MessageBox(ErrorText(command), "ECU Datalog Problem", orv::MB_OK);
}

void CDlgECUDatalog::OnDelete() {
  const int row = NextSelectedRow(-1);
  if (row < 0) return;
  // Stays off through the whole run, until the refresh after the last deletion has listed the
  // files.
  EnableButtons(false);
  m_deleteRow = row;
  m_logs.QueueDeleteLogFile(0, RowName(row).substr(0, 23));
}

void CDlgECUDatalog::OnDeleteAll() {
  if (orv::MessageBox("This will erase ALL files and may take longer than a minute.\nDo you wish to erase all files?",
                      "Erase ALL Files", orv::MB_YESNO) != orv::IDYES)
    return;
  // Erases every file whatever the selection. The reply starts a full refresh, which brings the
  // buttons back.
  m_link.QueueMessage(kEcuLogEraseAll, 0, 0, 0, nullptr, true);
  EnableButtons(false);
}

void CDlgECUDatalog::OnDownload() {
  const int row = NextSelectedRow(-1);
  if (row < 0) return;
  if (!DownloadFrom(row)) return;
  // Locks the selection, because the replies walk it row by row to find what to download next.
  m_list->setEnabled(false);
  EnableButtons(false);
}
