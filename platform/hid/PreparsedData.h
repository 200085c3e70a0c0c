#pragma once
// What HidD_GetPreparsedData hands out: the description of one top-level collection.
#include "platform/hid/Hid.h"
#include "platform/hid/ReportDescriptor.h"

struct HidpPreparsedData {
    hid::Collection collection;
};
