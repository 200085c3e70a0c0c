#include "profile/ListEntries.h"

#include <fstream>
#include <iterator>

#include "platform/win/AtomicFile.h"
#include "platform/win/Utf8.h"
#include "profile/FileNames.h"
#include "profile/JsonAccess.h"
#include "profile/TextHelpers.h"

namespace listentries {

Json::Value Usable(const Json::Value* list, const char* nameKey, const char* idKey, std::vector<int>* kept) {
    Json::Value usable(Json::arrayValue);
    for (int i = 0; i < jsonx::Size(list); ++i) {
        const Json::Value* entry = jsonx::Get(list, i);
        const Json::Value* name = jsonx::Get(entry, nameKey);
        const Json::Value* id = jsonx::Get(entry, idKey);
        if (name == nullptr || !name->isString() || id == nullptr || !id->isString() ||
            !IsTimeStampName(Utf8ToDuiString(id->asString())))
            continue;
        usable.append(*entry);
        if (kept != nullptr)
            kept->push_back(i);
    }
    return usable;
}

void KeepBackup(const CDuiString& path) {
    const std::string name = win::WideToUtf8(path.str());
    std::ifstream file(name, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!bytes.empty())
        win::WriteFileAtomically(name + ".bak", bytes);
}

}  // namespace listentries
