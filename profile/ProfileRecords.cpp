/*
 * Converts JSON entries and packed integers into fixed byte records. ReadLedFields fills the light
 * fields for both ParseLightList and ParseLedEffectStep; the macro and assignment converters work
 * on their own. The JSON arguments are taken by value, so the null members that jsonx::Find
 * inserts land in the copy and the caller's document stays as it was.
 */
#include "profile/ProfileRecords.h"

#include "profile/JsonAccess.h"
#include "profile/TextHelpers.h"
#include "platform/win/Utf8.h"

namespace {

// The light fields of a per-key list entry (direction and multicolour read as flags) or of an
// effect step (all read as integers); the record's other fields are left as they are.
void ReadLedFields(Json::Value* entry, bool flags, LightInfoRecord& record) {
    // The two readings differ for values above 1: 5 gives 1 as a flag and 5 as a byte, while 256
    // gives 1 as a flag and 0 as a byte.
    const auto flagOrByte = [&](const char* key) {
        return flags ? static_cast<uint8_t>(jsonx::ToFlag(jsonx::Find(entry, key)) ? 1 : 0) : jsonx::ByteOf(entry, key);
    };
    record.SelectItem = jsonx::ByteOf(entry, "LEDREGMode");
    record.Light = jsonx::ByteOf(entry, "LEDBrightness");
    record.Speed = jsonx::ByteOf(entry, "LEDSpeed");
    record.Fx = flagOrByte("LEDDirection");
    record.MultiColor = flagOrByte("LEDMultiColor");
    record.Red = jsonx::ByteOf(entry, "red");
    record.Green = jsonx::ByteOf(entry, "green");
    record.Blue = jsonx::ByteOf(entry, "blue");
}

}  // namespace

int EncodeAssignment(const KeyAssignCode& code) {
    // Type 2 with parameters 1 and 4 gives 131072 + 256 + 4 = 131332. The key id and the extra
    // byte are not part of the number.
    return code.FunctionType * 65536 + code.Param1 * 256 + code.Param2;
}

KeyAssignCode DecodeAssignment(int value, uint16_t keyId) {
    KeyAssignCode code;
    code.KeyId = keyId;
    // The casts cut out one byte each: 131332 >> 16 is 2, 131332 >> 8 is 513 with low byte 1, and
    // the lowest byte is 4. Bits above the type are dropped.
    code.FunctionType = static_cast<uint8_t>(value >> 16);
    code.Param1 = static_cast<uint8_t>(value >> 8);
    code.Param2 = static_cast<uint8_t>(value);
    return code;
}

bool ParseLightList(Json::Value list, std::vector<LightInfoRecord>& records, int count) {
    for (int i = 0; i < count && i < static_cast<int>(records.size()); ++i) {
        Json::Value* entry = jsonx::Find(&list, i);
        const bool present = entry && entry->isObject();
        // A null entry reads as zeros through the same lookups.
        ReadLedFields(present ? entry : nullptr, true, records[i]);
        // Written for absent entries too, so a record that is filled again does not keep an old
        // mark.
        records[i].Valid = present ? 1 : 0;
    }
    return true;
}

LedEffectStep ParseLedEffectStep(Json::Value step) {
    LedEffectStep result;
    ReadLedFields(&step, false, result.Light);
    result.Time = jsonx::ToInt(jsonx::Find(&step, "Time"));
    result.Cyle = jsonx::ToInt(jsonx::Find(&step, "Cyle"));
    return result;
}

bool ParseMacroEvent(Json::Value event, MacroEventRecord& record) {
    const bool down = jsonx::ToText(jsonx::Find(&event, "Action")) == "down";
    record.Button = jsonx::ByteOf(&event, "Button");
    // The delay is decimal text, split into two bytes: "300" gives low 44 and high 1. Only 16 bits
    // are kept, so "65536" gives 0.
    const int delay = LeadingDecimal(win::Utf8ToWide(jsonx::ToText(jsonx::Find(&event, "Delay"))));
    record.DelayLow = static_cast<uint8_t>(delay);
    record.DelayHigh = static_cast<uint8_t>(delay >> 8);
    // Type 1 with "down" becomes 0x81. A Type that already has bit 7 keeps it for other actions as
    // well.
    record.Type = static_cast<uint8_t>(jsonx::ByteOf(&event, "Type") | (down ? 0x80 : 0));
    return true;
}
