#pragma once
// The live-data value box (value text, status light and status word from the
// status table) and the 101-colour legend bar of the scatter plot.

#include "configdoc/status_table.h"
#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/gdip_lighttext.h"

class CGDIPDataMonitorValue : public CGDIPLightText {
  Q_OBJECT
 public:
  explicit CGDIPDataMonitorValue(QWidget* parent = nullptr);

  // Text and status code; the code's row gives the light and whether the
  // status text replaces the value. A code outside 0 to 50 counts as 0.
  void SetStatus(int statusIndex, const QString& valueText);
  // The text the box shows now.
  QString DisplayText() const override;
  QSize sizeHint() const override;

  // Public: the data monitor writes these directly, then calls ResetBuffers.
  QString m_strValue;
  int m_nColorIndex = 0;
  int m_nStatusIndex = 0;
  bool m_bShowStatusText = false;

 protected:
  int LightIndex() const override { return m_nColorIndex; }
  // Only a lit box whose status does not always show its text switches.
  bool SwitchText() override;

 private:
  const orv::DataMonitorStatusRow& Row() const;
};

class CGDIPColorLegend : public CGDIPBuffer {
  Q_OBJECT
 public:
  explicit CGDIPColorLegend(QWidget* parent = nullptr);

  static constexpr int kColorCount = 101;
  // Entry i (0 to 100): the saturated colour of hue 3 x i degrees, red
  // through yellow, green, cyan and blue to magenta; other indexes clamp.
  static orv::ARGB LegendColor(int i);

 protected:
  void DrawBackground(QPainter& g) override;
  void DrawForeground(QPainter&) override {}
};
