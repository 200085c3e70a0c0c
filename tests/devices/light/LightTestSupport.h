#pragma once
// What the light engine tests share: a scripted random source and the LED word of a colour.
#include <deque>
#include <initializer_list>

#include "devices/light/LightOps.h"
#include "devices/light/LightRandom.h"

namespace lighttest {

// Hands out the scripted values in order (each reduced below its bound), then 0.
class ScriptedRandom final : public light::RandomSource {
public:
    ScriptedRandom() { light::InstallRandom(this); }
    ~ScriptedRandom() override { light::InstallRandom(nullptr); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    void Script(std::initializer_list<int> values) { values_.insert(values_.end(), values); }
    int Next(int bound) override {
        ++draws;
        if (values_.empty())
            return 0;
        const int value = values_.front();
        values_.pop_front();
        return value % bound;
    }
    int draws = 0;

private:
    std::deque<int> values_;
};

inline uint32_t Word(const LightRgb& colour, int brightness) {
    return light::PackLed(colour, static_cast<uint8_t>(brightness));
}

}  // namespace lighttest
