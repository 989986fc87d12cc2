#pragma once
// The System ICF's sensor scaling, basic I/O and inputs/outputs pages, for
// the page factory.

#include "pages/system_io/cfgsystembasicio.h"
#include "pages/system_io/cfgsystemio.h"
#include "pages/system_io/cfgsystemsensorscaling.h"
