// Per-key light lists, light effect steps and macro or shoot events as JSON from a file: the
// converters into the fixed records the devices are sent.
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "profile/JsonFile.h"
#include "profile/ProfileRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Json::Value value = CJsonFile::ParseJson(std::string(reinterpret_cast<const char*>(data), size));
    for (const int count : {0, 1, 126}) {
        std::vector<LightInfoRecord> records(count);
        ParseLightList(value, records, count);
    }
    ParseLedEffectStep(value);
    MacroEventRecord record;
    ParseMacroEvent(value, record);
    if (value.isArray()) {
        for (const Json::Value& element : value) {
            ParseLedEffectStep(element);
            ParseMacroEvent(element, record);
        }
    }
    return 0;
}
