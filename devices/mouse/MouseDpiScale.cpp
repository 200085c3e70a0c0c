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
    if (WideSteps() && number > wideFrom)
        return (number - wideFrom) / kWideStep + kWideStepFrom;
    return (number - lowest_) / step_;
}
