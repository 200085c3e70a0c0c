/*
 * Lets only well-formed gun files through to a device. Reading, copying and padding all go through
 * ReadGunFile, which parses the text, refuses it at the first event that breaks a rule, and fills
 * a short list up with pad events. RepairEvents is the lenient counterpart: it replaces bad events
 * where ReadGunFile refuses the whole document. Writing starts only after the source has passed,
 * so a refused source leaves the target untouched.
 */
#include "panels/ShootGunFile.h"

#include <algorithm>

#include "platform/win/AtomicFile.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"

namespace shootfile {
namespace {

// The empty text needs its own test, because all_of is true for an empty range. A sign or a space
// fails too, so "-5" is refused.
bool IsDecimalText(const Json::Value& value) {
    if (!value.isString())
        return false;
    const std::string text = value.asString();
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool InRange(const Json::Value& value, int largest) {
    return value.isInt() && value.asInt() >= 0 && value.asInt() <= largest;
}

// Expects a delay that IsWellFormedEvent has accepted, so a text is digits only and stoi cannot
// throw for lack of a number. The length limit comes first to keep stoi from overflowing: "99999"
// still converts and is then refused as too large, while "000010" is refused for its six
// characters.
bool DelayInRange(const Json::Value& delay) {
    if (delay.isString())
        return delay.asString().size() <= 5 && std::stoi(delay.asString()) <= kLongestDelay;
    return InRange(delay, kLongestDelay);
}

// Within what the mouse's four-byte step keeps, so that nothing it plays wraps.
bool IsGunEvent(const Json::Value& event) {
    // The form check has to come first: the lookups and range tests after it rely on an object
    // with integer fields and a usable delay.
    return IsWellFormedEvent(event) && InRange(event["Button"], kLargestDistance) && InRange(event["Type"], 255) &&
           DelayInRange(event["Delay"]);
}

Json::Value Event(const char* action, int button, int delay, int type) {
    Json::Value event(Json::objectValue);
    event["Action"] = action;
    event["Button"] = button;
    event["Delay"] = delay;
    event["Type"] = type;
    return event;
}

// The gun file of the text padded to its full length, or null when the text is none; *padded
// tells whether it was short.
Json::Value ReadGunFile(const std::string& text, bool* padded) {
    Json::Value document = CJsonFile::ParseJson(text);
    if (!document.isObject())
        return Json::Value();
    Json::Value& events = document["Events"];
    if (!events.isArray() || events.size() > static_cast<Json::ArrayIndex>(kMaxEvents) ||
        !std::all_of(events.begin(), events.end(), IsGunEvent))
        return Json::Value();
    *padded = events.size() < static_cast<Json::ArrayIndex>(kMaxEvents);
    // The events present have all passed by now, so this only appends. With 178 events, places 178
    // and 179 get pad events 4 and 5 of the last bullet.
    RepairEvents(events, kMaxEvents);
    return document;
}

}  // namespace

// Checks form, not range: a "Button" of 300 passes here and is refused by IsGunEvent. A missing
// member reads as null and fails its type test.
bool IsWellFormedEvent(const Json::Value& event) {
    if (!event.isObject())
        return false;
    const Json::Value& action = event["Action"];
    if (!action.isString() || (action.asString() != "down" && action.asString() != "up"))
        return false;
    const Json::Value& delay = event["Delay"];
    return event["Button"].isInt() && event["Type"].isInt() && (delay.isInt() || IsDecimalText(delay));
}

// The place within the bullet decides the event: index 8 gives 8 % 6 = 2, the first move event
// with delay 5.
Json::Value PadEvent(int index) {
    switch (index % kEventsPerBullet) {
    case 0: return Event("down", 1, 10, 1);
    case 1: return Event("up", 1, 0, 1);
    case 2: return Event("up", 0, 5, 4);
    case 3: return Event("up", 0, 100, 5);
    case 4: return Event("up", 0, 0, 4);
    default: return Event("up", 0, 0, 5);
    }
}

Json::Value ParseGunFile(const std::string& text) {
    bool padded = false;
    return ReadGunFile(text, &padded);
}

void RepairEvents(Json::Value& events, int length) {
    if (!events.isArray())
        events = Json::Value(Json::arrayValue);
    if (events.size() > static_cast<Json::ArrayIndex>(kMaxEvents))
        events.resize(static_cast<Json::ArrayIndex>(kMaxEvents));
    // Existing events past `length` are checked as well: length 12 with 20 events gives 20, and
    // length 200 gives 180. Indexing past the end below adds a null, which fails IsGunEvent and
    // becomes a pad event.
    const int count = std::min(std::max(length, static_cast<int>(events.size())), kMaxEvents);
    for (int i = 0; i < count; ++i) {
        Json::Value& event = events[static_cast<Json::ArrayIndex>(i)];
        if (!IsGunEvent(event))
            event = PadEvent(i);
    }
}

bool CopyGunFile(const CDuiString& from, const CDuiString& to) {
    const std::string bytes = CJsonFile::readjsonFile(from);
    bool padded = false;
    const Json::Value document = ReadGunFile(bytes, &padded);
    if (document.isNull())
        return false;
    // A full-length file is copied byte for byte, keeping its formatting; only a padded one is
    // written out anew from the document.
    return padded ? CJsonFile::WriteJson(to, document) == 0 : win::WriteFileAtomically(win::WideToUtf8(to.str()), bytes);
}

bool PadGunFile(const CDuiString& path) {
    bool padded = false;
    const Json::Value document = ReadGunFile(CJsonFile::readjsonFile(path), &padded);
    return !document.isNull() && (!padded || CJsonFile::WriteJson(path, document) == 0);
}

}  // namespace shootfile
