#pragma once
// SELA_DEBUG=hid,port,light,capture ("all" for every one): what a bug report needs, one
// time-stamped line each on standard error. Off by default; a call site asks DebugOn before it
// builds any text, so that a channel that is off costs one load and a test.
#include <atomic>

namespace win {

enum class DebugChannel : unsigned {
    Hid = 1u << 0,       // devices found, claimed and connected, opens and closes, commands and their results
    Port = 1u << 1,      // message-port requests and refusals
    Light = 1u << 2,     // who drives the lights, light modes sent
    Capture = 1u << 3,   // sound, screen and key capture starting and stopping
};

// The channels a SELA_DEBUG value names, separated by commas; names it does not know are left out.
unsigned ParseDebugChannels(const char* text);
// The channels in force: from SELA_DEBUG at start; tests set their own.
void SetDebugChannels(unsigned channels);

namespace detail {
extern std::atomic<unsigned> debugChannels;
}

inline bool DebugOn(DebugChannel channel)
{
    return (detail::debugChannels.load(std::memory_order_relaxed) & static_cast<unsigned>(channel)) != 0;
}

// "12:34:56.789 sela hid: <text>", written whole.
void DebugPrint(DebugChannel channel, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace win
