/*
 * Asks the desktop portal for a file over the session bus and turns its signal into a result and a
 * path. Choose works out the path the answer will come on, subscribes to it, builds the call,
 * sends it without blocking and then waits modally. Reply and Response run as bus callbacks during
 * that wait and write into one Outcome on Choose's stack, and a result set there ends the wait.
 * The subscription must come before the call, or a quick answer could be lost. The slots must be
 * released before Choose returns, because they point at that Outcome.
 */
#include "platform/dui/PortalFileChooser.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <optional>

#include "platform/dui/ModalWait.h"
#include "platform/win/Utf8.h"

namespace dui {
namespace {

// Serves as the destination of the call and as the sender in both signal matches, so a Response
// sent by another bus client does not match.
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";

// Shared between Choose and the callbacks through their data pointer. It must outlive every slot
// registered with it.
struct Outcome {
    std::string request;               // the path the answer is listened for on
    sd_bus_slot* moved = nullptr;      // the match for the path the portal named, when another
    // Empty while the answer is outstanding; setting it is what lets the wait in Choose finish.
    std::optional<ChooserResult> result;
    std::string path;
};

// Appends one dictionary entry, "filters", holding a list with a single filter: its description
// and its patterns. A negative r from one step makes the later ones do nothing, so the first error
// is what the caller gets.
int AppendFilters(sd_bus_message* m, const FileDialogFilter& filter) {
    int r = sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(m, "s", "filters");
    if (r >= 0) r = sd_bus_message_open_container(m, 'v', "a(sa(us))");
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(sa(us))");
    if (r >= 0) r = sd_bus_message_open_container(m, 'r', "sa(us)");
    if (r >= 0) r = sd_bus_message_append(m, "s", win::WideToUtf8(filter.description.str()).c_str());
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(us)");
    for (const std::string& pattern : CaseInsensitivePatterns(filter))
        if (r >= 0) r = sd_bus_message_append(m, "(us)", 0u, pattern.c_str());
    // Five containers are open here, closed from the inside out: the pattern array, the filter
    // struct, the filter array, the variant and the dictionary entry.
    for (int i = 0; i < 5 && r >= 0; ++i) r = sd_bus_message_close_container(m);
    return r;
}

// The folder the dialog opens in, and for a save the suggested name.
int AppendStart(sd_bus_message* m, ChooserKind kind, const std::string& start) {
    // Splits after the last slash: "/home/u/a.txt" gives the folder "/home/u/" and the name
    // "a.txt", while "/home/u/" gives an empty name. Without a slash there is no folder to pass,
    // so nothing is appended and 0 counts as success.
    const auto slash = start.rfind('/');
    if (slash == std::string::npos) return 0;
    const std::string folder = start.substr(0, slash + 1);
    const std::string name = start.substr(slash + 1);
    int r = sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(m, "s", "current_folder");
    if (r >= 0) r = sd_bus_message_open_container(m, 'v', "ay");
    // A byte string with its terminator, as the portal takes paths.
    if (r >= 0) r = sd_bus_message_append_array(m, 'y', folder.c_str(), folder.size() + 1);
    if (r >= 0) r = sd_bus_message_close_container(m);
    if (r >= 0) r = sd_bus_message_close_container(m);
    // The name is a dictionary entry of its own, so the folder's variant and entry have to be
    // closed before it.
    if (r >= 0 && kind == ChooserKind::Save && !name.empty())
        r = sd_bus_message_append(m, "{sv}", "current_name", "s", name.c_str());
    return r;
}

// The first of the chosen files, from the Response's results.
std::string FirstUri(sd_bus_message* m) {
    // Walks the a{sv} dictionary until the key "uris" turns up. The early returns leave containers
    // open, so the message cannot be read further as if from the top level. The text belongs to
    // the message and is copied into the returned string.
    if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return {};
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read(m, "s", &key) < 0) return {};
        if (std::string(key) == "uris" && sd_bus_message_enter_container(m, 'v', "as") >= 0) {
            const char* uri = nullptr;
            if (sd_bus_message_enter_container(m, 'a', "s") >= 0 && sd_bus_message_read(m, "s", &uri) > 0 && uri)
                return uri;
            return {};
        }
        // The value must be consumed before the entry can be left, and the entry must be left
        // before the loop can enter the next one.
        if (sd_bus_message_skip(m, "v") < 0) return {};
        sd_bus_message_exit_container(m);
    }
    return {};
}

}  // namespace

// Stands outside the unnamed namespace because PortalFileChooser names dui::PortalCallbacks as a
// friend; a struct inside it would be a different type.
struct PortalCallbacks {
    static int Response(sd_bus_message* m, void* data, sd_bus_error*) {
        auto& outcome = *static_cast<Outcome*>(data);
        // A response code that cannot be read is handled as ended otherwise, which leads to
        // Cancelled.
        uint32_t response = 2;
        if (sd_bus_message_read(m, "u", &response) < 0) response = 2;
        // 0 chosen, 1 cancelled by the user, 2 ended otherwise.
        outcome.path = response == 0 ? PathFromFileUri(FirstUri(m)) : std::string();
        // The path decides, not the code alone: a response of 0 whose results give no usable file
        // path also counts as Cancelled.
        outcome.result = outcome.path.empty() ? ChooserResult::Cancelled : ChooserResult::Chosen;
        return 0;
    }

