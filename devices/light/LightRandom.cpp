/*
 * Serves the effects their random numbers from one process-wide slot: the installed source if
 * there is one, else a built-in generator. InstallRandom keeps only the pointer, so an installed
 * source must outlive every use of it.
 */
#include "devices/light/LightRandom.h"

#include <atomic>
#include <mutex>
#include <random>

namespace light {

namespace {

class DefaultRandom final : public RandomSource {
public:
    int Next(int bound) override {
        // Drawing a number advances the engine, so threads sharing the generator must take turns.
        std::lock_guard<std::mutex> lock(mutex_);
        return std::uniform_int_distribution<int>(0, bound - 1)(engine_);
    }

private:
    std::mutex mutex_;
    std::minstd_rand engine_{std::random_device{}()};
};

DefaultRandom defaultRandom;
std::atomic<RandomSource*> installed{nullptr};

}  // namespace

RandomSource& CurrentRandom() {
    // Acquire pairs with the release store in InstallRandom: a thread that sees the pointer also
    // sees the source fully set up.
    RandomSource* source = installed.load(std::memory_order_acquire);
    return source != nullptr ? *source : defaultRandom;
}

void InstallRandom(RandomSource* source) { installed.store(source, std::memory_order_release); }

}  // namespace light
