/*
 * Packs a channel id into MIME data, recognises and unpacks it again, and runs the drag that
 * carries it. Writer and readers agree on the format because they all ask MimeType for its name.
 * The drag goes through a replaceable function, so callers use RunDrag and need not know what
 * performs it.
 */
#include "live/channeldrag.h"

#include <QByteArray>
#include <QDrag>
#include <span>

#include "live/core/channelslots.h"
#include "platform/qt/clipformats.h"

namespace channeldrag {

QString MimeType() {
  // The application registers the format at start; the same name always
  // gets the same number, so asking again is harmless.
  if (g_cfChannel == 0) g_cfChannel = RegisterClipboardFormat("CChannel");
  return ClipboardMimeType(g_cfChannel);
}

std::unique_ptr<QMimeData> MakePayload(ChannelId id) {
  const auto bytes = channelslots::PayloadBytes(id);
  auto data = std::make_unique<QMimeData>();
  // QByteArray copies the bytes, so the local buffer may go out of scope.
  data->setData(MimeType(), QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
  return data;
}

bool Offers(const QMimeData* data) { return data && data->hasFormat(MimeType()); }

std::optional<ChannelId> ReadPayload(const QMimeData* data) {
  if (!Offers(data)) return std::nullopt;
  const QByteArray bytes = data->data(MimeType());
  return channelslots::ReadPayload(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
}

Runner& DragRunner() {
  static Runner runner = [](QWidget* source, std::unique_ptr<QMimeData> data, Qt::DropActions allowed) {
    auto* drag = new QDrag(source);
    // The QDrag takes ownership of the data, hence release(); Qt deletes the drag object itself.
    drag->setMimeData(data.release());
    const Qt::DropAction fallback = (allowed & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction;
    return drag->exec(allowed, fallback);
  };
  // Returned by reference, so assigning to it changes the runner for later drags.
  return runner;
}

Qt::DropAction RunDrag(QWidget* source, std::unique_ptr<QMimeData> data, Qt::DropActions allowed) {
  return DragRunner()(source, std::move(data), allowed);
}

}  // namespace channeldrag
