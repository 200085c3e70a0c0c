#pragma once
// Small descriptors, one top-level collection each with its own report id, that real devices'
// descriptors resemble where they use what the HID standard allows and a narrower parser refuses
// or misreads. Concatenated they form one interface of several collections.
namespace hidtest {

// Id 1: a 64-bit vendor value, a 40-bit button array (Button 1-2) and two bit buttons (Button 3-4).
inline constexpr const char* kWideFields =
    "06 00 FF 09 01 A1 01 85 01 "
    "09 02 15 00 25 7F 75 40 95 01 81 02 "
    "05 09 19 01 29 02 15 01 25 02 75 28 95 01 81 00 "
    "19 03 29 04 15 00 25 01 75 01 95 02 81 02 "
    "75 06 95 01 81 01 C0";

// Id 2: Consumer usages 0-65535 over two bit fields, then usages 1-4 and 9 over two more.
inline constexpr const char* kUsagesPastTheCount =
    "05 0C 09 01 A1 01 85 02 "
    "19 00 2A FF FF 15 00 25 01 75 01 95 02 81 02 "
    "19 01 29 04 09 09 95 02 81 02 "
    "75 04 95 01 81 01 C0";

// Id 3: a key array whose range is given while the page is LEDs, then Usage Page (Keyboard);
// then a value whose 32-bit usage names its own page (Generic Desktop X).
inline constexpr const char* kPageAfterTheUsages =
    "05 01 09 06 A1 01 85 03 "
    "05 08 19 00 29 65 05 07 15 00 25 65 75 08 95 02 81 00 "
    "0B 30 00 01 00 15 81 25 7F 95 01 81 06 C0";

// Id 4: constant feature fields that carry a usage (a hook switch bit, a 4-bit state), then padding.
inline constexpr const char* kConstantsWithUsages =
    "05 0B 09 05 A1 01 85 04 "
    "09 20 15 00 25 01 75 01 95 01 B1 03 "
    "09 21 25 0F 75 04 B1 03 "
    "75 03 B1 03 C0";

// Ids 5 and 6 in two collections, id 5 in both.
inline constexpr const char* kSharedId =
    "06 00 FF 09 05 A1 01 85 05 09 01 15 00 26 FF 00 75 08 95 02 81 02 C0 "
    "06 00 FF 09 06 A1 01 85 06 09 01 75 08 95 01 81 02 85 05 09 02 81 02 C0";

}  // namespace hidtest
