/*
 * Holds one device's element of a profile file in memory, gives typed access to it and merges it
 * back into the file. A load fills currentDocument_ or otherDocument_, and the getters and setters
 * then work on that copy. Setters change memory alone; a save rereads the file and replaces one
 * element of "Device", so the other elements in the file survive. The device index and default
 * path have to be set before a load, and the light record and light configuration have to be in
 * place before GetCustomLightEffect is asked.
 */
#include "profile/BasicProfiledata.h"

#include "platform/win/FileAside.h"
#include "platform/win/FileRead.h"
#include "platform/win/Utf8.h"
#include "profile/FileNames.h"
#include "profile/JsonAccess.h"
#include "profile/TextHelpers.h"

namespace {

// Gives exactly 0 or 1 whether the file holds a boolean or a number: a stored 5 becomes 1 here,
// where ByteOf would return 5.
uint8_t FlagOf(Json::Value* object, const char* key) { return jsonx::ToFlag(jsonx::Find(object, key)) ? 1 : 0; }

// A profile's file is named after its id: a path without a name (".Json", the id of a list that
// could not be read) is no profile's, and nothing is written there.
bool NamesAProfile(const CDuiString& path) { return !CJsonFile::GetFileTitle(path).IsEmpty(); }

// The position in "KeyList" is the key id, so an entry without usable numbers still gets a record,
// decoded from 0. Skipping it would shift the ids of the keys behind it.
std::vector<KeyAssignRecord> ReadKeyList(Json::Value& document) {
    std::vector<KeyAssignRecord> records;
    Json::Value* keys = jsonx::Find(jsonx::IfPresent(document), "KeyList");
    for (int i = 0; i < jsonx::Size(keys); ++i) {
        Json::Value* entry = jsonx::Find(keys, i);
        const auto keyId = static_cast<uint16_t>(i);
        records.push_back({DecodeAssignment(jsonx::ToInt(jsonx::Find(entry, "Assignment")), keyId),
                           DecodeAssignment(jsonx::ToInt(jsonx::Find(entry, "DefaultAssignment")), keyId)});
    }
    return records;
}

// Touches only "Assignment" of the entries it has records for. "DefaultAssignment" and entries
// beyond the end of the records stay as they are, and an empty vector changes nothing.
void WriteKeyList(Json::Value& document, const std::vector<KeyAssignRecord>& records) {
    for (size_t i = 0; i < records.size(); ++i) {
        Json::Value* entry = jsonx::Slot(jsonx::Slot(&document, "KeyList"), static_cast<int>(i));
        jsonx::Store(jsonx::Slot(entry, "Assignment"), EncodeAssignment(records[i].Current));
    }
}

}  // namespace

CBasicProfiledata::CBasicProfiledata() = default;
CBasicProfiledata::~CBasicProfiledata() = default;

// SaveProfile writes to this path. LoadProfile takes its own path and does not set this one, so a
// caller that wants to save where it loaded has to set it too.
void CBasicProfiledata::SetProfilePath(const CDuiString& path) {
    if (!path.IsEmpty()) profilePath_ = path;
}

CDuiString CBasicProfiledata::GetProfilePath() const { return profilePath_; }

void CBasicProfiledata::SetDefaultProfilePath(const CDuiString& path) {
    if (!path.IsEmpty()) defaultProfilePath_ = path;
}

void CBasicProfiledata::SetLightConfigPath(const CDuiString& path) { lightConfigPath_ = path; }

CDuiString CBasicProfiledata::GetLightConfigPath() const { return lightConfigPath_; }

// Loads and saves both use the index current at the time of the call; changing it between them
// stores the loaded document as another device's element.
void CBasicProfiledata::SetDeviceIndex(int index) {
    if (index >= 0) deviceIndex_ = index;
}

void CBasicProfiledata::SetLightConfigRow(int row) {
    if (row >= 0) lightConfigRow_ = row;
}

void CBasicProfiledata::SetBuiltInLightModeCount(int count) {
    if (count >= 0) builtInLightModeCount_ = count;
}

// The caller gets a copy: edits to the returned value do not reach currentDocument_ or a later
// SaveProfile.
Json::Value CBasicProfiledata::LoadProfile(const CDuiString& path) {
    currentDocument_ = LoadDeviceDocument(path, currentRoot_);
    return currentDocument_;
}

