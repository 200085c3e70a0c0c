/*
 * Reads and writes the headset's audio settings, equaliser bands and preset names in the document
 * held by the base class. Changes stay in memory until one of the base class's saves writes them,
 * so a profile has to be loaded first and saved afterwards. Band tables are arrays of rows, each
 * row an array of objects with a "value"; built-in and custom presets use the same helpers on
 * separate tables.
 */
#include "profile/Hs6533Profiledata.h"

#include <algorithm>

#include "profile/JsonAccess.h"
#include "profile/TextHelpers.h"

namespace {

// Pairs a JSON key with its struct member, so that reading and writing walk the same table and
// cannot disagree on a key. A new setting needs a member and a row here.
struct StageKey {
    const char* key;
    int32_t HeadsetSystemSetStages::*field;
};
constexpr StageKey kStageKeys[] = {{"MagicEnable", &HeadsetSystemSetStages::MagicEnable},
                                   {"MagicType", &HeadsetSystemSetStages::MagicType},
                                   {"EqType", &HeadsetSystemSetStages::EqType},
                                   {"CustomEqSeletIndex", &HeadsetSystemSetStages::CustomEqSeletIndex},
                                   {"MicInSelect", &HeadsetSystemSetStages::MicInSelect},
                                   {"MicInValue", &HeadsetSystemSetStages::MicInValue},
                                   {"MicMoniterSelect", &HeadsetSystemSetStages::MicMoniterSelect},
                                   {"MicMoniterValue", &HeadsetSystemSetStages::MicMoniterValue}};

// Row of "EQHzValueInfo" for a built-in preset; anything outside 1-12 falls back to row 1.
int PresetRow(int preset) { return preset >= 1 && preset <= 12 ? preset : 1; }

// Writes the smaller of ten and the number of values: three values replace bands 0 to 2 and leave
// the rest alone. For a negative row Slot gives null, and Store then does nothing.
void WriteBands(Json::Value& document, const char* key, int row, const std::vector<int>& values) {
    const int count = std::min<int>(CHs6533Profiledata::kEqBandCount, static_cast<int>(values.size()));
    for (int b = 0; b < count; ++b) {
        Json::Value* bands = jsonx::Slot(jsonx::Slot(&document, key), row);
        jsonx::Store(jsonx::Slot(jsonx::Slot(bands, b), "value"), values[b]);
    }
}

// A missing table or row gets band 0 written as 0 (which creates the row) and reads as zeros.
std::vector<int> ReadBands(Json::Value* table, int row) {
    std::vector<int> values;
    for (int b = 0; b < CHs6533Profiledata::kEqBandCount; ++b) {
        // Looked up again for each band, because the store below creates the row: after band 0 the
        // row exists, and bands 1 to 9 take the other branch and read as 0.
        Json::Value* bands = jsonx::IsNull(table) ? nullptr : jsonx::Find(table, row);
        if (jsonx::IsNull(bands)) {
            // If the table has the wrong type, Find gives null and nothing is stored; all ten
            // bands then come from this branch as 0.
            jsonx::Store(jsonx::Find(jsonx::Find(jsonx::Find(table, row), b), "value"), 0);
            values.push_back(0);
        } else {
            values.push_back(jsonx::ToInt(jsonx::Find(jsonx::Find(bands, b), "value")));
        }
    }
    return values;
}

}  // namespace

CHs6533Profiledata::CHs6533Profiledata() = default;
CHs6533Profiledata::~CHs6533Profiledata() = default;

// Stores key by key into the existing object, so other members of "SystemSetStages" are kept.
void CHs6533Profiledata::SetSystemSetStages(const HeadsetSystemSetStages& stages) {
    Json::Value* object = jsonx::Slot(&CurrentDocument(), "SystemSetStages");
    for (const StageKey& stage : kStageKeys) jsonx::Store(jsonx::Slot(object, stage.key), stages.*stage.field);
    systemSetStages_ = stages;
}

// Without the object every setting is 0; a single missing or non-numeric setting is 0 as well.
HeadsetSystemSetStages CHs6533Profiledata::GetSystemSetStages() {
    HeadsetSystemSetStages stages;
    Json::Value* object = jsonx::Find(jsonx::IfPresent(CurrentDocument()), "SystemSetStages");
    if (!jsonx::IsNull(object)) {
        for (const StageKey& stage : kStageKeys) stages.*stage.field = jsonx::ToInt(jsonx::Find(object, stage.key));
    }
    systemSetStages_ = stages;
    return stages;
}

// Presets outside 1 to 12 share row 1, so writing preset 0 overwrites the bands of preset 1.
// Preset 13 is turned away first, or it would land there too.
void CHs6533Profiledata::SetEqBandValues(int preset, const std::vector<int>& values) {
    if (preset == kCustomEqPreset) return;
    WriteBands(CurrentDocument(), "EQHzValueInfo", PresetRow(preset), values);
}

// Can change the document although it reads: a missing row is created in memory and goes into the
// file with the next save.
std::vector<int> CHs6533Profiledata::GetEqBandValues(int preset) {
    if (preset == kCustomEqPreset) return {};
    return ReadBands(jsonx::Find(&CurrentDocument(), "EQHzValueInfo"), PresetRow(preset));
}

// Builds a new list, so names missing from the argument disappear; a name's position is its index.
void CHs6533Profiledata::SetCustomEqNames(const std::vector<CDuiString>& names) {
    Json::Value list;  // stays null without names, which reads back as an empty list
    for (const CDuiString& name : names) {
        Json::Value entry(Json::objectValue);
        entry["Name"] = WideToUtf8(name);
        list.append(entry);
    }
    jsonx::Store(jsonx::Slot(&CurrentDocument(), "CustomEQNameInfo"), std::move(list));
}

std::vector<CDuiString> CHs6533Profiledata::GetCustomEqNames() {
    std::vector<CDuiString> names;
    Json::Value* list = jsonx::Find(&CurrentDocument(), "CustomEQNameInfo");
    for (int i = 0; i < jsonx::Size(list); ++i) {
        // An entry without a readable name still adds an empty one, which keeps later names at
        // their index.
        names.push_back(Utf8ToDuiString(jsonx::ToText(jsonx::Find(jsonx::Find(list, i), "Name"))));
    }
    return names;
}

void CHs6533Profiledata::SetCustomEqBandValues(int index, const std::vector<int>& values) {
    WriteBands(CurrentDocument(), "CustomEQHzValueInfo", index, values);
}

// A negative index returns ten zeros before the table is touched.
std::vector<int> CHs6533Profiledata::GetCustomEqBandValues(int index) {
    if (index < 0) return std::vector<int>(kEqBandCount, 0);
    return ReadBands(jsonx::Find(&CurrentDocument(), "CustomEQHzValueInfo"), index);
}

// Uses Get because Find would lengthen the array to reach the index and so create the row being
// asked about. A null row counts as absent.
bool CHs6533Profiledata::HasCustomEqBandValues(int index) {
    const Json::Value* table = jsonx::Get(&CurrentDocument(), "CustomEQHzValueInfo");
    return index >= 0 && index < jsonx::Size(table) && !jsonx::IsNull(jsonx::Get(table, index));
}
