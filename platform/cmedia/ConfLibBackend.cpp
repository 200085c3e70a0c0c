/*
 * Answers the library's calls for one fixed pair of devices. PropertyControl first matches the
 * device to a flow, then sends the name one of three ways: the constant feature text, the stored
 * ints, or the card's mixer. Stored ints are read from memory, and each write rewrites the JSON
 * file before it counts as done. ConfLibInit must succeed and CreateDeviceList must follow it
 * before device or property calls work.
 */
#include "platform/cmedia/ConfLibBackend.h"

#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <sstream>
#include <set>
#include <algorithm>

#include "platform/cmedia/PropertyText.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/FileRead.h"
#include "platform/win/Folders.h"
#include "platform/win/Utf8.h"

namespace cmedia {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = -1;
constexpr uint16_t kHeadsetVendorId = 0x0C76;
constexpr uint16_t kHeadsetProductId = 0x1630;
constexpr const char* kStoreFileName = "ConfLib.json";
constexpr const char* kFlowKeys[2] = {"render", "capture"};
// Indexed by flow, with the members in the order Word0, Type, Word2, State. Types 1 and 2 with
// state 1 are values FindConfDevices accepts for render and capture.
constexpr ConfLibDeviceInfo kDevices[2] = {{0, 1, 0, 1}, {0, 2, 1, 1}};
// The voice changer is on the capture device; field 0 is the feature word the program reads.
constexpr const wchar_t* kSupportFeature[2] = {L"0,0,0,0,0,0,0", L"131072,0,0,0,0,0,0"};

// Decides which properties are kept in the file: a name missing here is neither loaded, given a
// start value nor stored. Every flow other than render gets the capture set, so callers check the
// flow first.
const std::set<std::wstring>& StoredNames(int flow) {
    static const std::set<std::wstring> render = {
        L"Enable_EQ_GFX", L"EQ_Slider1", L"EQ_Slider2", L"EQ_Slider3", L"EQ_Slider4", L"EQ_Slider5",
        L"EQ_Slider6", L"EQ_Slider7", L"EQ_Slider8", L"EQ_Slider9", L"EQ_Slider10", L"Enable_RFX_GFX",
        L"RFX_ENVIRONMENT", L"RFX_ROOMSIZE", L"VirtualSurroundEffectControl"};
    static const std::set<std::wstring> capture = {
        L"Enable_MAGICVOICE", L"MagicVoice_Selection", L"Enable_MICECHO", L"Enable_ENC_LFX"};
    return flow == kConfFlowRender ? render : capture;
}

// The one stored property without a start value: the program writes it but never reads it.
constexpr const wchar_t* kEchoSwitch = L"Enable_MICECHO";

// All four words must match, so the caller has to pass back the info it was given. A default-built
// info has Type 0, matches neither device and gives -1.
int FlowOf(const ConfLibDeviceInfo& device) {
    for (int flow = 0; flow < 2; ++flow) {
        const ConfLibDeviceInfo& known = kDevices[flow];
        if (device.Word0 == known.Word0 && device.Type == known.Type && device.Word2 == known.Word2 &&
            device.State == known.State)
            return flow;
    }
    return -1;
}

// Copies the bytes because the caller's buffer may be of another type, such as wchar_t; it must
// hold at least sizeof(int) bytes.
int IntValue(const void* value) {
    int number;
    std::memcpy(&number, value, sizeof number);
    return number;
}

float FloatValue(const void* value) {
    float number;
    std::memcpy(&number, value, sizeof number);
    return number;
}

struct MixerProperty {
    const wchar_t* name;
    MixerSide side;
    enum Kind { Decibels, Scalar, Mute, MaxDecibels, MinDecibels, StepDecibels } kind;
};

constexpr MixerProperty kMixerProperties[] = {
    {L"VolumeControl", MixerSide::Microphone, MixerProperty::Decibels},
    {L"VolumeScalarControl", MixerSide::Microphone, MixerProperty::Scalar},
    {L"MuteControl", MixerSide::Microphone, MixerProperty::Mute},
    {L"GetMaxVol", MixerSide::Microphone, MixerProperty::MaxDecibels},
    {L"GetMinVol", MixerSide::Microphone, MixerProperty::MinDecibels},
    {L"GetVolStep", MixerSide::Microphone, MixerProperty::StepDecibels},
    {L"AAVolumeControl", MixerSide::Monitor, MixerProperty::Decibels},
    {L"AAVolumeScalarControl", MixerSide::Monitor, MixerProperty::Scalar},
    {L"AAMuteControl", MixerSide::Monitor, MixerProperty::Mute},
    {L"GetAAMaxVol", MixerSide::Monitor, MixerProperty::MaxDecibels},
    {L"GetAAMinVol", MixerSide::Monitor, MixerProperty::MinDecibels},
    {L"GetAAVolStep", MixerSide::Monitor, MixerProperty::StepDecibels},
};

// The result points into the constant table, so it stays valid for the life of the process.
const MixerProperty* FindMixerProperty(const std::wstring& name) {
    for (const MixerProperty& property : kMixerProperties)
        if (name == property.name) return &property;
    return nullptr;
}

// The store's whole document; an empty object when the file is missing, is no regular file or
// does not parse as an object.
Json::Value ReadStore(const std::string& path) {
    std::string bytes;
    if (win::ReadWholeFile(path, &bytes) != win::FileRead::Read) return Json::Value(Json::objectValue);
    std::istringstream text(bytes);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!Json::parseFromStream(builder, text, &root, &errors) || !root.isObject()) return Json::Value(Json::objectValue);
    return root;
}

}  // namespace

