#pragma once
// Two value rows of vehicle speeds (MPH) with the graph that shows them, as
// the shift and TCC pages have them: a typed cell clamped and stored into
// its curve, and the live or logged operating point (X by a sensor field, Y
// the vehicle speed) marked free of any curve on the graph and on both rows.

#include <QPointer>
#include <array>
#include <cstddef>

#include "controls/grid/gridctrl3d.h"

class CCfgTransmissionPage;
class CGDIPGraphMulti;

class CSpeedRows {
 public:
  CSpeedRows(CCfgTransmissionPage& page, std::size_t sensorField) : m_page(page), m_sensorField(sensorField) {}
  void Attach(CGDIPGraphMulti* graph, CGridCtrl3D* first, CGridCtrl3D* second);

  // The marks at the logged values at the log's cursor, at the live values
  // (hidden without a live X), or none.
  void MarkLogCursor();
  void MarkLive();
  void HideMarks();

  // Cell `column` of `row` as typed: read, clamped to [0, top], written
  // back with "%.0f", stored at `curveOffset` and shown as graph curve
  // `curve`.
  void StoreCell(CGridCtrl3D& row, int column, double top, std::size_t curveOffset, int curve);

 private:
  void ShowMarks(float x, float y);

  CCfgTransmissionPage& m_page;
  std::size_t m_sensorField;
  CGDIPGraphMulti* m_graph = nullptr;
  std::array<QPointer<CGridCtrl3D>, 2> m_rows;
};
