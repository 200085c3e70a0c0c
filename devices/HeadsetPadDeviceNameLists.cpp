// The name lists of the headset and the mouse pad.
#include <algorithm>

#include "devices/HeadsetPadDevice.h"
#include "profile/TextHelpers.h"

namespace {

// A text member of a list entry; entries that are no objects keep their row with an empty text.
CDuiString NameOf(const Json::Value& entry, const char* key) {
    const Json::Value text = entry.isObject() ? entry.get(key, "") : Json::Value("");
    return Utf8ToDuiString(text.isString() ? text.asString() : "");
}

// Row k of a per-device array of a light file; null when the file has none.
Json::Value NameListRow(const Json::Value& document, const char* key, unsigned k) {
    const Json::Value rows = document.isObject() ? document.get(key, Json::Value()) : Json::Value();
    return rows.isArray() && k < rows.size() ? rows[k] : Json::Value();
}

// Flags and numbers of other types (text, objects) read as 0 rather than stop the read.
int FlagOf(const Json::Value& entry, const char* key) {
    const Json::Value value = entry.isObject() ? entry.get(key, false) : Json::Value(false);
    return value.isBool() || value.isNumeric() ? (value.asBool() ? 1 : 0) : 0;
}

int NumberOf(const Json::Value& entry, const char* key) {
    const Json::Value value = entry.isObject() ? entry.get(key, 0) : Json::Value(0);
    return value.isInt() || value.isUInt() || value.isBool() ? value.asInt() : 0;
}

}  // namespace

void CHeadsetPadDevice::LoadNameLists() {
    const CDuiString userFolder = GetUserDataDir();
    const Json::Value macros = CJsonFile::ReadJson(userFolder + L"tavix_macro.config");
    macroNames_.clear();
    if (macros.isObject() && macros["MacroInfo"].isArray()) {
        for (const Json::Value& entry : macros["MacroInfo"])
            macroNames_.push_back(NameOf(entry, "MacroName"));
    }
    const unsigned k = static_cast<unsigned>(std::max(nameListIndex_, 0));
    const Json::Value lights = CJsonFile::ReadJson(GetDefaultDataDir() + L"default_light.json");
    const Json::Value modes = NameListRow(lights, "DefaultLightName", k);
    if (modes.isArray()) {
        lightModeNames_.clear();
        lightModeVisible_.clear();
        lightModeCodes_.clear();
        for (const Json::Value& entry : modes) {
            lightModeNames_.push_back(NameOf(entry, "LightName"));
            lightModeVisible_.push_back(FlagOf(entry, "visible"));
            lightModeCodes_.push_back(NumberOf(entry, "value"));
        }
    }
    const Json::Value areas = NameListRow(lights, "AreaLightName", k);
    if (areas.isArray()) {
        areaLightNames_.clear();
        for (const Json::Value& entry : areas)
            areaLightNames_.push_back(NameOf(entry, "LightName"));
    }
    const Json::Value custom = NameListRow(CJsonFile::ReadJson(userFolder + L"tavix_light.config"), "LightInfo", k);
    if (custom.isArray()) {
        customLightNames_.clear();
        for (const Json::Value& entry : custom)
            customLightNames_.push_back(NameOf(entry, "LightName"));
    }
}
