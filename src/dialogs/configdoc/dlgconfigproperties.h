#pragma once
// The properties of a Global Folder: its name, which ICFs it holds and the
// file each came from (shown only), and its editable description.

#include <QDialog>

#include <array>

#include "dialogs/configdoc/icf_rows.h"

class CConfigDoc;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CDlgConfigProperties : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 268 };
  static constexpr int IDC_FOLDER_NAME = 2833;
  static constexpr int IDC_DESCRIPTION = 2834;
  static constexpr int IDC_OK = 1;
  static constexpr int IDC_CANCEL = 2;
  // Characters the description field takes; the record keeps 1023 bytes.
  static constexpr int kDescriptionLimit = 1024;

  explicit CDlgConfigProperties(CConfigDoc* doc, QWidget* parent = nullptr);
  ~CDlgConfigProperties() override;

  // Runs the dialog; IDOK or IDCANCEL. OK stores the description.
  int DoModal();
  // Fills the controls from the document (DoModal does this first).
  void InitDialog();

  QPlainTextEdit* Description() const { return m_description; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

 private:
  void OnOK();
  void LimitDescription();

  CConfigDoc* m_pDoc;
  QLabel* m_folderName = nullptr;
  std::array<QCheckBox*, orv::docdlg::kPropertiesRowCount> m_present{};
  std::array<QLineEdit*, orv::docdlg::kPropertiesRowCount> m_names{};
  QPlainTextEdit* m_description = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};
