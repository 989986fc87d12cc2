#include "live/channeldrag.h"

#include <QByteArray>
#include <QDrag>
#include <cstring>

#include "platform/qt/clipformats.h"

namespace channeldrag {

QString MimeType() {
  // The application registers the format at start; the same name always
  // gets the same number, so asking again is harmless.
  if (g_cfChannel == 0) g_cfChannel = RegisterClipboardFormat("CChannel");
  return ClipboardMimeType(g_cfChannel);
}

std::unique_ptr<QMimeData> MakePayload(ChannelId id) {
  QByteArray bytes(4, '\0');
  const auto u = static_cast<std::uint32_t>(id);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  auto data = std::make_unique<QMimeData>();
  data->setData(MimeType(), bytes);
  return data;
}

bool Offers(const QMimeData* data) { return data && data->hasFormat(MimeType()); }

std::optional<ChannelId> ReadPayload(const QMimeData* data) {
  if (!Offers(data)) return std::nullopt;
  const QByteArray bytes = data->data(MimeType());
  if (bytes.size() < 4) return std::nullopt;
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return static_cast<ChannelId>(u);
}

Runner& DragRunner() {
  static Runner runner = [](QWidget* source, std::unique_ptr<QMimeData> data, Qt::DropActions allowed) {
    auto* drag = new QDrag(source);
    drag->setMimeData(data.release());
    const Qt::DropAction fallback = (allowed & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction;
    return drag->exec(allowed, fallback);
  };
  return runner;
}

Qt::DropAction RunDrag(QWidget* source, std::unique_ptr<QMimeData> data, Qt::DropActions allowed) {
  return DragRunner()(source, std::move(data), allowed);
}

}  // namespace channeldrag
