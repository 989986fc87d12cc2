#pragma once
// A cell's text laid out once and drawn again at every repaint. Drawing it
// gives the picture QPainter::drawText(box, flags, text) gives in the same
// painter, without shaping the text again each time: a table repaints the
// same few hundred short texts over and over.

#include <QFont>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QRect;
class QTextLayout;

class GridCellText {
 public:
  GridCellText();
  ~GridCellText();
  GridCellText(const GridCellText&) = delete;
  GridCellText& operator=(const GridCellText&) = delete;

  // Whether the layout is that of `text` in a box of `size` with `flags`
  // (alignment and text flags, as drawText takes them) in the painter's
  // current font and layout direction.
  bool IsFor(const QPainter& painter, const QString& text, QSize size, int flags) const;
  // Lays `text` out for that.
  void LayOut(const QPainter& painter, const QString& text, QSize size, int flags);
  // Draws the text into `box`, a box of the size it was laid out for.
  void Draw(QPainter* painter, const QRect& box) const;

 private:
  struct Line {
    int index;
    double x;  // from the left of the box
  };
  QFont m_font;
  int m_dpi = 0;
  Qt::LayoutDirection m_direction = Qt::LeftToRight;
  QString m_text;
  QSize m_size;
  int m_flags = 0;
  bool m_laidOut = false;
  // Texts this layout does not reproduce (right-to-left text, decorated
  // fonts, flags beyond alignment, wrapping and single line) go to drawText.
  bool m_byDrawText = false;
  std::unique_ptr<QTextLayout> m_layout;
  std::vector<Line> m_lines;
  double m_top = 0;  // of the first line, from the top of the box
  double m_left = 0;  // of the text block, from the left of the box
  double m_width = 0;
  double m_height = 0;
};
