/*
 * Lays text labels and a web link over a bitmap in a fixed-size modal dialog. The constructor
 * creates and places the controls but gives the labels no text; InitDialog fills them in, and
 * DoModal calls it before running the event loop.
 */
#include "app/aboutdlg.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "controls/widgets/widget_artwork.h"
#include "platform/core/numbers.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Orvane EFI"));
  setObjectName(QStringLiteral("AboutDlg"));
  // Made before the other children, because Qt stacks later siblings on top and the texts must lie
  // over the picture.
  m_background = new CBGImage(this);
  m_background->SetBitmap(orv::kBitmapAboutBackground);
  // Each dimension falls back on its own when the bitmap reports none.
  const QSize size(m_background->GetWidth() > 0 ? m_background->GetWidth() : 480,
                   m_background->GetHeight() > 0 ? m_background->GetHeight() : 320);
  // Must precede the labels, which are placed from width() and height(): at 480 by 320 they are
  // 440 wide and the author line starts at y 290.
  setFixedSize(size);
  m_background->setGeometry(0, 0, size.width(), size.height());

  auto label = [this](int y, int h) {
    auto* l = new CGDIPLabel(this);
    l->setGeometry(20, y, width() - 40, h);
    // Clicks on the texts close the box as clicks on the picture do.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
  };
  m_version = label(24, 22);
  m_product = label(50, 36);
  m_rights = label(96, 34);
  m_address = label(136, 48);
  m_link = new CGDIPLink(this);
  m_link->setGeometry(20, 190, width() - 40, 20);
  connect(m_link, &CGDIPLink::clicked, this,
          [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kWebAddress))); });
  m_author = label(height() - 30, 18);
  m_ok = new CGDIPButton(this, QStringLiteral("OK"));
  m_ok->hide();
}

QString CAboutDlg::VersionText() {
  return QString::fromStdString(orv::FormatC("Version %i.%i Build:%i%s", 3, 0, 4, ""));
}

void CAboutDlg::InitDialog() {
  // A repeated call, such as a second DoModal on the same box, keeps the texts already set.
  if (m_initialised) return;
  m_initialised = true;
  for (CGDIPLabel* l : {m_version, m_product, m_rights, m_address}) l->m_nFontSize = 8;
  m_author->m_nFontSize = 6;
  m_link->m_nFontSize = 8;
  m_version->SetText(VersionText());
  m_product->SetText(QStringLiteral("Orvane EFI Software\nPlatforms: XP, Vista, 7, 8"));
  m_rights->SetText(QStringLiteral("Copyright Orvane EFI. All rights reserved.\n"
                                   "This program is protected by copyright law."));
  m_address->SetText(QStringLiteral("Orvane EFI\nEngine Management Systems"));
  m_link->SetText(QString::fromLatin1(kWebAddress));
  m_author->SetText(QStringLiteral("Orvane EFI V3 calibration software"));
}

int CAboutDlg::DoModal() {
  InitDialog();
  exec();
  return 1;  // the box only ever closes with OK
}

void CAboutDlg::mouseReleaseEvent(QMouseEvent* event) {
  // Both the link's geometry and the event position are in dialog coordinates, so they compare
  // directly.
  if (event->button() == Qt::LeftButton && !m_link->geometry().contains(event->position().toPoint())) {
    accept();
    return;
  }
  QDialog::mouseReleaseEvent(event);
}