    // Handles the return of the method call, not the user's choice. On success it leaves the
    // result unset, so the wait goes on until Response runs.
    static int Reply(sd_bus_message* m, void* data, sd_bus_error*) {
        auto& outcome = *static_cast<Outcome*>(data);
        if (sd_bus_message_is_method_error(m, nullptr)) {
            outcome.result = ChooserResult::Unavailable;
            return 0;
        }
        // An older portal may not take the token: its answer comes on the path it names.
        const char* handle = nullptr;
        // When the named path equals the expected one, the match made before the call already
        // covers it. Otherwise a second match is added with the same data, so either path fills
        // the same Outcome. If that match fails, no answer could be heard and the wait is ended as
        // Unavailable.
        if (sd_bus_message_read(m, "o", &handle) >= 0 && handle && outcome.request != handle &&
            sd_bus_match_signal(sd_bus_message_get_bus(m), &outcome.moved, kPortal, handle,
                                "org.freedesktop.portal.Request", "Response", &PortalCallbacks::Response, data) < 0)
            outcome.result = ChooserResult::Unavailable;
        return 0;
    }
};

PortalFileChooser::PortalFileChooser() : bus_(win::DesktopBus::Which::User) {}

ChooserResult PortalFileChooser::Choose(ChooserKind kind, HWND owner, const FileDialogFilter& filter,
                                        const std::string& start, std::string& path) {
    // Cleared first, so that an early return never leaves an old path with the caller.
    path.clear();
    if (!bus_.IsOpen()) return ChooserResult::Unavailable;
    sd_bus* bus = bus_.Bus();
    const char* unique = nullptr;
    // The leading ':' is checked because the next step skips one character.
    if (sd_bus_get_unique_name(bus, &unique) < 0 || !unique || *unique != ':') return ChooserResult::Unavailable;
    // The request's path: the caller's unique name without ':' and with '_' for '.', and our token.
    std::string sender = unique + 1;
    for (char& c : sender)
        if (c == '.') c = '_';
    // The counter gives each request of this object its own path, so a late answer to an earlier
    // dialog does not match. For ":1.42", process 1234 and the first request, the path ends in
    // "/request/1_42/sela1234_1".
    const std::string token = "sela" + std::to_string(getpid()) + "_" + std::to_string(++requests_);
    const std::string request = std::string(kPortalPath) + "/request/" + sender + "/" + token;

    Outcome outcome;
    outcome.request = request;
    sd_bus_slot* response = nullptr;
    if (sd_bus_match_signal(bus, &response, kPortal, request.c_str(), "org.freedesktop.portal.Request", "Response",
                            &PortalCallbacks::Response, &outcome) < 0)
        return ChooserResult::Unavailable;
    sd_bus_message* call = nullptr;
    int r = sd_bus_message_new_method_call(bus, &call, kPortal, kPortalPath, kChooser,
                                           kind == ChooserKind::Open ? "OpenFile" : "SaveFile");
    if (r >= 0) r = sd_bus_message_append(call, "ss", "", win::WideToUtf8(filter.description.str()).c_str());
    if (r >= 0) r = sd_bus_message_open_container(call, 'a', "{sv}");
    if (r >= 0) r = sd_bus_message_append(call, "{sv}", "handle_token", "s", token.c_str());
    // A D-Bus boolean is passed to sd-bus as an int, hence 1.
    if (r >= 0) r = sd_bus_message_append(call, "{sv}", "modal", "b", 1);
    if (r >= 0) r = AppendFilters(call, filter);
    if (r >= 0) r = AppendStart(call, kind, start);
    if (r >= 0) r = sd_bus_message_close_container(call);
    sd_bus_slot* reply = nullptr;
    // The call returns at once with the request; the user's answer may take as long as it takes.
    if (r >= 0) r = sd_bus_call_async(bus, &reply, call, &PortalCallbacks::Reply, &outcome, 0);
    // The bus holds its own reference to a queued message, so ours is dropped on success and
    // failure alike.
    sd_bus_message_unref(call);
    if (r < 0) {
        sd_bus_slot_unref(response);
        return ChooserResult::Unavailable;
    }
    bus_.Flush();
    // A closed bus ends the wait too, since no signal could arrive any more.
    WaitModally(owner, [&] { return outcome.result.has_value() || !bus_.IsOpen(); });
    // Releasing the slots removes the callbacks before outcome goes out of scope. The reply and
    // moved slots may still be null here, which sd_bus_slot_unref accepts.
    sd_bus_slot_unref(reply);
    sd_bus_slot_unref(response);
    sd_bus_slot_unref(outcome.moved);
    // The wait ended without an answer, for instance because the bus closed. This is reported as a
    // cancel, with path still empty.
    if (!outcome.result) return ChooserResult::Cancelled;
    path = outcome.path;
    return *outcome.result;
}

}  // namespace dui
