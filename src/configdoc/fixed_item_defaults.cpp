/*
 * Fills one ICF's fixed inputs and outputs with their table defaults, clearing each header before
 * its fields are set so that nothing of an older image stays in it.
 */
#include "configdoc/default_fill.h"
#include "configdoc/fixed_io_items.h"
#include "configdoc/io_records.h"

namespace orv::cfg {

void WriteFixedItemDefaults(ImageRef img, IcfType icf) {
  for (const FixedIoItem& item : FixedIoItems()) {
    if (item.icf != icf) continue;
    IoItemHeader h = IoItemAt(img, item.offset);
    h.Bytes().Zero();  // empty second text, zero word 44 and padding
    h.SetSourceId(item.sourceId);
    h.SetName(item.name);
    h.SetEnable(item.enable);
    h.SetLocked(item.locked);
    h.SetMarker(item.marker);
    h.SetStyle(item.style);
    h.SetPinWord(item.pin);
  }
}

}  // namespace orv::cfg
