/*
 * Converts strings for display and defers window deletion to the event loop, so a handler can ask
 * for its own window's end and still return.
 */
#include "platform/framework/ui/wnd.h"

#include <QMetaObject>

#include "platform/core/text.h"

namespace orvfw {

namespace {
bool IsValidUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 99;
    // 0xC0 and 0xC1 could only start overlong forms. The length test catches a cut-off sequence:
    // in "caf\xE9", 0xE9 at index 3 wants two more bytes and 3 + 2 >= 4, so ToQt falls back to
    // Windows-1252.
    if (extra == 99 || (extra == 1 && c < 0xC2) || i + extra >= s.size() + (extra ? 0 : 1)) return false;
    for (std::size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}
}  // namespace

QString ToQt(const std::string& text) {
  if (IsValidUtf8(text)) return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return orv::FromAnsi(text);
}

void DestroyWindowLater(QWidget* window) {
  if (!window) return;
  window->hide();
  window->deleteLater();
}

void CSelfDeletingWnd::DestroyWindow() {
  // A second call must not queue a second delete.
  if (m_destroying) return;
  m_destroying = true;
  hide();
  // Queued on this object: when a parent deletes it first, the call is dropped.
  QMetaObject::invokeMethod(
      this,
      [this] {
        PostNcDestroy();
        delete this;
      },
      Qt::QueuedConnection);
}

}  // namespace orvfw
