/*
 * Paints the dialogs' folder pictures from vector shapes on a transparent pixmap and wraps the
 * result as an icon. Each picture starts from the same two-part folder, and the arrow or sheet is
 * drawn over it, so the order of drawing decides what covers what. Coordinates are pixels with y
 * growing downward.
 */
#include "shared/dialogs/dialogicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orv {
namespace {

constexpr int kSize = 32;

// Leaves its pen and brush set on the painter, so further shapes need their own. The front starts
// at y 14 and the back at 11, which leaves a strip of the darker back in sight.
void DrawFolder(QPainter& p, const QColor& body, const QColor& edge) {
  // Tab on the back, then the front panel.
  QPainterPath back;
  back.moveTo(2, 8);
  back.lineTo(12, 8);
  back.lineTo(15, 11);
  back.lineTo(29, 11);
  back.lineTo(29, 27);
  back.lineTo(2, 27);
  back.closeSubpath();
  p.setPen(QPen(edge, 1));
  p.setBrush(body.darker(115));
  p.drawPath(back);

  QPainterPath front;
  front.moveTo(2, 14);
  front.lineTo(30, 14);
  front.lineTo(28, 27);
  front.lineTo(2, 27);
  front.closeSubpath();
  p.setBrush(body);
  p.drawPath(front);
}

}  // namespace

QIcon MakeDialogIcon(DialogIcon which) {
  QPixmap pm(kSize, kSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);

  const QColor folderBody(0xF2, 0xC9, 0x4C);
  const QColor folderEdge(0x9A, 0x74, 0x10);

  switch (which) {
    case DialogIcon::Folder:
      DrawFolder(p, folderBody, folderEdge);
      break;
    case DialogIcon::GoUp: {
      DrawFolder(p, folderBody, folderEdge);
      // A green arrow pointing up, over the folder's front.
      QPainterPath arrow;
      arrow.moveTo(16, 3);
      arrow.lineTo(24, 12);
      arrow.lineTo(19, 12);
      arrow.lineTo(19, 23);
      arrow.lineTo(13, 23);
      arrow.lineTo(13, 12);
      arrow.lineTo(8, 12);
      arrow.closeSubpath();
      p.setPen(QPen(QColor(0x1E, 0x6B, 0x1E), 1));
      p.setBrush(QColor(0x3C, 0xB0, 0x3C));
      p.drawPath(arrow);
      break;
    }
    case DialogIcon::GlobalFolder: {
      DrawFolder(p, QColor(0x6F, 0xA8, 0xE0), QColor(0x22, 0x4C, 0x80));
      // A sheet with a few table rows standing out of the folder.
      p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(10.5, 3.5, 13, 16));
      p.setPen(QPen(QColor(0xC0, 0x30, 0x30), 1.5));
      // Rows at y 7, 10, 13 and 16.
      for (int y = 7; y <= 16; y += 3) p.drawLine(QPointF(13, y), QPointF(21, y));
      // Front panel again so the sheet sits inside the folder.
      QPainterPath front;
      // Starts at y 16, so it hides the sheet's lower end, which reaches 19.5.
      front.moveTo(2, 16);
      front.lineTo(30, 16);
      front.lineTo(28, 27);
      front.lineTo(2, 27);
      front.closeSubpath();
      p.setPen(QPen(QColor(0x22, 0x4C, 0x80), 1));
      p.setBrush(QColor(0x6F, 0xA8, 0xE0));
      p.drawPath(front);
      break;
    }
  }
  // Painting ends first, so that the icon takes a pixmap with no painter active on it.
  p.end();
  return QIcon(pm);
}

}  // namespace orv
