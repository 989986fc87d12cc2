/*
 * Builds the strip chart window as a one-row splitter, value pane left and chart right, and passes
 * live events on to the document behind both. A live frame arrives in RefreshIfVisible and goes
 * out to the views as a sample hint. ActivateFrame and DropSource bind and release the folder
 * through the optional callbacks of the given LiveFolderSource.
 */
#include "live/stripchartframe.h"

#include "configdoc/configdoc.h"
#include "live/core/stripchartdoc.h"
#include "live/stripchartvalues.h"
#include "live/stripchartview.h"

CStripChartFrame::CStripChartFrame(LiveFolderSource source) : CFrameWnd(nullptr), m_source(std::move(source)) {
  setObjectName(QStringLiteral("StripChartFrame"));
  SetTitle(kCaption);
  SetAddToTitle(false);
}

bool CStripChartFrame::OnCreateClient(const CCreateContext& context) {
  auto* splitter = new CSplitterWnd(this);
  if (!splitter->CreateStatic(this, 1, 2)) {
    delete splitter;
    return false;
  }
  // The chart is created only after the value pane succeeded, and the members are set only once
  // both exist, so a failed call leaves them untouched.
  auto* values = dynamic_cast<CStripChartValues*>(splitter->CreateView(
      0, 0, [](QWidget* parent) -> CView* { return new CStripChartValues(parent); }, QSize(220, 520), context));
  auto* chart = values ? dynamic_cast<CStripChartView*>(splitter->CreateView(
                             0, 1, [](QWidget* parent) -> CView* { return new CStripChartView(parent); },
                             QSize(400, 150), context))
                       : nullptr;
  if (!values || !chart) {
    // The views leave their document with the splitter.
    for (CView* v : GetViews())
      if (v->GetDocument()) v->GetDocument()->RemoveView(v);
    SetActiveView(nullptr);
    delete splitter;
    return false;
  }
  m_splitter = splitter;
  m_values = values;
  m_chart = chart;
  SetActiveView(chart);
  SetClientWidget(splitter);
  resize(620, 520);
  return true;
}

void CStripChartFrame::OnClose() { hide(); }

void CStripChartFrame::ActivateFrame(FrameShow show) {
  // Its document closed (all documents closed): the frame is going and is
  // never shown again; the toggle command makes a new one.
  if (IsBeingDestroyed()) return;
  CStripChartDoc* doc = Document();
  // A document that still has a source keeps it. The callback may be unset or answer null; the
  // window is then shown unbound.
  if (show != FrameShow::Hidden && doc && !doc->Source() && m_source.document) {
    if (CConfigDoc* folder = m_source.document()) {
      doc->BindSource(folder);
      doc->UpdateAllViews(nullptr, kStripHintViews);
    }
  }
  CFrameWnd::ActivateFrame(show);
}

CStripChartDoc* CStripChartFrame::Document() const { return dynamic_cast<CStripChartDoc*>(GetActiveDocument()); }

void CStripChartFrame::RefreshIfVisible() {
  // While the window is hidden no sample hint goes out, so neither the value texts nor the chart
  // advance.
  if (IsBeingDestroyed() || !isVisible()) return;
  if (CStripChartDoc* doc = Document()) doc->UpdateAllViews(nullptr, kStripHintSample);
}

void CStripChartFrame::DropSource(ILinkDocument* document) {
  if (IsBeingDestroyed()) return;  // the document is gone
  CStripChartDoc* doc = Document();
  // Without documentOf the link's document cannot be matched to a folder, and nothing is dropped.
  if (!doc || !document || !m_source.documentOf) return;
  if (CConfigDoc* folder = m_source.documentOf(document)) doc->DropSource(folder);
}
