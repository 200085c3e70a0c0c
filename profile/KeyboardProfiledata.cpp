/*
 * Moves the keyboard's settings between the JSON document that CurrentDocument() returns and plain
 * records. Setters go through jsonx::Slot, which creates or replaces containers on the way;
 * getters go through jsonx::Find, which adds missing members but leaves wrong-typed ones alone.
 * Each setter and getter also leaves its value in a member field, yet the getters read the
 * document again and not that copy. The setters change the document in memory only.
 */
#include "profile/KeyboardProfiledata.h"

#include "profile/JsonAccess.h"

namespace {

struct StageKey {
    const char* key;
    uint16_t KeyboardSystemStages::*field;
};
// Reading and writing both walk this table, so a key cannot pair with different fields in the two
// directions. A new setting needs its row here, or it is neither read nor stored.
constexpr StageKey kStageKeys[] = {
    {"Repeat", &KeyboardSystemStages::Repeat},           {"RepeatDelay", &KeyboardSystemStages::RepeatDelay},
    {"Key6Flag", &KeyboardSystemStages::Key6Flag},       {"PollingRate", &KeyboardSystemStages::PollingRate},
    {"WFlag", &KeyboardSystemStages::WFlag},             {"WinFlag", &KeyboardSystemStages::WinFlag}};

Json::Value ZeroColor() {
    Json::Value value(Json::objectValue);
    for (const char* key : {"Red", "Green", "Blue", "Alpha"}) value[key] = 0;
    return value;
}

}  // namespace

CKeyboardProfiledata::CKeyboardProfiledata() = default;
CKeyboardProfiledata::~CKeyboardProfiledata() = default;

void CKeyboardProfiledata::SetSystemStages(const KeyboardSystemStages& stages) {
    systemStages_ = stages;
    Json::Value* object = jsonx::Slot(&CurrentDocument(), "SystemStages");
    // Only the keys of the table are overwritten; an object that is already there keeps its other
    // members.
    for (const StageKey& stage : kStageKeys) jsonx::Store(jsonx::Slot(object, stage.key), stages.*stage.field);
}

KeyboardSystemStages CKeyboardProfiledata::GetSystemStages() {
    KeyboardSystemStages stages;
    // IfPresent keeps a null document null; a direct lookup would turn it into an object.
    Json::Value* object = jsonx::Find(jsonx::IfPresent(CurrentDocument()), "SystemStages");
    if (!jsonx::IsNull(object)) {
        for (const StageKey& stage : kStageKeys) {
            stages.*stage.field = jsonx::WordOf(object, stage.key);
        }
    }
    systemStages_ = stages;
    return stages;
}

void CKeyboardProfiledata::SetCustomLightColors(const std::vector<KeyLightColor>& colors, int group) {
    customColors_ = colors;
    // Entries of the group beyond colors.size() stay as they are, and an empty vector leaves the
    // document untouched.
    for (size_t i = 0; i < colors.size(); ++i) {
        Json::Value* groups = jsonx::Slot(jsonx::Slot(&CurrentDocument(), "CustomLightMode"), "LightColorInfo");
        Json::Value* entry = jsonx::Slot(jsonx::Slot(groups, group), static_cast<int>(i));
        jsonx::Store(jsonx::Slot(entry, "Red"), colors[i].Red);
        jsonx::Store(jsonx::Slot(entry, "Green"), colors[i].Green);
        jsonx::Store(jsonx::Slot(entry, "Blue"), colors[i].Blue);
        jsonx::Store(jsonx::Slot(entry, "Alpha"), colors[i].Alpha);
    }
}

std::vector<KeyLightColor> CKeyboardProfiledata::GetCustomLightColors(int group, int count) {
    std::vector<KeyLightColor> colors;
    Json::Value* groups = jsonx::Find(jsonx::Find(&CurrentDocument(), "CustomLightMode"), "LightColorInfo");
    Json::Value* entries = jsonx::Find(groups, group);
    for (int i = 0; i < count; ++i) {
        // The result has one colour for each index below count, whatever the document holds. With
        // a missing group and a count of 3, the first pass turns the null group into an array with
        // one zero colour and the next two passes add theirs. An entry of another type, such as a
        // number, is not null, so it reads as zeros and is not overwritten.
        Json::Value* entry = jsonx::IsNull(entries) ? nullptr : jsonx::Find(entries, i);
        if (jsonx::IsNull(entry)) {
            // A missing group or entry is written back as zeros.
            jsonx::Store(jsonx::Find(entries, i), ZeroColor());
            colors.push_back(KeyLightColor{});
        } else {
            colors.push_back({jsonx::ByteOf(entry, "Red"), jsonx::ByteOf(entry, "Green"), jsonx::ByteOf(entry, "Blue"),
                              jsonx::ByteOf(entry, "Alpha")});
        }
    }
    customColors_ = colors;
    return colors;
}

void CKeyboardProfiledata::SetCustomLightGroupIndex(int index) {
    customGroupIndex_ = index;
    jsonx::Store(jsonx::Slot(jsonx::Slot(&CurrentDocument(), "CustomLightMode"), "CustomLightModeGroupIndex"), index);
}

int CKeyboardProfiledata::GetCustomLightGroupIndex() {
    Json::Value* index = jsonx::Find(jsonx::Find(&CurrentDocument(), "CustomLightMode"), "CustomLightModeGroupIndex");
    // A missing index reads as 0, but the lookup has added it to the document as null, not as 0.
    customGroupIndex_ = jsonx::IsNull(index) ? 0 : jsonx::ToInt(index);
    return customGroupIndex_;
}
