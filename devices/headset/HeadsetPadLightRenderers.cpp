// The three renderers of the headset and the mouse pad: the wave and the two flows.
#include <array>

#include "devices/headset/HeadsetPadLightEngine.h"
#include "devices/light/LightOps.h"

namespace {

constexpr uint8_t kFlowMode = 6;
constexpr uint8_t kMirrorFlowMode = 7;
// Flow calls counted before a pattern step.
constexpr uint8_t kFlowPatternPace = 2;

// The LEDs that mirror each other in the mirrored flow, in pair order.
constexpr std::array<std::array<uint8_t, 2>, 7> kMirrorPairs = {{{1, 14}, {2, 13}, {3, 12}, {4, 11}, {5, 10}, {6, 9}, {7, 8}}};

// How a wave spreads: the step per frame and the table distance between neighbouring LEDs.
struct WaveShape {
    uint8_t wheelSpacing;
    uint8_t toneStep;
    uint8_t toneSpacing;
    uint8_t toneOffset;
};

constexpr WaveShape ShapeOf(HeadsetPadKind kind) {
    return kind == HeadsetPadKind::Headset ? WaveShape{16, 3, 10, 0} : WaveShape{7, 1, 7, 1};
}

// Adds spacing to a table position, less period once it reaches the period.
constexpr int Advance(int position, int spacing, int period) {
    const int next = position + spacing;
    return next >= period ? next - period : next;
}

}  // namespace

void CHeadsetPadLightEngine::Snapshot() { info_ = light::LoadLightInfo(f_.info); }
uint8_t CHeadsetPadLightEngine::Bright() const { return light::LevelBrightness(info_.Light); }

void CHeadsetPadLightEngine::RenderWave() {
    Snapshot();
    const WaveShape shape = ShapeOf(kind_);
    if (info_.MultiColor != 0) {
        int hue = StepEffect(192, 1) + 1;
        for (int led = 0; led < LedCount(); ++led) {
            Paint(led, ColorWheelTable[static_cast<std::size_t>(hue)], Bright());
            hue = Advance(hue, shape.wheelSpacing, 192);
        }
        return;
    }
    const auto period = static_cast<int>(WaveTable.size());
    int wave = (StepEffect(static_cast<uint8_t>(period), shape.toneStep) + shape.toneOffset) % period;
    for (int led = 0; led < LedCount(); ++led) {
        Paint(led, Fixed(), light::Scaled(Bright(), WaveTable[static_cast<std::size_t>(wave)]));
        wave = Advance(wave, shape.toneSpacing, period);
    }
}

void CHeadsetPadLightEngine::RenderMirrorFlow() {
    Snapshot();
    BeginFlow(8, info_.Fx == 0 ? 1 : 0);
    for (std::size_t k = 0; k < kMirrorPairs.size(); ++k)
        PaintFlowTarget(static_cast<int>(k), kMirrorPairs[k][0], kMirrorPairs[k][1], kMirrorFlowMode);
}

void CHeadsetPadLightEngine::RenderFlow() {
    Snapshot();
    BeginFlow(static_cast<int>(f_.pattern.size()), info_.Fx != 0 ? 1 : 0);
    for (int led = 0; led < LedCount(); ++led)
        PaintFlowTarget(led, led, led, kFlowMode);
}

void CHeadsetPadLightEngine::BeginFlow(int rotateCount, int flag) {
    StepEffect(192, 1);
    if (light::Load(flowStep_) >= kFlowPatternPace) {
        light::Store(flowStep_, 0);
        LightPatternKeys();
        RotatePatternPrefix(rotateCount, flag);
    }
    light::Store(flowStep_, light::Load(flowStep_) + 1);
}

void CHeadsetPadLightEngine::PaintFlowTarget(int level, int first, int second, int type) {
    DecayLevel(level, type);
    LightRgb colour = Fixed();
    if (info_.MultiColor != 0) {
        const auto step = static_cast<uint8_t>(EffectStepValue() + 12);
        SetEffectStep(step);
        const int hue = step >= 192 ? step - 192 : step;
        const uint8_t lead = info_.Fx != 0 ? Level(0) : Level(LedCount() - 1);
        colour = lead != 0 && IsLed(first) ? LedColour(first) : ColorWheelTable[static_cast<std::size_t>(hue)];
    }
    const uint8_t brightness = light::Scaled(Bright(), Level(level));
    Paint(first, colour, brightness);
    if (second != first)
        Paint(second, colour, brightness);
}
