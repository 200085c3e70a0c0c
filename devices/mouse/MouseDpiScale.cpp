/*
 * Converts linearly in both directions, with a second slope for the wide-step sensor; ToCode
 * passes its results through BoundCode.
 */
#include "devices/mouse/MouseDpiScale.h"

int MouseDpiScale::ToNumber(int code) const {
    if (WideSteps() && code > kWideStepFrom)
        return step_ * kWideStepFrom + (code - kWideStepFrom) * kWideStep + lowest_;
    return code * step_ + lowest_;
}

int MouseDpiScale::ToCode(int number) const {
    if (step_ == 0)
        return 0;
    if (number < lowest_)
        number = lowest_;
    const int wideFrom = step_ * kWideStepFrom + lowest_;
    // With step 50 and lowest 50, wideFrom is 2450, so 2850 gives 400 / 200 + 48 = code 50.
    if (WideSteps() && number > wideFrom)
        return BoundCode((number - wideFrom) / kWideStep + kWideStepFrom);
    return BoundCode((number - lowest_) / step_);
}

int MouseDpiScale::BoundCode(int code) const {
    if (code < 0)
        return 0;
    return highest_ > 0 && code > highest_ ? highest_ : code;
}
