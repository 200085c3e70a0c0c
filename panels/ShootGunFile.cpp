#include "panels/ShootGunFile.h"

#include <algorithm>

#include "platform/win/AtomicFile.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"

namespace shootfile {
namespace {

bool IsDecimalText(const Json::Value& value) {
    if (!value.isString())
        return false;
    const std::string text = value.asString();
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool IsWellFormedEvent(const Json::Value& event) {
    if (!event.isObject())
        return false;
    const Json::Value& action = event["Action"];
    if (!action.isString() || (action.asString() != "down" && action.asString() != "up"))
        return false;
    const Json::Value& delay = event["Delay"];
    return event["Button"].isInt() && event["Type"].isInt() && (delay.isInt() || IsDecimalText(delay));
}

Json::Value ParseGunFile(const std::string& text) {
    const Json::Value document = CJsonFile::ParseJson(text);
    if (!document.isObject())
        return Json::Value();
    const Json::Value& events = document["Events"];
    if (!events.isArray() || events.size() > static_cast<Json::ArrayIndex>(kMaxEvents) ||
        !std::all_of(events.begin(), events.end(), IsWellFormedEvent))
        return Json::Value();
    return document;
}

bool CopyGunFile(const CDuiString& from, const CDuiString& to) {
    const std::string bytes = CJsonFile::readjsonFile(from);
    if (ParseGunFile(bytes).isNull())
        return false;
    return win::WriteFileAtomically(win::WideToUtf8(to.str()), bytes);
}

}  // namespace shootfile
