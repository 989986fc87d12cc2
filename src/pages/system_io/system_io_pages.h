#pragma once
// The page classes of the System and Inputs/Outputs ICFs, for the page
// factory.

#include "pages/system_io/cfgioio.h"
#include "pages/system_io/cfginputconfig.h"
#include "pages/system_io/cfgoutputconfig.h"
#include "pages/system_io/iolist.h"
#include "pages/system_io/system_pages.h"
