/*
 * Filters a stored list down to the entries that can name a file, and keeps a copy of a list's
 * file before it is replaced. The list is read through jsonx::Get, so it stays unchanged.
 */
#include "profile/ListEntries.h"

#include "platform/win/FileAside.h"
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
        // The type tests must come before asString, which throws for an array or object.
        if (name == nullptr || !name->isString() || id == nullptr || !id->isString() ||
            !IsTimeStampName(Utf8ToDuiString(id->asString())))
            continue;
        usable.append(*entry);
        // Indexes are appended without clearing `kept`. If entries 0 and 2 of three are usable, it
        // gains 0 and 2 while the result holds them at 0 and 1.
        if (kept != nullptr)
            kept->push_back(i);
    }
    return usable;
}

void KeepBackup(const CDuiString& path) { win::KeepFileAside(win::WideToUtf8(path.str()), ".bak", win::Aside::Copy); }

}  // namespace listentries
