/*
 * Builds the system-log window as a fixed pair of panes, channel values on the left and chart on
 * the right. Both views are created before the splitter becomes the client and the menu is filled,
 * so a failure is undone before either step. Export finds the active document when the command
 * runs and does nothing without one.
 */
#include "logs/ui/slogframe.h"

#include <QMenu>
#include <QMenuBar>

#include "logs/slogdoc.h"
#include "logs/ui/slogvalues.h"
#include "logs/ui/slogview.h"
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

CSLogDoc* CSLogFrame::GetDoc() const { return dynamic_cast<CSLogDoc*>(GetActiveDocument()); }

bool CSLogFrame::OnCreateClient(const CCreateContext& context) {
  m_splitter = new CSplitterWnd(this);
  if (!m_splitter->CreateStatic(this, 1, 2)) {
    delete m_splitter;
    m_splitter = nullptr;
    return false;
  }
  m_values = static_cast<CSLogValues*>(m_splitter->CreateView(
      0, 0, [](QWidget* parent) -> CView* { return new CSLogValues(parent); }, QSize(220, 520), context));
  m_chart = m_values ? static_cast<CSLogView*>(m_splitter->CreateView(
                           0, 1, [](QWidget* parent) -> CView* { return new CSLogView(parent); }, QSize(400, 150),
                           context))
                     : nullptr;
  if (!m_values || !m_chart) {
    // Views that reached a document are taken off its list before the splitter holding them is
    // deleted, so the document cannot later update a destroyed view.
    for (CView* v : GetViews())
      if (v->GetDocument()) v->GetDocument()->RemoveView(v);
    delete m_splitter;
    m_splitter = nullptr;
    m_values = nullptr;
    m_chart = nullptr;
    return false;
  }
  SetClientWidget(m_splitter);
  QMenu* file = MenuBar()->addMenu(QStringLiteral("&File"));
  AddMenuItem(file, ID_OPEN_SYSTEM_LOG, "&Open System Log...\tCtrl+O");
  AddMenuItem(file, ID_EXPORT, "Export");
  file->addSeparator();
  AddMenuItem(file, orvfw::ID_FILE_MRU_FILE1, "Recent File");
  return true;
}
