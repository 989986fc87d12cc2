// The chart window: created by type, notifications as a signal.
#include <gtest/gtest.h>

#include "platform/chart/chartwnd.h"
