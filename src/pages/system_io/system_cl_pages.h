#pragma once
// The System ICF's closed-loop, advanced closed-loop and individual
// cylinder pages, for the page factory.

#include "pages/system_io/cfgsystemclosedloop.h"
#include "pages/system_io/cfgsystemclosedloopadvanced.h"
#include "pages/system_io/cfgsystemindividualcylinder.h"
