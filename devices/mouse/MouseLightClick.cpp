// Mode 6: every click lights the whole mouse at full level, each LED in a new wheel colour, and
// the LEDs fade out over the following frames.
#include <algorithm>

#include "devices/light/LightOps.h"
#include "devices/light/LightRandom.h"
#include "devices/mouse/MouseLightEngine.h"

namespace {

constexpr uint8_t kClickMode = 6;
constexpr uint8_t kRising = 1;
constexpr uint8_t kFalling = 2;
constexpr int kClickStep = 15;

}  // namespace

void CMouseLightEngine::TriggerClickLight() {
    const int count = static_cast<int>(std::min<std::size_t>(f_.leds.size(), kMouseLightSlots));
    for (int led = 0; led < count; ++led)
        ClickLightLed(led, kRising);
}

void CMouseLightEngine::ClickLightLed(int led, int state) {
    if (light::Load(f_.info.SelectItem) == kClickMode)
        MarkClickedLed(led, state);
}

void CMouseLightEngine::MarkClickedLed(int led, int state) {
    if (led < 0 || led >= kMouseLightSlots)
        return;
    SetClickState(led, static_cast<uint8_t>(state));
    SetLevel(led, 255);
    SetColorIndex(led, light::RandomHue());
}

void CMouseLightEngine::RenderClickFade() {
    Snapshot();
    const int count = static_cast<int>(std::min<std::size_t>(f_.leds.size(), kMouseLightSlots));
    for (int led = 0; led < count; ++led) {
        // A rising LED that reaches the top falls from the same frame on.
        if (ClickState(led) == kRising) {
            if (Level(led) != 255)
                SetLevel(led, static_cast<uint8_t>(std::min(255, Level(led) + kClickStep)));
            if (Level(led) == 255)
                SetClickState(led, kFalling);
        }
        if (ClickState(led) == kFalling)
            SetLevel(led, static_cast<uint8_t>(std::max(0, Level(led) - kClickStep)));
        Paint(led, LedColour(led), light::Scaled(Bright(), Level(led)));
    }
}
