#include "fuzz/JsonVariants.h"

#include <json/json.h>
#include <set>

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

// The document-order numbers of the first place of each name below `value`, named `path`.
void FirstOfEachName(const Json::Value& value, const std::string& path, int& place, std::set<std::string>& names,
                     std::vector<int>& places) {
    if (names.insert(path).second)
        places.push_back(place);
    ++place;
    if (value.isArray()) {
        for (Json::ArrayIndex i = 0; i < value.size(); ++i)
            FirstOfEachName(value[i], path + (i == 0 ? "[0]" : "[n]"), place, names, places);
    } else if (value.isObject()) {
        for (auto member = value.begin(); member != value.end(); ++member)
            FirstOfEachName(*member, path + "." + member.name(), place, names, places);
    }
}

}  // namespace

std::vector<std::string> JsonVariants(const std::string& text) {
    const Json::Value document = CJsonFile::ParseJson(text);
    if (document.isNull())
        return {};
    std::vector<std::string> variants;
    std::set<std::string> names;
    std::vector<int> places;
    int counted = 0;
    FirstOfEachName(document, "", counted, names, places);
    if (places.size() > static_cast<std::size_t>(kVariedPlaces))
        places.resize(static_cast<std::size_t>(kVariedPlaces));
    const std::vector<Json::Value> replacements = Replacements();
    for (const int place : places) {
        for (const Json::Value& replacement : replacements) {
            Json::Value varied = document;
            int countdown = place;
            *ValueAt(varied, countdown) = replacement;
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
