// The keyboard modes that need no key input: waves, flows, the running light, breathing, static
// and preset colours.
#include "devices/keyboard/KeyboardLightEngine.h"
#include "devices/light/LightOps.h"
#include "devices/light/LightRandom.h"

namespace {

// Adds step to a wheel or table position, less period once it reaches the period.
constexpr uint8_t Advance(uint8_t value, int step, int period) {
    // One subtraction is enough as long as value is below the period and step is not above it: 190
    // plus 7 with period 192 gives 5.
    const int next = value + step;
    return static_cast<uint8_t>(next >= period ? next - period : next);
}

// The position after a cyclic step, taken back to 0 at the period.
constexpr uint8_t Successor(uint8_t step, int period) { return step + 1 >= period ? 0 : static_cast<uint8_t>(step + 1); }

}  // namespace

int CKeyboardLightEngine::EffectBreathing() {
    Snapshot();
    const uint8_t step = Successor(EffectStepValue(), 128);
    SetEffectStep(step);
    // A table value of 128 gives half of Bright(), so 200 becomes 100; the division comes last
    // because dividing first would lose the fraction.
    const auto brightness = static_cast<uint8_t>(BreathingTable[step] * Bright() / 256);
    for (int c = 0; c < kMatrixColumns; ++c)
        PaintColumn(c, Multi() ? ColorWheelTable[static_cast<std::size_t>(7 * c)] : Fixed(), brightness);
    return static_cast<int>(f_.leds.size());
}

int CKeyboardLightEngine::EffectStatic() {
    Snapshot();
    if (Multi()) {
        for (int d = 0; d < 12; ++d)
            PaintDiagonal(d, ColorWheelTable[static_cast<std::size_t>(138 - 12 * d)], Bright());
    } else {
        for (int led = 0; led < kKeyboardLedCount; ++led)
            Paint(led, Fixed(), Bright());
    }
    return static_cast<int>(f_.leds.size());
}

void CKeyboardLightEngine::RenderColumnWave() {
    Snapshot();
    if (Multi()) {
        // StepEffect supplies the counter; Successor just shifts the picture one position on and
        // turns 191 into 0, so w is a valid start for Advance.
        uint8_t w = Successor(StepEffect(192), 192);
        for (int c = 0; c < kMatrixColumns; ++c) {
            PaintColumn(c, ColorWheelTable[w], Bright());
            w = Advance(w, 7, 192);
        }
    } else {
        // WaveTable is walked with period 96, so the counter has to use 96 as well. From the first
        // column to the last w moves 154 positions, more than one and a half periods.
        uint8_t w = Successor(StepEffect(96), 96);
        for (int c = 0; c < kMatrixColumns; ++c) {
            PaintColumn(c, Fixed(), light::Scaled(Bright(), WaveTable[w]));
            w = Advance(w, 7, 96);
        }
    }
}

void CKeyboardLightEngine::RenderColumnGradient() {
    Snapshot();
    if (Multi()) {
        uint8_t w = StepEffect(192);
        for (int c = 0; c < kMatrixColumns; ++c) {
            PaintColumn(c, ColorWheelTable[w], Bright());
            w = Advance(w, 2, 192);
        }
    } else {
        uint8_t w = StepEffect(128);
        for (int c = 0; c < kMatrixColumns; ++c) {
            PaintColumn(c, Fixed(), light::Scaled(Bright(), PulseTable[w]));
            w = Advance(w, 7, 128);
        }
    }
}

void CKeyboardLightEngine::RenderOrderedFlow() {
    Snapshot();
    // The counter, the table and the wrap in Advance must agree on this period, so Multi() decides
    // all three.
    const int period = Multi() ? 192 : 96;
    uint8_t w = StepEffect(static_cast<uint8_t>(period));
    for (uint8_t led : KeyboardWalkOrder) {
        // Skipping before w moves keeps the gradient unbroken across empty entries.
        if (led == kNoLed)
            continue;
        if (Multi())
            Paint(led, ColorWheelTable[w], Bright());
        else
            Paint(led, Fixed(), light::Scaled(Bright(), WaveTable[w]));
        w = Advance(w, 5, period);
    }
}

void CKeyboardLightEngine::RenderRainbowCycle() {
    Snapshot();
    for (int led = 0; led < kKeyboardLedCount; ++led) {
        // Each LED moves its own index on, so differences between LEDs last from frame to frame;
        // an index of 191 or more goes to 0.
        const uint8_t index = Successor(ColorIndex(led), 192);
        SetColorIndex(led, index);
        if (led < kMatrixLedLimit)
            Paint(led, ColorWheelTable[index], Bright());
    }
}

