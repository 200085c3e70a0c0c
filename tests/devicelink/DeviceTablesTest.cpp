/*
 * Pins down the comparison rules of DeviceIdInfo and the contents of the constant device tables.
 * The tables are compared row by row with literal copies kept here, so a changed value or a
 * changed order fails with the row number. Order matters because rows refer to each other by index
 * through PartnerRow and other code addresses slots by row. An intended table change has to be
 * made in the copies too.
 */
#include "devicelink/DeviceTables.h"

#include <gtest/gtest.h>

namespace {

// Holds the same identifying numbers as row 0 of HidInterfaceTable, and leaves state, path and
// partner at their defaults.
DeviceIdInfo KeyboardCommandInterface()
{
    DeviceIdInfo id;
    id.VendorId = 0x320F;
    id.ProductId = 0x505B;
    id.InterfaceNumber = 1;
    id.CollectionNumber = 4;
    id.Kind = kKindKeyboard;
    id.SubKind = kSubKindCommand;
    id.UsagePage = 0xFF1C;
    id.Usage = 0x92;
    return id;
}

TEST(DeviceIdInfo, EqualityIgnoresStateAndPath)
{
    const DeviceIdInfo base = KeyboardCommandInterface();
    DeviceIdInfo other = base;
    // These four describe what is attached or how rows are linked, not which interface it is. If
    // they took part in the comparison, a claimed slot would no longer equal its own table row.
    other.Present = 1;
    other.Path = L"hid#vid_320f&pid_505b&mi_01&col04#a";
    other.HasPartner = 1;
    other.PartnerRow = 7;
    EXPECT_TRUE(base == other);
}

TEST(DeviceIdInfo, EachIdentifyingNumberBreaksEquality)
{
    using Field = std::uint16_t DeviceIdInfo::*;
    for (Field field : {&DeviceIdInfo::VendorId, &DeviceIdInfo::ProductId, &DeviceIdInfo::InterfaceNumber,
                        &DeviceIdInfo::CollectionNumber, &DeviceIdInfo::Kind, &DeviceIdInfo::SubKind,
                        &DeviceIdInfo::UsagePage, &DeviceIdInfo::Usage}) {
        // Built afresh in each round, so that exactly one field differs.
        DeviceIdInfo other = KeyboardCommandInterface();
        // Flipping the lowest bit changes any value, zero included: SubKind goes from 0 to 1 and
        // Usage from 0x92 to 0x93.
        other.*field ^= 1;
        EXPECT_FALSE(KeyboardCommandInterface() == other);
    }
}

TEST(DeviceIdInfo, DefaultIsZeroAndCopyKeepsEverything)
{
    const DeviceIdInfo empty;
    // The OR is zero only if each of the four numbers is zero.
    EXPECT_EQ(empty.VendorId | empty.ProductId | empty.Present | empty.PartnerRow, 0);
    EXPECT_TRUE(empty.Path.IsEmpty());

    DeviceIdInfo original = KeyboardCommandInterface();
    original.Present = 1;
    original.HasPartner = 1;
    original.PartnerRow = 2;
    original.Path = L"p";
    DeviceIdInfo copy;
    // Assignment over an existing object, not construction. Equality ignores state, partner and
    // path, so these are checked one by one after it.
    copy = original;
    EXPECT_TRUE(copy == original);
    EXPECT_EQ(copy.Present, 1);
    EXPECT_EQ(copy.PartnerRow, 2);
    EXPECT_EQ(copy.Path, CDuiString(L"p"));
}

TEST(HidInterfaceTable, InterfacesMatchTheirRows)
{
    DeviceIdInfo keyboard = KeyboardCommandInterface();
    EXPECT_TRUE(keyboard == HidInterfaceTable[0]);
    // Among the compared fields, the mouse's command row differs from the keyboard's only in
    // product and kind, so changing these two turns row 0 into row 4.
    keyboard.ProductId = 0x50EF;
    keyboard.Kind = kKindMouse;
    EXPECT_TRUE(keyboard == HidInterfaceTable[4]);
}

TEST(HidInterfaceTable, PartnersPointBackAndRowsStartEmpty)
{
    for (int row = 0; row < HidInterfaceTableCount; ++row) {
        const DeviceIdInfo& info = HidInterfaceTable[row];
        // The table is only the pattern for the slots, so no row may start out as present or with
        // a path.
        EXPECT_EQ(info.Present, 0);
        EXPECT_TRUE(info.Path.IsEmpty());
        // A row without a partner has PartnerRow 0, which would otherwise be taken for a link to
        // row 0.
        if (info.HasPartner == 0)
            continue;
        const DeviceIdInfo& partner = HidInterfaceTable[info.PartnerRow];
        // Links go both ways: row 4, the mouse, names row 6, its receiver, and row 6 names row 4.
        // Partners share the subkind, so command goes with command and consumer with consumer, but
        // they differ in kind.
        EXPECT_EQ(partner.PartnerRow, row);
        EXPECT_EQ(partner.SubKind, info.SubKind);
        EXPECT_NE(partner.Kind, info.Kind);
    }
}

TEST(HidInterfaceTable, HeadsetRowHasNoCollection)
{
    const DeviceIdInfo& headset = HidInterfaceTable[10];
    EXPECT_EQ(headset.VendorId, 0x0C76);
    EXPECT_EQ(headset.InterfaceNumber, 3);
    // A path without a collection part parses to 0, so the row needs 0 to match the headset.
    EXPECT_EQ(headset.CollectionNumber, 0);
    // On page 0x0C the other rows have the consumer subkind 0xFF; the headset takes its commands
    // there, so the page alone does not tell the subkind.
    EXPECT_EQ(headset.SubKind, kSubKindCommand);
    EXPECT_EQ(headset.UsagePage, 0x0C);
}

TEST(HidInterfaceTable, EveryRowHoldsItsInterface)
{
    struct Row {
        std::uint16_t vendor, product, interfaceNumber, collection, kind, subKind, usagePage, usage, hasPartner,
            partnerRow;
    };
    // Kinds and subkinds are written as plain numbers, so a changed constant is noticed as well.
    // The array takes its size from the table: a row added there but not here is filled with zeros
    // and fails the comparison.
    const Row rows[HidInterfaceTableCount] = {
        {0x320F, 0x505B, 1, 4, 1, 0, 0xFF1C, 0x92, 1, 2},    {0x320F, 0x505B, 1, 3, 1, 0xFF, 0x0C, 0x01, 1, 3},
        {0x320F, 0x0000, 1, 4, 9, 0, 0xFF1C, 0x92, 1, 0},    {0x320F, 0x0000, 1, 3, 9, 0xFF, 0x0C, 0x01, 1, 1},
        {0x320F, 0x50EF, 1, 4, 2, 0, 0xFF1C, 0x92, 1, 6},    {0x320F, 0x50EF, 1, 3, 2, 0xFF, 0x0C, 0x01, 1, 7},
        {0x320F, 0x221D, 1, 4, 6, 0, 0xFF1C, 0x92, 1, 4},    {0x320F, 0x221D, 1, 3, 6, 0xFF, 0x0C, 0x01, 1, 5},
        {0x320F, 0x1004, 1, 4, 3, 0, 0xFF1C, 0x92, 0, 0},    {0x320F, 0x1004, 1, 3, 3, 0xFF, 0x0C, 0x01, 0, 0},
        {0x0C76, 0x1630, 3, 0, 7, 0, 0x0C, 0x01, 0, 0}};
    for (int i = 0; i < HidInterfaceTableCount; ++i) {
        const DeviceIdInfo& info = HidInterfaceTable[i];
        const Row& row = rows[i];
        EXPECT_EQ(info.VendorId, row.vendor) << i;
        EXPECT_EQ(info.ProductId, row.product) << i;
        EXPECT_EQ(info.InterfaceNumber, row.interfaceNumber) << i;
        EXPECT_EQ(info.CollectionNumber, row.collection) << i;
        EXPECT_EQ(info.Kind, row.kind) << i;
        EXPECT_EQ(info.SubKind, row.subKind) << i;
        EXPECT_EQ(info.UsagePage, row.usagePage) << i;
        EXPECT_EQ(info.Usage, row.usage) << i;
        EXPECT_EQ(info.HasPartner, row.hasPartner) << i;
        EXPECT_EQ(info.PartnerRow, row.partnerRow) << i;
    }
}

TEST(DeviceTables, EveryTabRowNamesItsPage)
{
    struct Row {
        const wchar_t* folder;
        int nameListIndex, vendor, product, kind;
    };
    // NameListIndex is not the row number: the mouse is row 0 with index 1, and the keyboard is
    // row 1 with index 0.
    const Row rows[DeviceTabTableCount] = {{L"mouse", 1, 0x320F, 0x50EF, 2},
                                           {L"keyboard", 0, 0x320F, 0x505B, 1},
                                           {L"MousePad", 2, 0x320F, 0x1004, 3},
                                           {L"HD", 3, 0x0C76, 0x1630, 7}};
    for (int i = 0; i < DeviceTabTableCount; ++i) {
        const DeviceTabInfo& tab = DeviceTabTable[i];
        EXPECT_EQ(tab.OptionXml, CDuiString(L"XML/CustomControlXML/DeviceOption.xml")) << i;
        EXPECT_EQ(tab.OptionGroup, CDuiString(L"tab_header_device")) << i;
        EXPECT_EQ(tab.PowerTabName, CDuiString(L"device_power_switch")) << i;
        EXPECT_EQ(tab.FolderName, CDuiString(rows[i].folder)) << i;
        EXPECT_EQ(tab.NameListIndex, rows[i].nameListIndex) << i;
        EXPECT_EQ(tab.VendorId, rows[i].vendor) << i;
        EXPECT_EQ(tab.ProductId, rows[i].product) << i;
        EXPECT_EQ(tab.Kind, rows[i].kind) << i;
        // Subkind 0 is the command one, so a tab is found through a device's command interface and
        // not its consumer interface.
        EXPECT_EQ(tab.SubKind, 0) << i;
    }
}

TEST(DeviceTables, EveryXmlRowHoldsItsCountsAndFiles)
{
    struct Row {
        int leds, keys, powerReporting, logoLed;
        const wchar_t* pageXml;
    };
    // Uses the row count of the tab table, because both tables run in parallel: row 0 is the mouse
    // in each, row 1 the keyboard. Reordering one means reordering the other.
    const Row rows[DeviceTabTableCount] = {{15, 11, 1, -1, L"XML/DeviceXml/mousedevice.xml"},
                                           {170, 170, 0, -1, L"XML/DeviceXml/keyboarddevice.xml"},
                                           {15, 0, 0, -1, L"XML/DeviceXml/mousepaddevice.xml"},
                                           {13, 0, 0, -1, L"XML/DeviceXml/hs6533device.xml"}};
    for (int i = 0; i < DeviceTabTableCount; ++i) {
        const DeviceXmlInfo& xml = DeviceXmlTable[i];
        EXPECT_EQ(xml.LedCount, rows[i].leds) << i;
        EXPECT_EQ(xml.KeyCount, rows[i].keys) << i;
        EXPECT_EQ(xml.PowerReporting, rows[i].powerReporting) << i;
        EXPECT_EQ(xml.LogoLedIndex, rows[i].logoLed) << i;
        EXPECT_EQ(xml.PageXml, CDuiString(rows[i].pageXml)) << i;
        EXPECT_EQ(xml.LightConfigName, CDuiString(L"tavix_light")) << i;
    }
}

TEST(DeviceTables, EveryModelRowHoldsItsNamesAndVersion)
{
    struct Row {
        int type;
        const wchar_t *modelCode, *name, *displayName, *versionText;
    };
    // Type does not identify a row, since the first two both hold 1. The numeric Version is 0
    // throughout, and only the last row has a version text.
    const Row rows[DeviceModelTableCount] = {{1, L"QM2071", L"MS", L"MS", L""},
                                             {1, L"QM2072", L"Gaming device", L"Gaming device", L""},
                                             {2, L"QM2073_1", L"R40", L"R40", L""},
                                             {0, L"ALL", L"KARVO Sela V2", L"AP", L"V0100"}};
    for (int i = 0; i < DeviceModelTableCount; ++i) {
        const DeviceModelInfo& model = DeviceModelTable[i];
        EXPECT_EQ(model.Type, rows[i].type) << i;
        EXPECT_EQ(model.LinkState, 1) << i;
        EXPECT_EQ(model.Version, 0) << i;
        EXPECT_EQ(model.Vendor, CDuiString(L"TAVIX")) << i;
        EXPECT_EQ(model.ModelCode, CDuiString(rows[i].modelCode)) << i;
        EXPECT_EQ(model.Name, CDuiString(rows[i].name)) << i;
        EXPECT_EQ(model.DisplayName, CDuiString(rows[i].displayName)) << i;
        EXPECT_EQ(model.VersionText, CDuiString(rows[i].versionText)) << i;
    }
}

}  // namespace
