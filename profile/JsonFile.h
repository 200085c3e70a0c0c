#pragma once
// Whole-file JSON reads and writes; every JSON file of the program goes through here.
#include <functional>
#include <json/value.h>
#include <string>

#include "platform/dui/DuiString.h"

class CJsonFile {
public:
    // The local time as "%d_%02d_%02d_%02d_%02d_%02d_%03d" (year ... millisecond).
    static std::string MakeTimeStampName();
    // The same, but never the name of a file folder/<name><extension> that exists: when it is
    // taken (two names in one millisecond, a clock stepped back) the next free millisecond is used.
    static std::string MakeTimeStampName(const CDuiString& folder, const CDuiString& extension);
    // The same, also passing over the names the caller reports as taken.
    static std::string MakeTimeStampName(const CDuiString& folder, const CDuiString& extension,
                                         const std::function<bool(const std::string&)>& taken);

    // The file's bytes up to the first zero byte; empty when it cannot be read whole or is no
    // regular file (win::ReadWholeFile).
    static std::string readjsonFile(const CDuiString& path);
    // The parsed file (comments kept), or null when it is missing, empty or not valid JSON.
    static Json::Value ReadJson(const CDuiString& path);
    // Parses a text with the same reader settings as ReadJson; null when it is not valid JSON.
    static Json::Value ParseJson(const std::string& text);
    // Styled text (indent 3, right margin 74) and one further line end, written to a temporary
    // file that replaces the target. 0 when written, -1 when not (the target is then untouched).
    static int WriteJson(const CDuiString& path, const Json::Value& value);
    // The styled text WriteJson writes, without the further line end.
    static std::string StyledText(const Json::Value& value);
    // The file name without folder and extension ("b" for "/a/b.mac").
    static CDuiString GetFileTitle(const CDuiString& path);
};
