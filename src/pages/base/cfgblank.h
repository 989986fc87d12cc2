#pragma once
// The blank page (page 3344): shows nothing, sends nothing. Until a page's
// own class is in place the page factory shows this page with that page's
// title as its caption.

#include <QPointer>

#include "pages/base/configdlg.h"

class CGDIPGlowLabel;

class CCfgBlank : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 240;

  explicit CCfgBlank(QWidget* parent = nullptr);

  // A heading shown at the top of the page; empty shows nothing.
  void SetCaption(const std::string& caption) { m_caption = caption; }
  const std::string& GetCaption() const { return m_caption; }

  int LoadPage() override { return 1; }
  int OnConfigNotify(int) override { return 0; }
  int TransferPage(int) override { return 0; }

 protected:
  bool OnInitDialog() override;

 private:
  std::string m_caption;
  QPointer<CGDIPGlowLabel> m_heading;
};
