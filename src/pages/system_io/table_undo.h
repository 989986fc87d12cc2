#pragma once
// Undo steps of the System pages' 16-point tables: the table's 64 bytes
// copied into a snapshot (from byte `place` of it) and back.

#include <cstddef>
#include <cstring>

#include "pages/base/configdlg.h"
#include "configdoc/le_bytes.h"

namespace system_io {

inline constexpr std::size_t kTableBytes = 64;

// Pushes the table at `at` of `image` on `stack`; nothing when the image
// does not hold it.
inline void PushTableUndo(CConfigDlg& page, int stack, orv::cfg::ImageView image, std::size_t at,
                          std::size_t place = 0) {
  if (!image.Fits(at, kTableBytes)) return;
  UndoSnapshot snapshot;
  std::memcpy(snapshot.Bytes() + place, image.data() + at, kTableBytes);
  page.PushUndoSnapshot(stack, snapshot);
}

// Takes the newest snapshot of `stack` back into the table; false when
// there is none (or the image does not hold the table).
inline bool PopTableUndo(CConfigDlg& page, int stack, orv::cfg::ImageRef image, std::size_t at,
                         std::size_t place = 0) {
  UndoSnapshot snapshot;
  if (!image.Fits(at, kTableBytes) || !page.PopUndoSnapshot(stack, snapshot)) return false;
  std::memcpy(image.data() + at, snapshot.Bytes() + place, kTableBytes);
  return true;
}

}  // namespace system_io
