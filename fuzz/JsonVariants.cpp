#include "fuzz/JsonVariants.h"

#include <json/json.h>

#include "profile/JsonFile.h"

namespace fuzz {
namespace {

// One of each type, and text of the forms the program's names take.
std::vector<Json::Value> Replacements() {
    Json::Value array(Json::arrayValue);
    array.append(5);
    Json::Value object(Json::objectValue);
    object["Guid"] = 5;
    return {Json::Value(),
            Json::Value(-1),
            Json::Value(Json::UInt(4294967295u)),
            Json::Value(Json::Int64(-9007199254740993LL)),
            Json::Value(1e300),
            Json::Value(2.5),
            Json::Value(""),
            Json::Value("2026_01_02_03_04_05_100"),
            Json::Value("../outside"),
            Json::Value(true),
            array,
            object};
}

// The value at `place` in document order (the document is place 0), or nullptr when it has fewer.
Json::Value* ValueAt(Json::Value& value, int& place) {
    if (place-- == 0)
        return &value;
    if (value.isArray() || value.isObject())
        for (Json::Value& child : value)
            if (Json::Value* found = ValueAt(child, place))
                return found;
    return nullptr;
}

}  // namespace

std::vector<std::string> JsonVariants(const std::string& text) {
    const Json::Value document = CJsonFile::ParseJson(text);
    if (document.isNull())
        return {};
    std::vector<std::string> variants;
    const std::vector<Json::Value> replacements = Replacements();
    for (int place = 0; place < kVariedPlaces; ++place) {
        for (const Json::Value& replacement : replacements) {
            Json::Value varied = document;
            int countdown = place;
            Json::Value* value = ValueAt(varied, countdown);
            if (value == nullptr)
                return variants;
            *value = replacement;
            variants.push_back(CJsonFile::StyledText(varied));
        }
    }
    return variants;
}

void ForEachVariant(const std::vector<std::string>& parts, const std::function<void(const std::vector<std::string>&)>& run) {
    run(parts);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (const std::string& variant : JsonVariants(parts[i])) {
            std::vector<std::string> varied = parts;
            varied[i] = variant;
            run(varied);
        }
    }
}

}  // namespace fuzz
