#pragma once
// CGDIPNeedleRange: the circular gauge on which the tuner sees and sets the
// ranges of a sensor. A dial face, a scale over 270 degrees from the display
// minimum to the display maximum, coloured dots (red outside the caution
// limits, yellow between caution and normal, green inside the normal range)
// and four marks on the rim for caution minimum, normal minimum, normal
// maximum and caution maximum, which the user drags. The gauge reports
// every drag step with needleRangeChanged(); the page reads the values back
// with GetValues. The arithmetic lives in graph_model (needlemodel.h).

#include <string>

#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/graph/model/needlemodel.h"

class CGDIPNeedleRange : public CGDIPBuffer {
  Q_OBJECT
 public:
  explicit CGDIPNeedleRange(QWidget* parent = nullptr);
  ~CGDIPNeedleRange() override;

  // Stores the sensor limits and the other six clamped in turn (see
  // needlegauge::ClampRanges); repaints at once.
  void SetRanges(double sensorMin, double displayMin, double cautionMin, double normalMin, double normalMax,
                 double cautionMax, double displayMax, double sensorMax);
  void GetValues(double& displayMin, double& cautionMin, double& normalMin, double& normalMax, double& cautionMax,
                 double& displayMax) const;
  // The caption (17 characters at most) and the unit of the scale (5 at
  // most), 8-bit text as the records hold it; repaint at once.
  void SetCaption(const std::string& text);
  void SetScaleLabel(const std::string& text);
  // The value tooltip from now on (once; later calls do nothing).
  void CreateTip();

  const needlegauge::Ranges& Ranges() const { return m_ranges; }
  const QString& Caption() const { return m_caption; }
  const QString& Unit() const { return m_unit; }
  const QString& TipText() const { return m_tipText; }
  bool TipShown() const { return m_tipShown; }
  bool TipCreated() const { return m_tipCreated; }
  // The mark being dragged (None when no drag is in progress).
  needlegauge::Mark Dragged() const { return m_dragged; }
  // Where the scale numbers' box for value v lies and how it is aligned.
  QRectF NumberBox(double v, Qt::Alignment* align = nullptr) const;

  double CentreX = 0;
  double CentreY = 0;
  double Radius = 0;
  orv::ARGB CautionColour = needlegauge::kCautionColour;
  orv::ARGB NormalLimitColour = needlegauge::kNormalLimitColour;
  orv::ARGB NormalColour = needlegauge::kNormalColour;

 signals:
  // After every drag step of a mark.
  void needleRangeChanged();

 protected:
  void DrawBackground(QPainter& g) override;
  void DrawForeground(QPainter& g) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void UpdateGeometry();
  void DrawDots(QPainter& g);
  void DrawMark(QPainter& g, needlegauge::Mark mark, orv::ARGB colour);
  // Shows the tip with `text` 10 px right of and 20 px above the cursor.
  void ShowTip(const QString& text, const QPoint& globalCursor);
  void HideTip();

  needlegauge::Ranges m_ranges;
  needlegauge::Mark m_dragged = needlegauge::Mark::None;
  QString m_caption;
  QString m_unit;
  QString m_tipText;
  bool m_tipShown = false;
  bool m_tipCreated = false;
};