ConfLibBackend::ConfLibBackend(std::unique_ptr<MixerControls> mixer, std::string storePath, std::string deviceKey)
    : mixer_(std::move(mixer)), storePath_(std::move(storePath)), deviceKey_(std::move(deviceKey)) {
    // Loading before CreateDeviceList lets the start values fill only the gaps and leave saved
    // values alone.
    LoadStore();
}

// A backend built without a mixer fails here. As listed_ then stays false, PropertyControl returns
// before mixer_ could be dereferenced.
int ConfLibBackend::ConfLibInit() {
    initialised_ = mixer_ != nullptr;
    return initialised_ ? kOk : kFailed;
}

// Succeeds even if the start values could not be saved; the properties concerned then fail to read
// until they are written.
int ConfLibBackend::CreateDeviceList() {
    if (!initialised_) return kFailed;
    listed_ = true;
    StoreStartValues();
    return kOk;
}

int ConfLibBackend::GetDeviceCount(int flow, unsigned* count) {
    if (!listed_ || count == nullptr || (flow != kConfFlowRender && flow != kConfFlowCapture)) return kFailed;
    *count = 1;
    return kOk;
}

int ConfLibBackend::GetDeviceById(int flow, unsigned index, ConfLibDeviceInfo* out) {
    // Only index 0 exists, in line with the count of 1 reported for both flows.
    if (!listed_ || out == nullptr || index != 0 || (flow != kConfFlowRender && flow != kConfFlowCapture))
        return kFailed;
    *out = kDevices[flow];
    return kOk;
}

int ConfLibBackend::PropertyControl(ConfLibDeviceInfo device, const wchar_t* name, void** value, void** extra,
                                    int op) {
    const int flow = FlowOf(device);
    if (!listed_ || flow < 0 || name == nullptr || value == nullptr || *value == nullptr) return kFailed;
    if (op != kConfPropertyRead && op != kConfPropertyWrite) return kFailed;
    const std::wstring property(name);
    if (property == L"GetSupportFeature") {
        if (op != kConfPropertyRead) return kFailed;
        WritePropertyText(*value, kSupportFeature[flow]);
        return kOk;
    }
    // Stored names are tried before the mixer, and per flow: "EQ_Slider1" on the capture device is
    // not in that set, goes on to the mixer lookup and fails there.
    if (StoredNames(flow).count(property)) return StoredProperty(flow, property, *value, op);
    if (flow != kConfFlowCapture) return kFailed;
    // Without an extra block the call addresses all channels; with one, its first int is read, so
    // the block must hold at least one int.
    const int channel = extra != nullptr && *extra != nullptr ? IntValue(*extra) : -1;
    return MixerProperty(property, *value, channel, op);
}

int ConfLibBackend::MixerProperty(const std::wstring& name, void* value, int channel, int op) {
    // The member function of the same name hides the struct, so the type needs cmedia:: here. The
    // case labels do not, because a name before :: is never looked up as a function.
    const cmedia::MixerProperty* property = FindMixerProperty(name);
    if (property == nullptr || channel < -1 || channel > 1 || !mixer_->Has(property->side)) return kFailed;
    const MixerSide side = property->side;
    bool ok = false;
    if (op == kConfPropertyRead) {
        float number = 0.0f;
        float minimum = 0.0f, maximum = 0.0f, step = 0.0f;
        bool muted = false;
        switch (property->kind) {
        case MixerProperty::Decibels: ok = mixer_->GetDecibels(side, channel, number); break;
        case MixerProperty::Scalar: ok = mixer_->GetScalar(side, channel, number); break;
        // Returns on its own because the answer is "1" or "0", not the float text produced after
        // the switch. Mute takes no channel, though an out-of-range one has already been refused.
        case MixerProperty::Mute:
            if (!mixer_->GetMuted(side, muted)) return kFailed;
            WritePropertyText(value, muted ? L"1" : L"0");
            return kOk;
        case MixerProperty::MaxDecibels:
        case MixerProperty::MinDecibels:
        case MixerProperty::StepDecibels:
            // One mixer call yields all three limits, and the property's kind picks which of them
            // becomes the answer.
            ok = mixer_->GetDecibelRange(side, minimum, maximum, step);
            number = property->kind == MixerProperty::MaxDecibels   ? maximum
                     : property->kind == MixerProperty::MinDecibels ? minimum
                                                                    : step;
            break;
        }
        if (!ok) return kFailed;
        WritePropertyText(value, PropertyFloatText(number));
        return kOk;
    }
    switch (property->kind) {
    case MixerProperty::Decibels: {
        const float decibels = FloatValue(value);
        // NaN and infinity are refused before they reach the mixer. Finite decibels are passed on
        // unclamped.
        ok = std::isfinite(decibels) && mixer_->SetDecibels(side, channel, decibels);
        break;
    }
    case MixerProperty::Scalar: {
        const float scalar = FloatValue(value);
        // The finite check comes first because clamp would let NaN through. Finite values are
        // pulled into range, so 1.5 is set as 1.0 and -0.2 as 0.0.
        ok = std::isfinite(scalar) && mixer_->SetScalar(side, channel, std::clamp(scalar, 0.0f, 1.0f));
        break;
    }
    case MixerProperty::Mute: ok = mixer_->SetMuted(side, IntValue(value) != 0); break;
    // The maximum, minimum and step are read-only, so writing them fails.
    default: ok = false; break;
    }
    return ok ? kOk : kFailed;
}

