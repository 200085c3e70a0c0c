#include "fuzz/JsonVariants.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "profile/JsonFile.h"

namespace fuzz {
namespace {

bool everyVariant = false;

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

// FNV-1a: the same picks for the same input on every build, so that a kept input replays as found.
std::uint64_t Hash(const std::vector<std::string>& parts) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::string& part : parts) {
        for (const char byte : part) {
            hash ^= static_cast<unsigned char>(byte);
            hash *= 1099511628211ull;
        }
        hash = (hash ^ 0xFF) * 1099511628211ull;   // between parts
    }
    return hash;
}

// SplitMix64's step: picks spread over the variants however alike the inputs' hashes are.
std::uint64_t Mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// The numbers, among `total`, of the variants the input runs.
std::vector<std::size_t> Picked(const std::vector<std::string>& parts, std::size_t total) {
    std::vector<std::size_t> picked;
    if (everyVariant || total <= kVariantsPerInput) {
        for (std::size_t i = 0; i < total; ++i) picked.push_back(i);
        return picked;
    }
    std::uint64_t state = Hash(parts);
    while (picked.size() < kVariantsPerInput) {
        state = Mix(state);
        const std::size_t index = static_cast<std::size_t>(state % total);
        if (std::find(picked.begin(), picked.end(), index) == picked.end()) picked.push_back(index);
    }
    return picked;
}

}  // namespace

JsonVariants::JsonVariants(const std::string& text) : document_(CJsonFile::ParseJson(text)) {
    if (document_.isNull())
        return;
    std::set<std::string> names;
    int counted = 0;
    FirstOfEachName(document_, "", counted, names, places_);
    if (places_.size() > static_cast<std::size_t>(kVariedPlaces))
        places_.resize(static_cast<std::size_t>(kVariedPlaces));
    replacements_ = Replacements();
}

std::size_t JsonVariants::Count() const { return places_.size() * replacements_.size(); }

std::string JsonVariants::Variant(std::size_t index) const {
    Json::Value varied = document_;
    int countdown = places_[index / replacements_.size()];
    *ValueAt(varied, countdown) = replacements_[index % replacements_.size()];
    return CJsonFile::StyledText(varied);
}

void RunEveryVariant() { everyVariant = true; }

void ForEachVariant(const std::vector<std::string>& parts, const std::function<void(const std::vector<std::string>&)>& run) {
    run(parts);
    const std::vector<JsonVariants> variants(parts.begin(), parts.end());
    std::size_t total = 0;
    for (const JsonVariants& part : variants) total += part.Count();
    for (std::size_t index : Picked(parts, total)) {
        std::size_t part = 0;
        while (index >= variants[part].Count()) index -= variants[part++].Count();
        std::vector<std::string> varied = parts;
        varied[part] = variants[part].Variant(index);
        run(varied);
    }
}

}  // namespace fuzz
