/*
 * Builds the system-log window. The constructor ties the export command to the document, and
 * OnCreateClient later makes the value pane and the chart and then the File menu. The export
 * handlers look the document up on every call, so they follow whichever one is active.
 */
#include "logviewer/slogframe.h"

#include <QMenu>
#include <QMenuBar>

#include "logs/slogdoc.h"
#include "logviewer/slogvalues.h"
#include "logviewer/slogview.h"
#include "logviewer/viewerpanes.h"
#include "platform/framework/core/commands.h"

CSLogFrame::CSLogFrame(QWidget* parent) : CTopLevelFrameWnd(parent) {
  setObjectName(QStringLiteral("SLogFrame"));
  resize(1024, 700);
  OnCommand(ID_EXPORT, [this] {
    if (CSLogDoc* d = GetDoc()) d->ExportCsv();
  });
  OnUpdateCommandUI(ID_EXPORT, [this](CCmdUI& ui) { ui.Enable(GetDoc() != nullptr); });
}

CSLogFrame::~CSLogFrame() = default;

// Null without an active document and also for one of another type; both leave Export disabled.
CSLogDoc* CSLogFrame::GetDoc() const { return dynamic_cast<CSLogDoc*>(GetActiveDocument()); }

bool CSLogFrame::OnCreateClient(const CCreateContext& context) {
  // On failure the frame gets no menu entries, and CreateViewerPanes has already set the three
  // pointers back to null.
  if (!CreateViewerPanes(*this, context, QSize(220, 520), m_splitter, m_values, m_chart)) return false;
  QMenu* file = MenuBar()->addMenu(QStringLiteral("&File"));
  AddMenuItem(file, ID_OPEN_SYSTEM_LOG, "&Open System Log...\tCtrl+O");
  AddMenuItem(file, ID_EXPORT, "Export");
  file->addSeparator();
  AddMenuItem(file, orvfw::ID_FILE_MRU_FILE1, "Recent File");
  return true;
}
