#pragma once
// A cell for tables of numbers whose shown precision follows their size. It
// keeps the number, an exact text with three decimals (what editing,
// copying and every reader of the cell's text see) and a shorter shown
// text; it can mark itself with a small green dot (the learned-cell mark).

#include "controls/grid/gridcell.h"

class CGridCellNumeric : public CGridCell {
 public:
  static const GridCellClass& Class();  // name "CGridCellNumeric"
  const GridCellClass& GetRuntimeClass() const override { return Class(); }

  // Stores the value and the marker and remakes both texts; answers the value.
  float SetValue(float value, bool marker = false);
  float GetValue() const { return m_value; }
  bool HasMarker() const { return m_marker; }

  std::string GetDisplayText() const override { return m_shownText; }

 protected:
  void DrawDecoration(QPainter* painter, QPoint textTopLeft) override;

 private:
  float m_value = 0.0f;
  std::string m_shownText;
  bool m_marker = false;
};
