/*
 * Turns the music-light record into JSON and back under the same keys on both sides. Names are
 * numbered from 1 but colours from 0, so the first style is kept under "nStyleName1", "nStyleR0",
 * "nStyleG0" and "nStyleB0". A change to the numbering in one function must be made in the other
 * too.
 */
#include "shell/windows/AudioLightInfo.h"

#include <string>

#include "profile/JsonAccess.h"
#include "profile/TextHelpers.h"

namespace {

std::string Key(const char* prefix, int number) { return prefix + std::to_string(number); }

}  // namespace

AudioLightInfo ReadAudioLightInfo(const Json::Value& audioDocument) {
    AudioLightInfo info;
    // JsonCpp looks up members only in an object or a null value, so other types are turned away
    // before isMember is asked.
    if (!audioDocument.isObject() || !audioDocument.isMember("AudioLightInfo"))
        return info;
    // Lookups insert what they look for: read a copy.
    Json::Value record = audioDocument["AudioLightInfo"];
    if (record.isNull())
        return info;
    info.style = jsonx::ByteOf(&record, "nAudioStyle");
    for (int i = 0; i < AudioLightInfo::kStyles; ++i) {
        const Json::Value* name = jsonx::Find(&record, Key("nStyleName", i + 1).c_str());
        if (name != nullptr && name->isString())
            info.names[i] = Utf8ToDuiString(name->asString());
        info.colours[i].red = jsonx::ByteOf(&record, Key("nStyleR", i).c_str());
        info.colours[i].green = jsonx::ByteOf(&record, Key("nStyleG", i).c_str());
        info.colours[i].blue = jsonx::ByteOf(&record, Key("nStyleB", i).c_str());
    }
    return info;
}

Json::Value AudioLightInfoJson(const AudioLightInfo& info) {
    Json::Value record(Json::objectValue);
    record["nAudioStyle"] = info.style;
    for (int i = 0; i < AudioLightInfo::kStyles; ++i) {
        record[Key("nStyleName", i + 1)] = WideToUtf8(info.names[i].GetData());
        record[Key("nStyleR", i)] = info.colours[i].red;
        record[Key("nStyleG", i)] = info.colours[i].green;
        record[Key("nStyleB", i)] = info.colours[i].blue;
    }
    return record;
}
