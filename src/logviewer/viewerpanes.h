#pragma once
// The log viewers' client area: a static splitter with the value panels on
// the left and the chart on the right.

#include <QSize>

#include "platform/framework/ui/frames.h"

// Creates both panes of `frame`; on failure nothing is left behind (no
// splitter, no view registered with the document) and the three are null.
template <class Values, class Chart>
bool CreateViewerPanes(CFrameWnd& frame, const CCreateContext& context, QSize valuesSize, CSplitterWnd*& splitter,
                       Values*& values, Chart*& chart) {
  values = nullptr;
  chart = nullptr;
  splitter = new CSplitterWnd(&frame);
  if (splitter->CreateStatic(&frame, 1, 2)) {
    values = static_cast<Values*>(
        splitter->CreateView(0, 0, [](QWidget* parent) -> CView* { return new Values(parent); }, valuesSize, context));
    if (values)
      chart = static_cast<Chart*>(splitter->CreateView(
          0, 1, [](QWidget* parent) -> CView* { return new Chart(parent); }, QSize(400, 150), context));
    if (values && chart) {
      frame.SetClientWidget(splitter);
      return true;
    }
    for (CView* v : frame.GetViews())
      if (v->GetDocument()) v->GetDocument()->RemoveView(v);
  }
  delete splitter;
  splitter = nullptr;
  values = nullptr;
  chart = nullptr;
  return false;
}