Json::Value CBasicProfiledata::LoadOtherProfile(const CDuiString& path) {
    otherDocument_ = LoadDeviceDocument(path, otherRoot_);
    return otherDocument_;
}

// Looks up the device's element and, failing that, seeds it from the default profile. With index 2
// and a missing file, "Device" becomes [null, null, defaults] and is written at once if the path
// names a profile.
Json::Value CBasicProfiledata::LoadDeviceDocument(const CDuiString& path, KeptRoot& kept) {
    Json::Value file = ReadProfileFile(path);
    Json::Value* element = jsonx::Find(jsonx::Find(&file, "Device"), deviceIndex_);
    // An element of the wrong type, such as a string, counts as missing too and is replaced below.
    Json::Value document = element && element->isObject() ? *element : Json::Value();
    if (document.isNull()) {
        Json::Value defaults = jsonFile_.ReadJson(defaultProfilePath_);
        Json::Value* seed = jsonx::Find(jsonx::Find(&defaults, "Device"), deviceIndex_);
        if (seed && seed->isObject()) document = *seed;
        jsonx::Store(jsonx::Slot(jsonx::Slot(&file, "Device"), deviceIndex_), document);
        if (NamesAProfile(path)) jsonFile_.WriteJson(path, file);
    }
    // Done after the element is stored, when file is an object even if nothing could be read.
    Keep(kept, path, file);
    return document;
}

// The parsed file, or null when it is missing or unusable. A file with content that is not a
// JSON object, or whose "Device" is not an array, is about to be replaced: it is first moved
// aside to <path>.bak so that nothing the user had is lost.
Json::Value CBasicProfiledata::ReadProfileFile(const CDuiString& path) const {
    const std::string name = win::WideToUtf8(path.str());
    std::string bytes;
    const win::FileRead read = win::ReadWholeFile(name, &bytes);
    // An absent or empty file has no content worth keeping, so this returns before the move aside.
    // Callers treat null as an empty root.
    if (read == win::FileRead::Missing || (read == win::FileRead::Read && bytes.empty())) return Json::Value();
    // As readjsonFile reads it: up to the first zero byte.
    Json::Value file = jsonFile_.ParseJson(read == win::FileRead::Read ? std::string(bytes.c_str()) : std::string());
    // The object test has to come first, because isMember may only be asked of an object or null.
    const bool usable =
        file.isObject() && (!file.isMember("Device") || file["Device"].isNull() || file["Device"].isArray());
    // Also what is no regular file (a folder, a FIFO, a link out): moved aside, it leaves the
    // place to the profile written next.
    if (!usable) win::KeepFileAside(name, ".bak", win::Aside::Move);
    // An object whose "Device" has the wrong type is still returned although the file was moved,
    // so its other root members go into the rewritten file.
    return file.isObject() ? file : Json::Value();
}

// "Device" is dropped because a save puts its own element there; keeping it would bring back old
// elements of other devices.
void CBasicProfiledata::Keep(KeptRoot& kept, const CDuiString& path, const Json::Value& file) {
    kept.path = path;
    kept.members = file.isObject() ? file : Json::Value(Json::objectValue);
    kept.members.removeMember("Device");
}

// Null means the path was not the last one loaded into either document, so a save there has no
// root members to fall back on. The current document's entry wins when both have the same path.
CBasicProfiledata::KeptRoot* CBasicProfiledata::KeptRootFor(const CDuiString& path) {
    if (currentRoot_.path == path) return &currentRoot_;
    if (otherRoot_.path == path) return &otherRoot_;
    return nullptr;
}

bool CBasicProfiledata::SaveProfile() { return SaveDocument(currentDocument_, profilePath_); }

