/*
 * Turns a comma-separated list of channel names into a bit mask and writes the time-stamped lines
 * of the channels. The mask sits in one atomic, filled from the environment during static
 * initialisation and replaced whole by SetDebugChannels. DebugPrint does not look at the mask, so
 * the test belongs to its caller.
 */
#include "platform/win/DebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace win {
namespace {

struct ChannelName {
    DebugChannel channel;
    std::string_view name;
};
constexpr ChannelName kChannels[] = {{DebugChannel::Hid, "hid"},
                                     {DebugChannel::Port, "port"},
                                     {DebugChannel::Light, "light"},
                                     {DebugChannel::Capture, "capture"}};

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

unsigned ParseDebugChannels(const char* text)
{
    unsigned channels = 0;
    // A null text, as getenv gives for an unset variable, counts as empty and yields 0; "hid,
    // light" yields 1 | 4 = 5.
    for (std::string_view rest = text != nullptr ? text : ""; !rest.empty();) {
        const size_t comma = rest.find(',');
        const std::string_view name = Trimmed(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        // No break on a match: "all" has to pass every row to collect 1 | 2 | 4 | 8 = 15.
        for (const ChannelName& known : kChannels)
            if (name == known.name || name == "all")
                channels |= static_cast<unsigned>(known.channel);
    }
    return channels;
}

void SetDebugChannels(unsigned channels) { detail::debugChannels.store(channels, std::memory_order_relaxed); }

namespace detail {
std::atomic<unsigned> debugChannels{ParseDebugChannels(std::getenv("SELA_DEBUG"))};
}

void DebugPrint(DebugChannel channel, const char* format, ...)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    std::string_view name = "?";
    for (const ChannelName& known : kChannels)
        if (known.channel == channel)
            name = known.name;
    // Prefix and message share the buffer, so a long message is cut at 1023 characters in all.
    char text[1024];
    int used = std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03ld sela %.*s: ", local.tm_hour, local.tm_min,
                             local.tm_sec, now.tv_nsec / 1000000, static_cast<int>(name.size()), name.data());
    va_list args;
    va_start(args, format);
    if (used >= 0 && used < static_cast<int>(sizeof text))
        std::vsnprintf(text + used, sizeof text - used, format, args);
    va_end(args);
    // The finished line goes out in one call, so that lines of several threads do not mix.
    std::fprintf(stderr, "%s\n", text);
}

}  // namespace win
