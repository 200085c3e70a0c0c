// The mouse modes that run along the LED matrix's columns: the colour wave and the flow.
#include "devices/light/LightOps.h"
#include "devices/mouse/MouseLightEngine.h"

namespace {

constexpr uint8_t Advance(uint8_t value, int step, int period) { return static_cast<uint8_t>((value + step) % period); }

}  // namespace

void CMouseLightEngine::RenderWave() {
    Snapshot();
    if (Multi()) {
        uint8_t h = Advance(StepEffect(192), 1, 192);
        for (int c = 0; c < kMouseMatrixColumns; ++c) {
            PaintColumn(c, ColorWheelTable[h], Bright());
            h = Advance(h, 7, 192);
        }
    } else {
        uint8_t w = Advance(StepEffect(96), 1, 96);
        for (int c = 0; c < kMouseMatrixColumns; ++c) {
            PaintColumn(c, Fixed(), light::Scaled(Bright(), WaveTable[w]));
            w = Advance(w, 7, 96);
        }
    }
}

void CMouseLightEngine::RenderFlow() {
    Snapshot();
    StepEffect(192);
    light::LightPatternKeys(f_.pattern, f_.levels);
    light::RotatePattern(f_.pattern, info_.Fx != 0);
    // The lit column enters at the left end running right, at the right end running left.
    const int entry = info_.Fx != 0 ? 0 : kMouseMatrixColumns - 1;
    for (int c = 0; c < kMouseMatrixColumns; ++c) {
        Fade(c, info_.SelectItem);
        LightRgb colour = Fixed();
        if (Multi()) {
            const auto step = static_cast<uint8_t>(EffectStepValue() + 12);
            SetEffectStep(step);
            colour = ColorWheelTable[step];  // entries past 191 repeat the circle
        }
        // Row 0 of column c is LED c; without it the column has no colour to keep.
        if (!HasLed(c))
            continue;
        if (Multi() && Level(entry) != 0) {
            const uint32_t word = light::Load(f_.leds[static_cast<std::size_t>(c)]);
            colour = {light::LedComponent(word, 0), light::LedComponent(word, 8), light::LedComponent(word, 16)};
        }
        PaintColumn(c, colour, light::Scaled(Bright(), Level(c)));
    }
}
