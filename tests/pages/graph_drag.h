#pragma once
// A point of a page's curve graph dragged with the mouse, as the tuner does
// it: press on the point, move, let go.

#include <QCoreApplication>
#include <QMouseEvent>
#include <cstddef>

#include "controls/widgets/graph/gdip_graph.h"

namespace pagetest {

// Drags `graph.Points[pointIndex]` `dy` pixels down (up when negative).
inline void DragGraphPoint(CGDIPGraph& graph, std::size_t pointIndex, float dy) {
  const CurvePoint& p = graph.Points[pointIndex];
  const QPointF start(p.ScreenX, p.ScreenY);
  const QPointF end = start + QPointF(0, dy);
  const auto send = [&graph](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent ev(type, at, graph.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&graph, &ev);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
}

}  // namespace pagetest
