/*
 * Lets a viewer document open a readable file without keeping its contents, and paints a view as
 * white text on black, built from whatever document is attached.
 */
#include "app/placeholders.h"

#include <QFile>
#include <QPainter>

#include "app/commandids.h"
#include "configdoc/configdoc.h"
#include "logs/datalogdoc.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/framework/core/docmanager.h"
#include "platform/framework/ui/wnd.h"

// Opening the file only tests that it can be read; the local QFile closes it again on return.
bool CViewerPlaceholderDoc::OnOpenDocument(const std::string& path) {
  CDocument::OnOpenDocument(path);
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    orv::AfxMessageBox(CDocManager::kOpenFailedText, orv::MB_ICONEXCLAMATION);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

// The title comes first, then details chosen by the document's type. Another type shows its title
// alone, and a view without a document stays black.
void CPlaceholderView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.setPen(Qt::white);
  QString text;
  if (CDocument* doc = GetDocument()) {
    text = orvfw::ToQt(doc->GetTitle());
    if (auto* viewer = dynamic_cast<CViewerPlaceholderDoc*>(doc))
      text += QStringLiteral("\n\n") + QString::fromLatin1(viewer->Kind().c_str());
    else if (auto* log = dynamic_cast<CDataLogDoc*>(doc))
      text += QStringLiteral("\n\n") +
              QString::fromStdString(orv::FormatC("Data log viewer\n%s\nData Points: %i", log->GetStartTimeText().c_str(),
                                                  log->Log().Count()));
    else if (auto* folder = dynamic_cast<CConfigDoc*>(doc))
      text += QStringLiteral("\n\n") + orvfw::ToQt(folder->Global().Description());
  }
  p.drawText(rect(), Qt::AlignCenter, text);
}
