#include "live/stripchartvalues.h"

#include "live/core/stripchartdoc.h"

CStripChartValues::CStripChartValues(QWidget* parent) : CView(parent) {
  setObjectName(QStringLiteral("StripChartValues"));
  setAutoFillBackground(true);
}

CStripChartDoc* CStripChartValues::GetDocument() const { return dynamic_cast<CStripChartDoc*>(CView::GetDocument()); }

void CStripChartValues::OnUpdate(CViewBase*, std::intptr_t, CObject*) {}
