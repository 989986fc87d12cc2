#pragma once
// Exporting a Global Folder's ICFs to the ICF library: one row per ICF the
// folder holds, with an "Export" check box and the library name to use.

#include <QDialog>

#include <array>

#include "dialogs/configdoc/icf_rows.h"

class CConfigDoc;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgConvertToLibrary : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 265 };
  static constexpr int IDC_OK = 1;
  static constexpr int IDC_CANCEL = 2;
  static constexpr int kNameLimit = 100;
  static constexpr std::size_t kRowCount = orv::docdlg::kIcfRows.size();

  explicit CDlgConvertToLibrary(CConfigDoc* doc, QWidget* parent = nullptr);
  ~CDlgConvertToLibrary() override;

  // Runs the dialog; IDOK after the export, IDCANCEL.
  int DoModal();
  // Shows the rows of the present ICFs with their proposed names, all
  // unticked (DoModal does this first).
  void InitDialog();

  // The proposed library name of a stored file name: up to its first ".";
  // empty without one.
  static QString ProposedName(const std::string& storedFileName);

  QCheckBox* ExportCheck(IcfType type) const;
  QLineEdit* NameField(IcfType type) const;
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

 private:
  void OnOK();
  void OnCheckClicked(std::size_t row);
  static int RowOf(IcfType type);

  CConfigDoc* m_pDoc;
  std::array<QLabel*, kRowCount> m_labels{};
  std::array<QCheckBox*, kRowCount> m_checks{};
  std::array<QLineEdit*, kRowCount> m_names{};
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};
