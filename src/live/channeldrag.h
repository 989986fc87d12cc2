#pragma once
// Channel drag and drop between the channel lists: the "CChannel" payload
// (a 4-byte little-endian channel id), the drag itself, and what a list asks
// of the dialog that holds it.

#include <QMimeData>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "configdoc/channel_tables.h"

namespace channeldrag {

// The MIME type of the registered "CChannel" format.
QString MimeType();
// A new payload holding `id`.
std::unique_ptr<QMimeData> MakePayload(ChannelId id);
// Whether the data offers "CChannel", and the channel it carries (nothing
// when absent, shorter than four bytes or naming no channel).
bool Offers(const QMimeData* data);
std::optional<ChannelId> ReadPayload(const QMimeData* data);

// Runs a drag of `data` from `source` and returns the drop's effect
// (IgnoreAction when nobody took it). Synchronous: it returns when the mouse
// button is released. Tests put their own runner in, which sends the drag
// events to the target; the default is the desktop's drag.
using Runner = std::function<Qt::DropAction(QWidget* source, std::unique_ptr<QMimeData> data, Qt::DropActions allowed)>;
Runner& DragRunner();
Qt::DropAction RunDrag(QWidget* source, std::unique_ptr<QMimeData> data, Qt::DropActions allowed);

}  // namespace channeldrag

// The dialog that holds channel lists, as the lists see it: the names of
// the channels and which exist (from the dialog's folder or log), the in-use
// test behind the channel list's marks, and the dirty flag that edits of the
// slots set.
class IChannelListHost {
 public:
  virtual ~IChannelListHost() = default;
  virtual std::string ChannelName(ChannelId id) const = 0;
  virtual bool IsChannelAvailable(ChannelId id) const = 0;
  virtual bool IsChannelInUse(ChannelId id) const = 0;
  virtual void SetDirty() = 0;
  // Repaints every list of the dialog (the in-use marks follow the slots).
  virtual void RepaintChannelLists() = 0;
};