// Merges into what is on disk now, not into what was loaded, so elements written since then by
// others are kept.
bool CBasicProfiledata::SaveDocument(const Json::Value& document, const CDuiString& path) {
    if (!NamesAProfile(path)) return false;
    Json::Value file = ReadProfileFile(path);
    KeptRoot* kept = KeptRootFor(path);
    // Nothing could be read: the remembered root members become the new root, and "Device" is
    // rebuilt with this element, preceded by nulls for lower indexes.
    if (file.isNull() && kept) file = kept->members;
    jsonx::Store(jsonx::Slot(jsonx::Slot(&file, "Device"), deviceIndex_), document);
    // Refreshed before the write, so the members just read are remembered even when writing fails.
    if (kept) Keep(*kept, path, file);
    return jsonFile_.WriteJson(path, file) == 0;
}

bool CBasicProfiledata::SaveOtherProfile(const CDuiString& path) { return SaveDocument(otherDocument_, path); }

// No reread and no merge: whatever the file held is replaced, and the remembered root members are
// not updated.
bool CBasicProfiledata::WriteDocument(const Json::Value& document, const CDuiString& path) {
    return NamesAProfile(path) && jsonFile_.WriteJson(path, document) == 0;
}

// Also sets lightRecord_, whose SelectItem picks the effect in GetCustomLightEffect. Without
// "LightInfo" that record goes back to its defaults instead of keeping the previous profile's
// values.
LightInfoRecord CBasicProfiledata::GetLightInfo() {
    LightInfoRecord record;
    // IfPresent keeps a null document null; Find alone would turn it into an object.
    Json::Value* info = jsonx::Find(jsonx::IfPresent(currentDocument_), "LightInfo");
    if (!jsonx::IsNull(info)) {
        record.SelectItem = jsonx::ByteOf(info, "SelectItem");
        record.Light = jsonx::ByteOf(info, "Light");
        record.Speed = jsonx::ByteOf(info, "Speed");
        record.Fx = jsonx::ByteOf(info, "Fx");
        record.MultiColor = FlagOf(info, "MultiColor");
        record.Red = jsonx::ByteOf(info, "Red");
        record.Green = jsonx::ByteOf(info, "Green");
        record.Blue = jsonx::ByteOf(info, "Blue");
        record.ZZCCLedMode = jsonx::ByteOf(info, "ZZCCLedMode");
        record.CustomGroup = jsonx::ByteOf(info, "CustomGroup");
        record.OldLedmode = jsonx::ByteOf(info, "OldLedmode");
    }
    lightRecord_ = record;
    return record;
}

// Replaces the whole "LightInfo" member, so keys not listed here are dropped from it.
void CBasicProfiledata::SetLightInfo(const LightInfoRecord& record) {
    lightRecord_ = record;
    Json::Value info(Json::objectValue);
    info["SelectItem"] = record.SelectItem;
    info["Light"] = record.Light;
    info["Speed"] = record.Speed;
    info["Fx"] = record.Fx;
    info["MultiColor"] = record.MultiColor;
    info["Red"] = record.Red;
    info["Green"] = record.Green;
    info["Blue"] = record.Blue;
    info["ZZCCLedMode"] = record.ZZCCLedMode;
    info["CustomGroup"] = record.CustomGroup;
    info["OldLedmode"] = record.OldLedmode;
    jsonx::Store(jsonx::Slot(&currentDocument_, "LightInfo"), std::move(info));
}

AudioLightRecord CBasicProfiledata::GetAudioLightInfo() {
    AudioLightRecord record;
    Json::Value* info = jsonx::Find(jsonx::IfPresent(currentDocument_), "AudioLightInfo");
    // Defaults apply only when the whole member is missing; if it exists, a missing key reads as
    // 0.
    if (!jsonx::IsNull(info)) {
        record.AudioMode = jsonx::ByteOf(info, "AudioMode");
        record.BkColorR = jsonx::ByteOf(info, "BkColorR");
        record.BkColorG = jsonx::ByteOf(info, "BkColorG");
        record.BkColorB = jsonx::ByteOf(info, "BkColorB");
        record.FgColorR = jsonx::ByteOf(info, "FgColorR");
        record.FgColorG = jsonx::ByteOf(info, "FgColorG");
        record.FgColorB = jsonx::ByteOf(info, "FgColorB");
        record.SevenColorFlags = FlagOf(info, "7ColorFlags");
        record.ColorTypeFlags = FlagOf(info, "ColorTypeFlags");
    }
    audioLightRecord_ = record;
    return record;
}

