// The keyboard modes that light LEDs at full level and let them fade: ripples from a pressed key
// or a fixed point, the bouncing sweep, sparkle, the staged show and the pattern chase.
#include "devices/keyboard/KeyboardLightEngine.h"
#include "devices/light/LightOps.h"
#include "devices/light/LightRandom.h"

namespace {

constexpr int kLastColumn = kMatrixColumns - 1;
// The masks count rows from bit 0, so 0x40 is bit 6, one past row 5, the last of the matrix.
constexpr uint8_t kTopRowBit = 0x01;
constexpr uint8_t kBelowMatrixBit = 0x40;

}  // namespace

void CKeyboardLightEngine::LightRippleKeys() {
    ripples_.ForEachMarked(KeyboardKeyMatrix, kNoLed, [this](uint8_t led) {
        SetLevel(led, 255);
        if (Multi())
            SetColorIndex(led, light::RandomHue());
    });
}

void CKeyboardLightEngine::SpreadRipple() { ripples_.Spread(); }

void CKeyboardLightEngine::SlideRipple() {
    for (int c = 0; c < kMatrixColumns; ++c) {
        ripples_.SetColumn(UpLeft, c, 0);
        ripples_.SetColumn(DownRight, c, 0);
        // Ascending order reads column c + 1 before it is overwritten; in descending order the 0
        // of the last column would be copied into all the others. Marks drop out at column 0 and
        // nothing enters at the last column.
        ripples_.SetColumn(DownLeft, c, c < kLastColumn ? ripples_.Column(DownLeft, c + 1) : 0);
    }
    // UpRight moves the other way and so needs descending order for the same reason.
    for (int c = kMatrixColumns; c-- > 0;)
        ripples_.SetColumn(UpRight, c, c > 0 ? ripples_.Column(UpRight, c - 1) : 0);
}

void CKeyboardLightEngine::StartRipple(int led, int state) {
    if (state == 1)
        ripples_.Start(KeyboardKeyMatrix, led, kNoLed);
}

// RenderCentreRipple renews this mark when it finds it alone in column 9, so the mode needs one
// set beforehand to begin.
void CKeyboardLightEngine::InitCentreRipple() { MarkAll(9, kBelowMatrixBit); }

void CKeyboardLightEngine::InitBouncingSweep() { MarkAll(0, kTopRowBit); }

void CKeyboardLightEngine::RenderRippleCycle() {
    Snapshot();
    LightRippleKeys();
    SpreadRipple();
    for (int led = 0; led < kMatrixLedLimit; ++led) {
        Fade(led, 8);
        SetColorIndex(led, light::StepCyclic(1, 192, ColorIndex(led), 7));
        Paint(led, LedColour(led), light::Scaled(Bright(), Level(led)));
    }
}

void CKeyboardLightEngine::RenderRipple() {
    Snapshot();
    LightRippleKeys();
    SlideRipple();
    FadeAndPaintMatrix(9);
}

void CKeyboardLightEngine::RenderRandomSparkle() {
    Snapshot();
    for (int pick = 0; pick < 6; ++pick) {
        const int position = light::CurrentRandom().Next(static_cast<int>(SparklePositions.size()));
        const uint8_t hue = light::RandomHue();
        const uint8_t led = SparklePositions[static_cast<std::size_t>(position)];
        if (led == kNoLed)
            continue;
        SetColorIndex(led, hue);
        SetLevel(led, 255);
    }
    FadeAndPaintMatrix(10);
}

void CKeyboardLightEngine::RenderCentreRipple() {
    Snapshot();
    const uint8_t centre = MarkedRows(9);
    if (centre == kTopRowBit)
        MarkAll(9, kTopRowBit);
    else if (centre == kBelowMatrixBit)
        MarkAll(9, kBelowMatrixBit);
    // The ripple moves on every second frame while the fade runs on each one: the counter climbs
    // to 2, where it is reset to 0 and raised to 1 again in the same call.
    if (StageCounter() >= 2) {
        SetStageCounter(0);
        LightRippleKeys();
        SpreadRipple();
    }
    SetStageCounter(static_cast<uint8_t>(StageCounter() + 1));
    FadeAndPaintMatrix(13);
}

