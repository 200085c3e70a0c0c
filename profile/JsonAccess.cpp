/*
 * Reaches into JSON of unknown shape without failing on a wrong type. Find, Get and Slot return
 * pointers and accept a null parent, so lookups can be chained and tested once at the end, where
 * the converters turn null into 0, false or empty text. They differ in what they change: Get
 * nothing, Find fills gaps with nulls, and Slot also replaces a parent of the wrong type.
 */
#include "profile/JsonAccess.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace jsonx {
namespace {

bool InIntRange(double value) { return value >= INT_MIN && value <= INT_MAX; }

}  // namespace

// A missing key is inserted as null, and a null parent becomes an object, because the non-const
// operator[] does so. Use Get where the document must not change.
Json::Value* Find(Json::Value* parent, const char* key) {
    if (!parent || !(parent->isNull() || parent->isObject())) return nullptr;
    return &(*parent)[key];
}

// An index past the end lengthens the array: asking for 5 in an empty one makes its size 6.
Json::Value* Find(Json::Value* parent, int index) {
    if (!parent || index < 0 || !(parent->isNull() || parent->isArray())) return nullptr;
    return &(*parent)[static_cast<Json::ArrayIndex>(index)];
}

const Json::Value* Get(const Json::Value* parent, const char* key) {
    return parent && parent->isObject() ? parent->find(key, key + std::strlen(key)) : nullptr;
}

const Json::Value* Get(const Json::Value* parent, int index) {
    return parent && parent->isArray() && index >= 0 && static_cast<Json::ArrayIndex>(index) < parent->size()
               ? &(*parent)[static_cast<Json::ArrayIndex>(index)]
               : nullptr;
}

// Meant for writing: a parent holding, say, a string loses it to an empty object so that the key
// can exist.
Json::Value* Slot(Json::Value* parent, const char* key) {
    if (!parent) return nullptr;
    if (!parent->isNull() && !parent->isObject()) *parent = Json::Value(Json::objectValue);
    return &(*parent)[key];
}

Json::Value* Slot(Json::Value* parent, int index) {
    if (!parent || index < 0) return nullptr;
    if (!parent->isNull() && !parent->isArray()) *parent = Json::Value(Json::arrayValue);
    return &(*parent)[static_cast<Json::ArrayIndex>(index)];
}

void Store(Json::Value* slot, Json::Value value) {
    if (slot) *slot = std::move(value);
}

bool IsNull(const Json::Value* value) { return !value || value->isNull(); }

int ToInt(const Json::Value* value) {
    if (!value) return 0;
    switch (value->type()) {
    case Json::intValue:
    case Json::uintValue:
        // An unsigned value above the int range, such as 4294967295, gives 0; asInt would throw.
        return value->isInt() ? value->asInt() : 0;
    case Json::realValue: {
        // Truncated before the range check: 3.9 gives 3, and 2147483647.5 still fits as
        // 2147483647.
        const double real = std::trunc(value->asDouble());
        return std::isfinite(real) && InIntRange(real) ? static_cast<int>(real) : 0;
    }
    case Json::booleanValue:
        return value->asBool() ? 1 : 0;
    default:
        return 0;
    }
}

bool ToFlag(const Json::Value* value) {
    if (!value) return false;
    switch (value->type()) {
    case Json::booleanValue:
        return value->asBool();
    case Json::intValue:
    case Json::uintValue:
        return value->isInt() && value->asInt() != 0;
    case Json::realValue: {
        const double real = value->asDouble();
        // Not truncated, so 0.5 is true here although ToInt makes it 0.
        return std::isfinite(real) && InIntRange(real) && real != 0;
    }
    default:
        return false;
    }
}

std::string ToText(const Json::Value* value) {
    // asString throws for arrays and objects; null gives empty text, and numbers and booleans
    // their text form.
    if (!value || value->isArray() || value->isObject()) return {};
    return value->asString();
}

int Size(const Json::Value* value) {
    return value && value->isArray() ? static_cast<int>(value->size()) : 0;
}

// Keeps the low eight bits: 300 becomes 44 and -1 becomes 255.
uint8_t ByteOf(Json::Value* object, const char* key) { return static_cast<uint8_t>(ToInt(Find(object, key))); }

uint16_t WordOf(Json::Value* object, const char* key) { return static_cast<uint16_t>(ToInt(Find(object, key))); }

// Put before Find, it stops a null document from being turned into an object by a mere read.
Json::Value* IfPresent(Json::Value& value) { return value.isNull() ? nullptr : &value; }

}  // namespace jsonx
