#pragma once
// The default contents of each ICF image of a new Global Folder. Each writer
// sets its defaults over whatever the image held and leaves every other byte
// as it was.

#include <cstdint>
#include <vector>

#include "configdoc/icf_types.h"
#include "configdoc/le_bytes.h"

namespace orv::cfg {

void WriteFuelDefaults(ImageRef img);
void WriteSparkDefaults(ImageRef img);
void WriteIdleDefaults(ImageRef img);
void WriteIoDefaults(ImageRef img);
void WriteBoostDefaults(ImageRef img);
void WriteWaterMethanolDefaults(ImageRef img);
void WriteNitrousDefaults(ImageRef img);
void WriteSystemDefaults(ImageRef img);
void WriteTransmissionDefaults(ImageRef img);
void WriteSensorDefaults(ImageRef img);
void WriteDbwDefaults(ImageRef img);
void WriteTractionDefaults(ImageRef img);

// The default image of one ICF kind, as a new Global Folder holds it (an
// all-zero image of the right size for the global record).
std::vector<std::uint8_t> DefaultImage(IcfType type);

}  // namespace orv::cfg
