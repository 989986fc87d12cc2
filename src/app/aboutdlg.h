#pragma once
// The about box: version, product, rights, address and author over the
// about picture, and the maker's web link. A click anywhere but on the link
// closes it.

#include <QDialog>

class CBGImage;
class CGDIPLabel;
class CGDIPLink;
class CGDIPButton;

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  enum { IDD = 100 };
  static constexpr const char* kWebAddress = "https://www.orvane-efi.example/";

  explicit CAboutDlg(QWidget* parent = nullptr);
  int DoModal();
  void InitDialog();

  // The version line, "Version 3.0 Build:4".
  static QString VersionText();
  CGDIPLink* Link() const { return m_link; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  CBGImage* m_background = nullptr;
  CGDIPLabel* m_version = nullptr;
  CGDIPLabel* m_product = nullptr;
  CGDIPLabel* m_rights = nullptr;
  CGDIPLabel* m_address = nullptr;
  CGDIPLabel* m_author = nullptr;
  CGDIPLink* m_link = nullptr;
  CGDIPButton* m_ok = nullptr;
  bool m_initialised = false;
};
