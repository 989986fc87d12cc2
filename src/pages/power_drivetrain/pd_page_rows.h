#pragma once
// The page factory's rows of the Boost, Water/Methanol, Transmission,
// Nitrous, Drive By Wire and Traction pages.

#include "pages/base/pagerows.h"

ConfigPageRows PowerDrivetrainPageRows();
