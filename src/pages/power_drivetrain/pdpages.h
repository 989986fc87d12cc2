#pragma once
// The page classes of the power-adder and drivetrain ICFs, for the page
// factory.

#include "pages/power_drivetrain/cfgboostbuilder.h"
#include "pages/power_drivetrain/cfgboostcontrol.h"
#include "pages/power_drivetrain/cfgboostcurveset.h"
#include "pages/power_drivetrain/cfgboostio.h"
#include "pages/power_drivetrain/cfgboostsetup.h"
#include "pages/power_drivetrain/cfgboosttarget.h"
#include "pages/power_drivetrain/cfgnitrous.h"
#include "pages/power_drivetrain/cfgnitrousio.h"
#include "pages/power_drivetrain/cfgnitrouspurge.h"
#include "pages/power_drivetrain/cfgtransio.h"
#include "pages/power_drivetrain/cfgtranslinepressure.h"
#include "pages/power_drivetrain/cfgtransmission.h"
#include "pages/power_drivetrain/cfgwmio.h"
#include "pages/power_drivetrain/cfgwmparameters.h"
#include "pages/power_drivetrain/cfgwmsettings.h"
