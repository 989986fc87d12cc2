#pragma once
// The program's background pictures, drawn in code and kept by resource id.

#include <QImage>

#include <functional>

namespace orv {

inline constexpr int kBitmapAboutBackground = 295;
inline constexpr int kBitmapNavBackground = 822;
inline constexpr int kBitmapPageBackground = 823;
// The range gauge's dial face (235 x 235).
inline constexpr int kBitmapGaugeFace = 607;

// The picture of a resource id (made once, then shared); a null image for an
// id that has none.
QImage LoadBitmapResource(int id);

// The top `rows` rows of a picture, the whole width: a picture shown only
// in part is made only in part (each row as in the whole picture). The
// whole picture when it was made already, has no more rows, or is made
// only whole.
QImage LoadBitmapTop(int id, int rows);
// The same rows made anew and not kept (a null image for a picture made
// only whole).
QImage MakeBitmapTop(int id, int rows);

// Adds or replaces the maker of a picture.
void RegisterBitmapResource(int id, std::function<QImage()> maker);

}  // namespace orv
