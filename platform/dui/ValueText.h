#pragma once
// A number as the skin writes it beside a control or in a label: a pattern in which "{}" stands
// for the value, "{+}" for the value with its sign (+ above zero) and "{max}" for the top of its
// scale. Negative numbers take the minus sign (U+2212), not the hyphen; the unit is the pattern's
// own text ("{} ms", "{+} dB", "{} of {max}").
#include "platform/dui/DuiString.h"

namespace dui {

CDuiString ValueText(const CDuiString& pattern, int value, int max = 0);

}  // namespace dui
