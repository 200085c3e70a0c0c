#pragma once
// The four music-light styles (a name and a colour each) and the selected one, as the style
// window edits them and "AudioFile.json" keeps them under "Device" / "AudioLightInfo".
#include <cstdint>
#include <json/value.h>

#include "platform/dui/DuiString.h"

struct AudioLightInfo {
    struct Rgb {
        uint8_t red = 0;
        uint8_t green = 0;
        uint8_t blue = 0;
        friend bool operator==(const Rgb&, const Rgb&) = default;
    };
    static constexpr int kStyles = 4;

    uint8_t style = 0;
    CDuiString names[kStyles];
    Rgb colours[kStyles];

    friend bool operator==(const AudioLightInfo&, const AudioLightInfo&) = default;
};

// The record held by the audio document (the file's "Device" member): its "AudioLightInfo"
// keys, each of the wrong type or missing read as 0 or an empty name; a null document or a null
// "AudioLightInfo" gives the default record.
AudioLightInfo ReadAudioLightInfo(const Json::Value& audioDocument);
// The "AudioLightInfo" object of a record: integers for the style and colours, UTF-8 names.
Json::Value AudioLightInfoJson(const AudioLightInfo& info);
