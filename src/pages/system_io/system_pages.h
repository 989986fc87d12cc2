#pragma once
// The System ICF's engine and ignition pages, for the page factory.

#include "pages/system_io/cfgsystemengine.h"
#include "pages/system_io/cfgsystemignition.h"