int ConfLibBackend::StoredProperty(int flow, const std::wstring& name, void* value, int op) {
    std::map<std::wstring, int>& values = stored_[flow];
    if (op == kConfPropertyRead) {
        const auto found = values.find(name);
        if (found == values.end()) return kFailed;
        WritePropertyText(value, std::to_wstring(found->second));
        return kOk;
    }
    // SaveStore writes out stored_, so the new value has to be in the map before the save. If that
    // fails, the old state returns: with 3 stored and 5 written, reads answer 3 again, and a name
    // that had no value loses its entry.
    const auto previous = values.find(name);
    const bool had = previous != values.end();
    const int old = had ? previous->second : 0;
    values[name] = IntValue(value);
    if (SaveStore()) return kOk;
    if (had)
        values[name] = old;
    else
        values.erase(name);
    return kFailed;
}

void ConfLibBackend::LoadStore() {
    const Json::Value root = ReadStore(storePath_);
    const Json::Value& device = root[deviceKey_];
    // Looking up an absent key in a const Json::Value gives null and adds nothing, so a new file
    // or an unknown device ends here with both maps empty.
    if (!device.isObject()) return;
    for (int flow = 0; flow < 2; ++flow) {
        const Json::Value& values = device[kFlowKeys[flow]];
        if (!values.isObject()) continue;
        for (const std::string& key : values.getMemberNames()) {
            const std::wstring name = win::Utf8ToWide(key);
            // Unknown names and values that are not ints are skipped. As SaveStore builds this
            // device's entry from stored_ alone, they also vanish from the file at the next save.
            if (StoredNames(flow).count(name) && values[key].isInt()) stored_[flow][name] = values[key].asInt();
        }
    }
}

// The program's start writes its default, 0, to each property it cannot read, and each write is a
// save: given here, a fresh account's defaults are one save. A value only held in memory would
// read as saved, so when the save fails none is kept.
void ConfLibBackend::StoreStartValues() {
    // Both flows are copied before anything is added, because one save covers both and a failure
    // has to undo both.
    const std::map<std::wstring, int> saved[2] = {stored_[0], stored_[1]};
    bool added = false;
    // emplace leaves an existing value as it is and reports whether it inserted. It stands left of
    // the || so that it runs for every name; the other way round, the first insertion would skip
    // the rest.
    for (int flow = 0; flow < 2; ++flow)
        for (const std::wstring& name : StoredNames(flow))
            if (name != kEchoSwitch) added = stored_[flow].emplace(name, 0).second || added;
    if (added && !SaveStore())
        for (int flow = 0; flow < 2; ++flow) stored_[flow] = saved[flow];
}

bool ConfLibBackend::SaveStore() const {
    // Other devices' entries are kept; a file that no longer parses is replaced.
    Json::Value root = ReadStore(storePath_);
    // Built afresh from stored_, so this device's old entry is replaced whole and not merged.
    Json::Value device(Json::objectValue);
    for (int flow = 0; flow < 2; ++flow) {
        Json::Value values(Json::objectValue);
        for (const auto& [name, number] : stored_[flow]) values[win::WideToUtf8(name)] = number;
        device[kFlowKeys[flow]] = values;
    }
    root[deviceKey_] = device;
    Json::StyledWriter writer;
    return win::WriteFileAtomically(storePath_, writer.write(root));
}

std::unique_ptr<ConfLibrary> StartHeadsetBackend() {
    // The card is looked for first, so no folder is created when it is absent.
    std::unique_ptr<MixerControls> mixer = OpenUsbCardMixer(kHeadsetVendorId, kHeadsetProductId);
    if (!mixer) return nullptr;
    const std::string folder = win::LocalAppDataFolder() + "/" + win::kProductName;
    // The parent comes first because the product folder lies inside it.
    win::EnsureFolder(win::LocalAppDataFolder());
    win::EnsureFolder(folder);
    char key[16];
    // The ids become "0c76:1630": nine characters and the terminator, within the 16 of key.
    std::snprintf(key, sizeof key, "%04x:%04x", kHeadsetVendorId, kHeadsetProductId);
    return std::make_unique<ConfLibBackend>(std::move(mixer), folder + "/" + kStoreFileName, key);
}

}  // namespace cmedia
