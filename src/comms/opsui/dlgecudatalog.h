#pragma once
// The logs stored in the ECU: list with sizes, logging status and free space;
// download, delete and erase. Each step of a multi-row download or delete is
// started by the reply of the previous one.

#include <QDialog>

#include <cstdint>
#include <string>

#include "comms/link_services.h"

class CCommController;
class CEcuLogs;
class QLabel;
class QPushButton;
class QTableWidget;

class CDlgECUDatalog : public QDialog, public IEcuDatalogDialog {
  Q_OBJECT
 public:
  static constexpr int IDD = 293;
  static constexpr int kIdFiles = 3466;
  static constexpr int kIdStatus = 3467;
  static constexpr int kIdList = 3468;
  static constexpr int kIdDelete = 3469;
  static constexpr int kIdDeleteAll = 3470;
  static constexpr int kIdDownload = 3471;
  static constexpr int kIdClose = 3482;
  static constexpr int kIdRefresh = 3483;

  CDlgECUDatalog(CCommController& link, CEcuLogs& logs, QWidget* parent = nullptr);
  ~CDlgECUDatalog() override;

  // Runs modally; every run starts with a status request.
  int DoModal();
  void OnInitDialog();
  void Refresh(bool withStatus);

  // IEcuDatalogDialog
  void OnReply(std::uint32_t command) override;
  void ShowError(std::uint32_t command) override;

  void OnDelete();
  void OnDeleteAll();
  void OnDownload();

  QTableWidget* List() const { return m_list; }
  QLabel* FilesLabel() const { return m_files; }
  QLabel* StatusLabel() const { return m_status; }
  QPushButton* Button(int id) const;
  std::int32_t FileCount() const { return m_fileCount; }

 private:
  bool Live() const { return isVisible(); }
  // The five buttons while nothing runs; Download and Delete only while a
  // row is selected (they work on the selected rows).
  void EnableButtons(bool enable);
  void UpdateSelectionButtons();
  std::string RowName(int row) const;
  std::uint32_t RowSize(int row) const;
  int NextSelectedRow(int after) const;
  // Starts the download of `row` or of the next selected row after it that
  // can be downloaded; false when none could.
  bool DownloadFrom(int row);

  CCommController& m_link;
  CEcuLogs& m_logs;
  QTableWidget* m_list = nullptr;
  QLabel* m_files = nullptr;
  QLabel* m_status = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_deleteAll = nullptr;
  QPushButton* m_download = nullptr;
  QPushButton* m_close = nullptr;
  QPushButton* m_refresh = nullptr;
  std::int32_t m_fileCount = 0;
  std::int32_t m_downloadRow = -1;
  std::int32_t m_deleteRow = -1;
  bool m_buttonsEnabled = true;
};
