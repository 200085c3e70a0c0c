// The udev rule opens exactly the devices the program looks for: every vendor and product id of the
// supported-interface table has its line, and no line opens anything else.
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "devicelink/DeviceTables.h"
#include "tests/support/TestEnvironment.h"

namespace {

using VendorProduct = std::pair<unsigned, unsigned>;

std::set<VendorProduct> TableIds()
{
    std::set<VendorProduct> ids;
    for (const DeviceIdInfo& row : HidInterfaceTable)
        ids.insert({row.VendorId, row.ProductId});
    return ids;
}

TEST(UdevRule, OpensTheTablesDevicesAndNothingElse)
{
    std::ifstream rule(testsupport::SourcePath("tools/install/70-karvo-sela.rules"));
    ASSERT_TRUE(rule) << "the udev rule is missing";
    const std::regex line(R"rule(KERNEL=="hidraw\*", ATTRS\{idVendor\}=="([0-9a-f]{4})", )rule"
                          R"rule(ATTRS\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess")rule");
    std::set<VendorProduct> opened;
    std::string text;
    while (std::getline(rule, text)) {
        if (text.empty() || text.front() == '#')
            continue;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(text, match, line)) << "a rule line that names no single device: " << text;
        opened.insert({std::stoul(match[1], nullptr, 16), std::stoul(match[2], nullptr, 16)});
    }
    EXPECT_EQ(opened, TableIds());
}

}  // namespace
