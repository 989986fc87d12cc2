#pragma once
// The page classes of the power-adder and drivetrain ICFs, for the page
// factory.

#include "pages/power_drivetrain/cfgboostbuilder.h"
#include "pages/power_drivetrain/cfgboostio.h"
#include "pages/power_drivetrain/cfgboostsetup.h"
#include "pages/power_drivetrain/cfgdbw.h"
#include "pages/power_drivetrain/cfgdbwio.h"
#include "pages/power_drivetrain/cfgdbwparams.h"
#include "pages/power_drivetrain/cfgnitrous.h"
#include "pages/power_drivetrain/cfgnitrousio.h"
#include "pages/power_drivetrain/cfgnitrouspurge.h"
#include "pages/power_drivetrain/cfgtraction.h"
#include "pages/power_drivetrain/cfgtractionio.h"
#include "pages/power_drivetrain/cfgtractionreduction.h"
#include "pages/power_drivetrain/cfgtransio.h"
#include "pages/power_drivetrain/cfgtranslinepressure.h"
#include "pages/power_drivetrain/cfgtransmission.h"