void CKeyboardLightEngine::RenderBouncingSweep() {
    Snapshot();
    // The sweep starts again from the end it has arrived at: the top of column 0 or, in the next
    // test, the row past the last in the final column. Each test asks for that mark alone.
    if (MarkedRows(0) == kTopRowBit)
        MarkAll(0, kTopRowBit);
    if (MarkedRows(kLastColumn) == kBelowMatrixBit)
        MarkAll(kLastColumn, kBelowMatrixBit);
    LightRippleKeys();
    SpreadRipple();
    for (uint8_t led : KeyboardWalkOrder)
        if (led != kNoLed)
            FadeAndPaint(led, 16);
}

void CKeyboardLightEngine::RenderStagedShow() {
    Snapshot();
    const auto lightUp = [this](uint8_t led) {
        if (led == kNoLed)
            return;
        SetLevel(led, 255);
        if (Multi())
            SetColorIndex(led, light::RandomHue());
    };
    uint8_t step = EffectStepValue();
    // StageCounter holds the stage and the effect step the position in it, so one call does one
    // step: sweep, spiral, ripple start, ripple, fade-out, then back to stage 0.
    switch (StageCounter()) {
    case 0:
        if (step < StagedShowSweepRows.size())
            for (uint8_t led : StagedShowSweepRows[step])
                lightUp(led);
        ++step;
        if (step >= StagedShowSweepRows.size()) {
            step = 0;
            SetStageCounter(1);
        }
        break;
    case 1:
        // Steps 0 to 30 go through the 16 pairs almost twice: step 16 is pair 0 again and step 30
        // is pair 14. Then the stage waits until LED 72 is dark.
        if (step <= 30) {
            for (uint8_t led : StagedShowSpiralPairs[step % StagedShowSpiralPairs.size()])
                lightUp(led);
            ++step;
        } else if (Level(72) == 0) {
            SetStageCounter(2);
            step = 0;
        }
        break;
    case 2:
        StartRipple(50, 1);
        SetStageCounter(3);
        break;
    case 3:
        LightRippleKeys();
        SpreadRipple();
        // LED 118 being lit is the sign to stop the ripple; stage 4 no longer spreads it and waits
        // until that LED is dark again.
        if (Level(118) != 0)
            SetStageCounter(4);
        break;
    case 4:
        if (Level(118) == 0) {
            SetStageCounter(0);
            step = 0;
        }
        break;
    default: break;
    }
    SetEffectStep(step);
    FadeAndPaintMatrix(14);
}

void CKeyboardLightEngine::RenderPatternChase() {
    Snapshot();
    const uint8_t step = StepEffect(static_cast<uint8_t>(PatternChaseRows.size()));
    for (uint8_t led : PatternChaseRows[step]) {
        if (led == kNoLed)
            continue;
        SetLevel(led, 255);
        SetColorIndex(led, 0);
    }
    for (int led = 0; led < kKeyboardLedCount; ++led) {
        const uint8_t level = Level(led);
        if (level > 0)
            SetLevel(led, level > 5 ? static_cast<uint8_t>(level - 5) : 0);
        const uint8_t index = ColorIndex(led);
        // An LED lit above starts at 0, and steps of 3 land exactly on 255 after 85 frames, where
        // the index stays.
        if (index < 255)
            SetColorIndex(led, static_cast<uint8_t>(index + 3));
        // With Multi() the trail shows in the colour alone, at constant brightness; otherwise it
        // shows in the level.
        if (Multi())
            Paint(led, ColorWheelTable[ColorIndex(led)], Bright());
        else
            Paint(led, Fixed(), light::Scaled(Bright(), Level(led)));
    }
}
