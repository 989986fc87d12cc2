// The simulated engine behind the live frames: a car that idles, pulls
// through the gears under boost, cruises and slows down again, once a minute,
// warming up over the first minutes, with a heat-soak caution now and then.
// Every value is a pure function of the frame number (frames are 0.1 s
// apart, as the frame's clock counts), so tests can predict them.
#pragma once

#include <cstdint>

namespace ecusim {

struct LiveValue {
  float value = 0.0f;
  uint32_t status = 0;
};

// Channel `id` (2 to 269) of live frame number `frame`; 0 for other ids.
LiveValue LiveChannel(uint64_t frame, int id);

}  // namespace ecusim
