/*
 * Turns a style value into its label by matching the whole value, not testing bits, and returns
 * static literals nobody frees.
 */
#include "configdoc/io_records.h"

const char* IoStyleText(std::int32_t style) {
  switch (style) {
    case IO_STYLE_5VOLT: return "5 VOLT";
    case IO_STYLE_20VOLT: return "20 VOLT";
    case IO_STYLE_THERMISTOR: return "THERMISTOR";
    case IO_STYLE_PLUS12V: return "+12V";
    case IO_STYLE_GROUND: return "GROUND";
    case IO_STYLE_DIGITAL_SPEED: return "DIGITAL SPEED";
    case IO_STYLE_IPU_SPEED: return "IPU SPEED";
    case IO_STYLE_PWM_PLUS: return "PWM+";
    case IO_STYLE_PWM_MINUS: return "PWM-";
    case IO_STYLE_CAN_5V: return "CAN 5V";
    case IO_STYLE_INTERNAL: return "INTERNAL";
    // A combined mask such as 3 (1 + 2) lands here; the result is never null.
    default: return "";
  }
}
