#pragma once
// Pieces the table grids share: the cell font they are made with and the
// operating-point lens that magnifies the grid picture under it.

#include <QColor>
#include <QFont>

class QImage;
class QPainter;

// Arial of a cell height in pixels (the height a Windows font request of
// that height gives), normal weight.
QFont TableGridFont(int height);

// The colours of the operating-point marker: its gradient from the centre
// out, and the lens rim.
inline QColor MarkerCentreColor() { return QColor(255, 165, 0, 200); }
inline QColor MarkerEdgeColor() { return QColor(255, 165, 20, 50); }
inline QColor LensRimColor() { return QColor(0, 255, 0, 100); }

// The lens of radius `radius` around (x, y): a green rim, inside it the grid
// `picture` magnified 1.1 times about the centre under an orange radial
// gradient. Only the lens's square of the picture is read.
void DrawOperatingLens(QPainter& painter, const QImage& picture, float x, float y, float radius);
