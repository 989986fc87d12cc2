#pragma once
// The fixed-function inputs and outputs that the System, Idle and optional
// ICFs carry for their own features: an IoItemHeader each, at a fixed place
// of its image, with a source id and name that never change.

#include <cstddef>
#include <cstdint>
#include <span>

#include "configdoc/icf_types.h"

struct FixedIoItem {
  IcfType icf;
  std::uint32_t offset;  // of the item's header in the ICF image
  std::int32_t sourceId;
  const char* name;      // the default name (the injector drivers are renamed later)
  bool isInput;          // listed among the inputs, else among the outputs
  // Defaults of a new image.
  std::int32_t enable;
  std::int32_t locked;
  std::uint8_t marker;
  std::int32_t style;
  std::int32_t pin;
};

// All fixed items, grouped by ICF in the order System, Idle, Water/Methanol,
// Nitrous, Boost, Drive By Wire, Transmission, Traction, and by offset within
// each.
std::span<const FixedIoItem> FixedIoItems();
// The one with this source id, or null.
const FixedIoItem* FindFixedIoItem(std::int32_t sourceId);
