// Ripples over the mouse's ripple matrix: the keyboard's bitmaps on seven columns, with the
// colours of one ripple following each other along the wheel.
#include "devices/light/LightOps.h"
#include "devices/mouse/MouseLightEngine.h"

void CMouseLightEngine::LightRippleKeys() {
    ripples_.ForEachMarked(MouseRippleMatrix, kNoMouseLed, [this](uint8_t led) {
        SetLevel(led, 255);
        if (Multi())
            SetColorIndex(led, StepEffect(192));
    });
}

void CMouseLightEngine::StartRipple(int led, int state) {
    if (state == 1)
        ripples_.Start(MouseRippleMatrix, led & 0xFF, kNoMouseLed);
}