void CBasicProfiledata::SetAudioLightInfo(const AudioLightRecord& record) {
    audioLightRecord_ = record;
    Json::Value info(Json::objectValue);
    info["AudioMode"] = record.AudioMode;
    info["BkColorR"] = record.BkColorR;
    info["BkColorG"] = record.BkColorG;
    info["BkColorB"] = record.BkColorB;
    info["FgColorR"] = record.FgColorR;
    info["FgColorG"] = record.FgColorG;
    info["FgColorB"] = record.FgColorB;
    info["7ColorFlags"] = record.SevenColorFlags;
    info["ColorTypeFlags"] = record.ColorTypeFlags;
    jsonx::Store(jsonx::Slot(&currentDocument_, "AudioLightInfo"), std::move(info));
}

std::vector<LightInfoRecord> CBasicProfiledata::GetLightList() {
    std::vector<LightInfoRecord> list;
    Json::Value* lights = jsonx::Find(jsonx::IfPresent(currentDocument_), "LightList");
    if (!jsonx::IsNull(lights)) {
        const int count = jsonx::Size(lights);
        // Sized first, so that the parser has count records to fill.
        list.resize(count);
        ParseLightList(*lights, list, count);
    }
    lightList_ = list;
    return list;
}

// Remembers the folder with its trailing slash, so a file name can be appended directly:
// "a/b/c.json" gives "a/b/". A path without a slash leaves it empty, and then no custom effect is
// read.
Json::Value CBasicProfiledata::LoadLightConfig(const CDuiString& path) {
    lightConfigDocument_ = jsonFile_.ReadJson(path);
    const int slash = path.ReverseFind(L'/');
    lightConfigFolder_ = slash < 0 ? CDuiString() : path.Left(slash + 1);
    return lightConfigDocument_;
}

// Custom effects are numbered after the device's built-in light modes; their files lie beside
// the light configuration, in the device's user data folder.
std::vector<LedEffectStep> CBasicProfiledata::GetCustomLightEffect() {
    std::vector<LedEffectStep> steps;
    // With 10 built-in modes, item 9 is built in and item 12 is custom entry 2. The comparison
    // also keeps the index below from being negative.
    if (!lightConfigDocument_.isNull() && lightRecord_.SelectItem >= builtInLightModeCount_) {
        Json::Value* row = jsonx::Find(jsonx::Find(&lightConfigDocument_, "LightInfo"), lightConfigRow_);
        Json::Value* entry = jsonx::Find(row, lightRecord_.SelectItem - builtInLightModeCount_);
        const CDuiString guid = Utf8ToDuiString(jsonx::ToText(jsonx::Find(entry, "Guid")));
        // The Guid comes from a file and becomes part of a path, so it is checked before it is
        // joined to the folder.
        if (IsCustomEffectName(guid) && !lightConfigFolder_.IsEmpty()) {
            Json::Value effect = jsonFile_.ReadJson(lightConfigFolder_ + guid + L".light");
            Json::Value* list = jsonx::Find(jsonx::IfPresent(effect), "LEDEffectList");
            // Find cannot return null here: a nonzero Size means list is an array, and i stays
            // below its length.
            for (int i = 0; i < jsonx::Size(list); ++i) steps.push_back(ParseLedEffectStep(*jsonx::Find(list, i)));
        }
    }
    effectSteps_ = steps;
    return steps;
}

std::vector<KeyAssignRecord> CBasicProfiledata::GetKeyList() {
    keyList_ = ReadKeyList(currentDocument_);
    return keyList_;
}

// Changes the document in memory; SaveProfile has to follow for the file to change.
void CBasicProfiledata::SetKeyList(const std::vector<KeyAssignRecord>& records) {
    keyList_ = records;
    WriteKeyList(currentDocument_, records);
}

std::vector<KeyAssignRecord> CBasicProfiledata::GetOtherKeyList() {
    otherKeyList_ = ReadKeyList(otherDocument_);
    return otherKeyList_;
}

// Works on the document of the last LoadOtherProfile, so that must come first; SaveOtherProfile
// then writes it to the path it is given.
void CBasicProfiledata::SetOtherKeyList(const std::vector<KeyAssignRecord>& records) {
    otherKeyList_ = records;
    WriteKeyList(otherDocument_, records);
}
