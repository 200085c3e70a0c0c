/*
 * Plays the library from values a test sets beforehand and logs the property calls it receives. A
 * property call is recorded first, then checked against the failing names, and only then answered
 * from the feature texts or the value map. Writes change that map, so a later read sees them. No
 * order of calls is enforced: devices and properties answer without ConfLibInit or
 * CreateDeviceList.
 */
#include "platform/cmedia/FakeConfLibrary.h"

#include <cstring>

#include "platform/cmedia/PropertyText.h"

namespace cmedia {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = -1;
// Enough of an extra block for the channel and the surround block's three ints.
constexpr std::size_t kExtraInts = 3;

}  // namespace

int FakeConfLibrary::ConfLibInit() {
    // Counted whatever the result, so Initialised() is true even after a start scripted to fail.
    ++initCalls_;
    return initResult_;
}

int FakeConfLibrary::CreateDeviceList() {
    ++listCalls_;
    return kOk;
}

int FakeConfLibrary::GetDeviceCount(int flow, unsigned* count) {
    if (count == nullptr || (flow != kConfFlowRender && flow != kConfFlowCapture)) return kFailed;
    *count = static_cast<unsigned>(devices_[flow].size());
    return kOk;
}

int FakeConfLibrary::GetDeviceById(int flow, unsigned index, ConfLibDeviceInfo* out) {
    if (out == nullptr || (flow != kConfFlowRender && flow != kConfFlowCapture) || index >= devices_[flow].size())
        return kFailed;
    *out = devices_[flow][index];
    return kOk;
}

void FakeConfLibrary::FailProperty(const std::wstring& name, bool fail) {
    if (fail)
        failing_.insert(name);
    else
        failing_.erase(name);
}

int FakeConfLibrary::PropertyControl(ConfLibDeviceInfo device, const wchar_t* name, void** value, void** extra,
                                     int op) {
    if (name == nullptr || value == nullptr || *value == nullptr) return kFailed;
    Call call{device, name, op, 0, 0.0f, {}};
    // The type of a written value is unknown here, so the same bytes are logged both ways: a
    // written 1.0f shows as floatValue 1.0 and intValue 1065353216.
    if (op == kConfPropertyWrite) {
        std::memcpy(&call.intValue, *value, sizeof call.intValue);
        std::memcpy(&call.floatValue, *value, sizeof call.floatValue);
    }
    // Three ints are copied whatever the property, so a block passed to the fake must be at least
    // that long.
    if (extra != nullptr && *extra != nullptr) {
        call.extra.resize(kExtraInts);
        std::memcpy(call.extra.data(), *extra, kExtraInts * sizeof(int));
    }
    // Logged before the failure checks, so tests also see calls that fail; those refused above for
    // null arguments are not logged.
    calls_.push_back(call);
    if (failing_.count(call.name)) return kFailed;
    if (call.name == L"GetSupportFeature") {
        // Feature texts depend on the device's type, whereas the other properties are looked up by
        // name alone and so are shared by all devices.
        const auto feature = features_.find(device.Type);
        if (op != kConfPropertyRead || feature == features_.end()) return kFailed;
        WritePropertyText(*value, feature->second);
        return kOk;
    }
    if (op == kConfPropertyRead) {
        const auto found = values_.find(call.name);
        if (found == values_.end()) return kFailed;
        WritePropertyText(*value, found->second);
        return kOk;
    }
    if (op != kConfPropertyWrite) return kFailed;
    // Names marked as float keep the float's text; others keep the int's, so an unmarked 1.0f
    // would read back as "1065353216".
    if (floats_.count(call.name)) {
        values_[call.name] = PropertyFloatText(call.floatValue);
    } else {
        values_[call.name] = std::to_wstring(call.intValue);
    }
    return kOk;
}

std::optional<std::wstring> FakeConfLibrary::Property(const std::wstring& name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

// Returns copies in call order, including writes that failed, which stay valid after ClearCalls.
std::vector<FakeConfLibrary::Call> FakeConfLibrary::Writes() const {
    std::vector<Call> writes;
    for (const Call& call : calls_)
        if (call.op == kConfPropertyWrite) writes.push_back(call);
    return writes;
}

}  // namespace cmedia
