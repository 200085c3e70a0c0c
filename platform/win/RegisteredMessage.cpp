/*
 * Gives each message name, whatever its ASCII case, one id, and translates both ways. The id map
 * and the name list grow together under one mutex and registered names are not removed, so an id
 * stays valid until the process ends.
 */
#include "platform/win/RegisteredMessage.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/win/MessageQueue.h"

namespace {

constexpr UINT kFirstId = 0xC000;
constexpr UINT kLastId = 0xFFFF;

struct Names {
    std::mutex mutex;
    std::unordered_map<std::wstring, UINT> ids;  // by folded name
    std::vector<std::wstring> names;             // by id - kFirstId, as first registered
};

// Never deleted, so code still running during static destruction can use it.
Names& Registered() {
    static auto* names = new Names;
    return *names;
}

std::wstring Folded(std::wstring name) {
    for (wchar_t& ch : name) {
        if (ch >= L'A' && ch <= L'Z') ch = static_cast<wchar_t>(ch - L'A' + L'a');
    }
    return name;
}

}  // namespace

UINT RegisterWindowMessage(const wchar_t* name) {
    if (!name || !*name) return 0;
    auto& registered = Registered();
    std::lock_guard lock(registered.mutex);
    const auto [entry, added] = registered.ids.try_emplace(Folded(name), 0);
    if (!added) return entry->second;
    // Full at 0x4000 names, the last having got 0xFFFF; the placeholder entry is taken out again
    // so map and list keep matching.
    if (registered.names.size() > kLastId - kFirstId) {
        registered.ids.erase(entry);
        return 0;
    }
    entry->second = kFirstId + static_cast<UINT>(registered.names.size());
    registered.names.emplace_back(name);
    return entry->second;
}

long BroadcastSystemMessage(DWORD flags, DWORD*, UINT message, WPARAM wParam, LPARAM lParam) {
    // The flag skips only this process's windows; forwarding happens either way.
    if (!(flags & BSF_IGNORECURRENTTASK)) win::detail::PostToProcessWindows(message, wParam, lParam);
    win::detail::ForwardBroadcast(message, wParam, lParam);
    return 1;
}

namespace win {

std::wstring RegisteredMessageName(UINT message) {
    auto& registered = Registered();
    std::lock_guard lock(registered.mutex);
    // Ids run without gaps: with two names registered, 0xC001 is the last known and 0xC002 gives
    // an empty string.
    if (message < kFirstId || message - kFirstId >= registered.names.size()) return {};
    return registered.names[message - kFirstId];
}

UINT FindRegisteredMessage(const wchar_t* name) {
    if (!name) return 0;
    auto& registered = Registered();
    std::lock_guard lock(registered.mutex);
    const auto found = registered.ids.find(Folded(name));
    return found == registered.ids.end() ? 0 : found->second;
}

}  // namespace win
