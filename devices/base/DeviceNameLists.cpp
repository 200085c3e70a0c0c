// The name lists every device kind reads from its macro index and light files.
#include <algorithm>

#include "devices/base/ZelvaronUSBDevice.h"
#include "profile/JsonAccess.h"
#include "profile/TextHelpers.h"

namespace {

// A text member of a list entry; entries that are no objects keep their row with an empty text.
CDuiString NameOf(const Json::Value& entry, const char* key) {
    const Json::Value text = entry.isObject() ? entry.get(key, "") : Json::Value("");
    return Utf8ToDuiString(text.isString() ? text.asString() : "");
}

// A member of a list entry, null when the entry is no object.
Json::Value MemberOf(const Json::Value& entry, const char* key) {
    return entry.isObject() ? entry.get(key, Json::Value()) : Json::Value();
}

// Row k of a per-device array of a light file; null when the file has none.
Json::Value NameListRow(const Json::Value& document, const char* key, unsigned k) {
    const Json::Value rows = document.get(key, Json::Value());
    return rows.isArray() && k < rows.size() ? rows[k] : Json::Value();
}

}  // namespace

void CZelvaronUSBDevice::ReadNameListFiles(const wchar_t* macroIndexFile) {
    const CDuiString userFolder = GetUserDataDir();
    const Json::Value macros = CJsonFile::ReadJson(userFolder + macroIndexFile);
    macroNames_.clear();
    if (macros.isObject() && macros.isMember("MacroInfo") && macros["MacroInfo"].isArray()) {
        for (const Json::Value& entry : macros["MacroInfo"])
            macroNames_.push_back(NameOf(entry, "MacroName"));
    }
    const unsigned k = static_cast<unsigned>(std::max(nameListIndex_, 0));
    const Json::Value lights = CJsonFile::ReadJson(GetDefaultDataDir() + L"default_light.json");
    if (lights.isObject()) {
        const Json::Value modes = NameListRow(lights, "DefaultLightName", k);
        if (modes.isArray()) {
            lightModeNames_.clear();
            lightModeVisible_.clear();
            lightModeCodes_.clear();
            for (const Json::Value& entry : modes) {
                lightModeNames_.push_back(NameOf(entry, "LightName"));
                const Json::Value visible = MemberOf(entry, "visible");
                const Json::Value code = MemberOf(entry, "value");
                lightModeVisible_.push_back(jsonx::ToFlag(&visible) ? 1 : 0);
                lightModeCodes_.push_back(jsonx::ToInt(&code));
            }
        }
        const Json::Value areas = NameListRow(lights, "AreaLightName", k);
        if (areas.isArray()) {
            areaLightNames_.clear();
            for (const Json::Value& entry : areas)
                areaLightNames_.push_back(NameOf(entry, "LightName"));
        }
    }
    const Json::Value config = CJsonFile::ReadJson(userFolder + L"tavix_light.config");
    if (config.isObject()) {
        const Json::Value custom = NameListRow(config, "LightInfo", k);
        if (custom.isArray()) {
            customLightNames_.clear();
            for (const Json::Value& entry : custom)
                customLightNames_.push_back(NameOf(entry, "LightName"));
        }
    }
}
