#pragma once
// The page factory's rows of the System and Inputs/Outputs pages.

#include "pages/base/pagerows.h"

ConfigPageRows SystemIoPageRows();
