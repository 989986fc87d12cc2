#pragma once
// The opening dialog: open a Global Folder, download the ECU's
// configuration, create a new Global Folder, open a data log, or reopen one
// of the recent files. Its result is the command of the choice, or 2 (Cancel).

#include <QDialog>
#include <string>
#include <vector>

class CBGImage;
class CComboBoxNoScroll;
class CGDIPButton;

class CDlgOpenOptions : public QDialog {
  Q_OBJECT
 public:
  enum { IDD = 260 };
  static constexpr int IDC_BACKGROUND = 950;
  static constexpr int IDC_FRAME = 1753;
  static constexpr int IDC_OPEN_RECENT = 2084;
  static constexpr int IDC_CANCEL = 2;
  static constexpr int IDC_OPEN_GLOBAL_FOLDER = 2083;
  static constexpr int IDC_DOWNLOAD_FROM_ECU = 2085;
  static constexpr int IDC_CREATE_NEW = 2088;
  static constexpr int IDC_OPEN_DATA_LOG = 2425;
  static constexpr int IDC_RECENT_LIST = 4128;

  // `recentFiles`: the recent-file list's entries in list order (empty slots included).
  explicit CDlgOpenOptions(std::vector<std::string> recentFiles, QWidget* parent = nullptr);

  // Runs the dialog; the OpeningCommand chosen, or 2.
  int DoModal();
  // Sets the dialog up as it opens (DoModal does this first).
  void InitDialog();
  // A button was clicked (by control id).
  void OnButton(int id);

  // The recent file chosen with "OPEN" (index into the list).
  int m_nRecentIndex = 0;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::vector<std::string> m_recent;
  CBGImage* m_background = nullptr;
  CComboBoxNoScroll* m_list = nullptr;
  CGDIPButton* m_open = nullptr;
  bool m_initialised = false;
};
