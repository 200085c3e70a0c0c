#pragma once
// Access to profile documents that a hand-edited or corrupted file cannot crash. Lookups insert
// as the JSON library's operator[] does (a missing member or element is added as null, a null
// container becomes an object or array), so a later save writes the keys that were looked for.
// Where a container has another type, or an index is negative, the library would throw: these
// give nullptr instead, and a value of the wrong type reads as a missing one.
#include <cstdint>
#include <json/value.h>
#include <string>

namespace jsonx {

// Reads: nullptr for a wrong-typed container, a negative index or a nullptr parent.
Json::Value* Find(Json::Value* parent, const char* key);
Json::Value* Find(Json::Value* parent, int index);

// Reads that insert nothing, for documents that stay as read: nullptr for a missing member or
// element, a wrong-typed container, a negative index or a nullptr parent.
const Json::Value* Get(const Json::Value* parent, const char* key);
const Json::Value* Get(const Json::Value* parent, int index);

// Writes: a container of the wrong type is replaced by an empty one of the right type;
// nullptr only for a negative index or a nullptr parent.
Json::Value* Slot(Json::Value* parent, const char* key);
Json::Value* Slot(Json::Value* parent, int index);
void Store(Json::Value* slot, Json::Value value);

bool IsNull(const Json::Value* value);
// The library's integer conversion; text, arrays, objects and numbers outside 32 bits give 0.
int ToInt(const Json::Value* value);
// The library's boolean conversion; the same values give false.
bool ToFlag(const Json::Value* value);
// The library's text conversion (a number gives its decimal text); arrays and objects give "".
std::string ToText(const Json::Value* value);
// Element count of an array; 0 for anything else.
int Size(const Json::Value* value);

// Record fields keep the low 8 or 16 bits of the member's integer conversion.
uint8_t ByteOf(Json::Value* object, const char* key);
uint16_t WordOf(Json::Value* object, const char* key);
// nullptr for a null value, so that lookups through it insert nothing.
Json::Value* IfPresent(Json::Value& value);

}  // namespace jsonx
