#include "devicelink/DeviceTables.h"

#include <gtest/gtest.h>

namespace {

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
        DeviceIdInfo other = KeyboardCommandInterface();
        other.*field ^= 1;
        EXPECT_FALSE(KeyboardCommandInterface() == other);
    }
}

TEST(DeviceIdInfo, DefaultIsZeroAndCopyKeepsEverything)
{
    const DeviceIdInfo empty;
    EXPECT_EQ(empty.VendorId | empty.ProductId | empty.Present | empty.PartnerRow, 0);
    EXPECT_TRUE(empty.Path.IsEmpty());

    DeviceIdInfo original = KeyboardCommandInterface();
    original.Present = 1;
    original.HasPartner = 1;
    original.PartnerRow = 2;
    original.Path = L"p";
    DeviceIdInfo copy;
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
    keyboard.ProductId = 0x50EF;
    keyboard.Kind = kKindMouse;
    EXPECT_TRUE(keyboard == HidInterfaceTable[4]);
}

TEST(HidInterfaceTable, PartnersPointBackAndRowsStartEmpty)
{
    for (int row = 0; row < HidInterfaceTableCount; ++row) {
        const DeviceIdInfo& info = HidInterfaceTable[row];
        EXPECT_EQ(info.Present, 0);
        EXPECT_TRUE(info.Path.IsEmpty());
        if (info.HasPartner == 0)
            continue;
        const DeviceIdInfo& partner = HidInterfaceTable[info.PartnerRow];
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
    EXPECT_EQ(headset.CollectionNumber, 0);
    EXPECT_EQ(headset.SubKind, kSubKindCommand);
    EXPECT_EQ(headset.UsagePage, 0x0C);
}

TEST(DeviceTables, PageRowsAgree)
{
    const wchar_t* folders[] = {L"mouse", L"keyboard", L"MousePad", L"HD"};
    for (int row = 0; row < DeviceTabTableCount; ++row) {
        EXPECT_EQ(DeviceTabTable[row].FolderName, CDuiString(folders[row]));
        EXPECT_EQ(DeviceTabTable[row].OptionXml, CDuiString(L"XML/CustomControlXML/DeviceOption.xml"));
        EXPECT_EQ(DeviceXmlTable[row].LightConfigName, CDuiString(L"tavix_light"));
    }
    EXPECT_EQ(DeviceXmlTable[kTabRowKeyboard].KeyCount, 170);
    EXPECT_EQ(DeviceXmlTable[kTabRowMouse].PowerReporting, 1);
    EXPECT_EQ(DeviceModelTable[DeviceModelTableCount - 1].VersionText, CDuiString(L"V0100"));
}

}  // namespace