void CKeyboardLightEngine::RenderRowWave() {
    Snapshot();
    uint8_t w = Successor(StepEffect(192), 192);
    for (int r = 0; r < kMatrixRows; ++r) {
        PaintRow(r, ColorWheelTable[w], Bright());
        w = Advance(w, 24, 192);
    }
}

void CKeyboardLightEngine::InitPhasedBreathing() {
    for (int c = 0; c < kMatrixColumns; ++c) {
        for (int r = 0; r < kMatrixRows; ++r) {
            const uint8_t led = KeyboardKeyMatrix[c][r];
            if (led >= kMatrixLedLimit)
                continue;
            // The level serves as the start phase in this mode, not as brightness. A wide key is
            // written twice and keeps the values of its later cell.
            SetLevel(led, PhasedBreathingStartLevels[c][r]);
            SetColorIndex(led, static_cast<uint8_t>(6 * c));
        }
    }
}

void CKeyboardLightEngine::RenderPhasedBreathing() {
    Snapshot();
    for (uint8_t led : KeyboardWalkOrder) {
        if (led == kNoLed)
            continue;
        // The level steps by 2 through PulseTable, so a cycle from 0 takes 96 frames; 190 wraps to
        // 0 and brings a new hue.
        int level = Level(led) + 2;
        if (level >= 192) {
            level = 0;
            SetColorIndex(led, light::RandomHue());
        }
        SetLevel(led, static_cast<uint8_t>(level));
        Paint(led, LedColour(led), light::Scaled(Bright(), PulseTable[static_cast<std::size_t>(level)]));
    }
}

void CKeyboardLightEngine::RenderPresetColor() {
    Snapshot();
    // A mode of 4 or more is outside the table and takes entry 0.
    const uint8_t preset = info_.ZZCCLedMode < PresetColorWheelEntries.size() ? info_.ZZCCLedMode : 0;
    const uint8_t step = PresetColorWheelEntries[preset];
    SetEffectStep(step);
    for (int led = 0; led < kKeyboardLedCount; ++led)
        Paint(led, ColorWheelTable[step], Bright());
}

void CKeyboardLightEngine::RenderDiagonalWave() {
    Snapshot();
    uint8_t w = StepEffect(192);
    for (int d = 0; d < 12; ++d) {
        w = Advance(w, 7, 192);
        PaintDiagonal(d, ColorWheelTable[w], Bright());
    }
}

void CKeyboardLightEngine::RenderRunningLight() {
    Snapshot();
    // The counter runs up to 170 while the path has 126 entries, so at positions from 126 on no
    // head is lit and the tail has time to fade. Both directions use the same range, so a change
    // of Fx carries on from the current position.
    constexpr int kTurnLength = 170;
    // The head's path is shorter than the counter's run: positions past it light nothing.
    const auto lightHead = [this](uint8_t position) {
        if (position < RunningLightOrder.size() && RunningLightOrder[position] != kNoLed)
            SetLevel(RunningLightOrder[position], 254);
    };
    uint8_t step = EffectStepValue();
    if (info_.Fx != 0) {
        if (step < kTurnLength) {
            lightHead(step);
            ++step;
        } else {
            step = 0;
        }
    } else if (step > 0) {
        lightHead(step);
        --step;
    } else {
        step = kTurnLength;
    }
    SetEffectStep(step);
    for (uint8_t led : KeyboardWalkOrder)
        if (led != kNoLed)
            FadeAndPaint(led, 21);
}

void CKeyboardLightEngine::InitColumnBreathing() {
    for (int c = 0; c < kMatrixColumns; ++c) {
        auto p = static_cast<uint8_t>(192 - 8 * c);
        for (uint8_t led : ColumnBreathingCells[c]) {
            // The phase moves before the check for an empty cell, so gaps keep their place in the
            // pattern. In column 0 it goes 157, 122, 87, 52, 17; the next step wraps as a byte to
            // 238, and less 63 becomes 175.
            p = static_cast<uint8_t>(p - 35);
            if (p >= 192)
                p = static_cast<uint8_t>(p - 63);
            if (led == kNoLed)
                continue;
            SetPhase(led, p);
            SetColorIndex(led, static_cast<uint8_t>(7 * c));
        }
    }
}

void CKeyboardLightEngine::RenderColumnBreathing() {
    Snapshot();
    for (uint8_t led : KeyboardWalkOrder) {
        if (led == kNoLed)
            continue;
        uint8_t phase = Successor(Phase(led), 192);
        // An LED changes hue as its own phase comes round to 0, once in 192 frames, so the start
        // phases from InitColumnBreathing spread the changes over time.
        if (phase == 0)
            SetColorIndex(led, light::RandomHue());
        SetPhase(led, phase);
        Paint(led, LedColour(led), light::Scaled(Bright(), PulseTable[phase]));
    }
}
