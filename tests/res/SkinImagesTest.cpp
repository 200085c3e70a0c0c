// Every image a skin file or the code names is where the toolkit looks for it, and every picture
// of the skin is drawn from an SVG source under image/ that renders at every scale.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "panels/DeviceOptionUI.h"
#include "panels/MpDevicePowerUI.h"
#include "platform/dui/AttributeParser.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/ImageSize.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/sdl/ImageCache.h"
#include "platform/win/Utf8.h"
#include "tests/res/ResourceScan.h"
#include "tests/support/SourceSkin.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Case is ignored and something must come before the ending: "normalImage" counts, a bare "image"
// of five letters does not.
bool IsImageAttribute(const std::string& name) {
    std::string lower;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.size() > 5 && lower.ends_with("image");
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += "\n  " + item;
    return out;
}

// Googletest makes a new fixture for each test, so manager, checked and missing start fresh.
// Expect only records a missing image, so a test runs through all its names and has to check
// missing at its end.
class SkinImages : public ::testing::Test {
protected:
    void SetUp() override { testsupport::UseSourceSkin(); }
    void TearDown() override { CResourceManager::GetInstance()->Release(); }

    // An image string ("a.png" or "file='a.png' source='...'") whose file the toolkit finds.
    void Expect(const std::string& where, const CDuiString& image) {
        ++checked;
        // A string that yields no file name counts as missing, so an empty image from a control is
        // a failure too. The report shows the string as it was given, not the parsed name.
        const CDuiString name = CRenderEngine::ParseImageString(image).sImageName;
        if (name.IsEmpty() || !manager.GetImageEx(name))
            missing.push_back(where + ": " + win::WideToUtf8(image.str()));
    }
    // For a string that packs several attributes into one value, as the Style and Default elements
    // have. Empty values are left out here, since Expect would report them.
    void ExpectList(const std::string& where, const CDuiString& attributes) {
        for (const auto& [name, value] : dui::ParseAttributeList(attributes.str()))
            if (IsImageAttribute(win::WideToUtf8(name.str())) && !value.IsEmpty()) Expect(where, value);
    }

    CPaintManagerUI manager;
    int checked = 0;
    std::vector<std::string> missing;
};

TEST_F(SkinImages, EveryImageASkinFileNamesExists) {
    for (const std::string& file : restest::SkinXmlFiles()) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(testsupport::SourcePath("res/skin/" + file).c_str())) << file;
        // Images are named in three places: the name of an Image element, the list inside a Style
        // or Default value, and the image attributes of any element.
        for (const pugi::xpath_node& found : doc.select_nodes("//*")) {
            const pugi::xml_node node = found.node();
            const std::string tag = node.name();
            const CDuiString value = win::Utf8ToWide(node.attribute("value").value());
            if (tag == "Image") {
                Expect(file, win::Utf8ToWide(node.attribute("name").value()));
            } else if (tag == "Style" || tag == "Default") {
                ExpectList(file + " " + tag + " " + node.attribute("name").value(), value);
            }
            // An Image element's own name attribute does not end in "image", so it is not checked
            // a second time here.
            for (const pugi::xml_attribute& attribute : node.attributes()) {
                if (IsImageAttribute(attribute.name()) && *attribute.value())
                    Expect(file + " " + attribute.name(), win::Utf8ToWide(attribute.value()));
            }
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(missing.empty()) << "images not found:" << Joined(missing);
}

// Image names the code completes at run time; each is checked by driving the code below.
const std::set<std::string> kCompletedInCode = {
    "_device_normal.png", "_device_selected.png", "_device_synchro_normal.png", "_device_synchro_selected.png",
    ".png'"};

TEST_F(SkinImages, EveryImageTheCodeNamesExists) {
    // A complete name, bare or within file='...'. It has to begin with a letter or digit, so
    // pieces such as "_device_normal.png" and ".png'" do not match and go to the check against
    // kCompletedInCode.
    static const std::regex whole("(?:file=')?([A-Za-z0-9][A-Za-z0-9_./-]*\\.(?:png|svg))'?");
    std::vector<std::string> unchecked;
    for (const restest::SourceLiteral& literal : restest::StringLiterals(restest::kCodeFolders)) {
        if (literal.text.find(".png") == std::string::npos && literal.text.find(".svg") == std::string::npos) continue;
        const std::string where = literal.file + ":" + std::to_string(literal.line);
        // A file dialog's filter ("*.png;", "(*.png)") names a pattern, not an image.
        if (literal.text.starts_with("*.") || literal.text.starts_with("(*.")) continue;
        if (std::regex_match(literal.text, whole)) {
            Expect(where, win::Utf8ToWide(literal.text));
        } else if (!kCompletedInCode.count(literal.text)) {
            // A new name piece in the code fails the test until it is listed in kCompletedInCode;
            // the listing alone checks no image, so a test that drives the code has to come with
            // it.
            unchecked.push_back(where + " \"" + literal.text + "\"");
        }
    }
    EXPECT_TRUE(unchecked.empty()) << "image names completed at run time that this test does not drive:" << Joined(unchecked);
    EXPECT_TRUE(missing.empty()) << "images not found:" << Joined(missing);
}

TEST_F(SkinImages, TheSelectorIconsOfEveryDeviceKindExist) {
    manager.SetInitSize(200, 100);
    // The static_cast relies on the root element of this XML being the device option; the null
    // check below catches only a failed build.
    auto* item = static_cast<CDeviceOptionUI*>(
        CDialogBuilder().Create(L"XML/CustomControlXML/DeviceOption.xml", nullptr, nullptr, &manager, nullptr));
    ASSERT_NE(item, nullptr);
    manager.AttachDialog(item);
    auto* option = static_cast<COptionUI*>(manager.FindSubControlByName(item, L"device_select"));
    ASSERT_NE(option, nullptr);
    // Ten kinds, two sub-kinds and two synchro states make 40 combinations with three images each,
    // so 120 lookups. The bounds are written out here, so a kind above 9 is covered only when they
    // are raised.
    for (int kind = 0; kind <= 9; ++kind) {
        for (int subKind = 0; subKind <= 1; ++subKind) {
            item->SetDeviceType(kind, subKind);
            for (const bool synchro : {false, true}) {
                // The images are read again after each change of state, because the control works
                // out their names from the kind and this state.
                item->SetSynchroSelected(synchro);
                const std::string where = "kind " + std::to_string(kind) + "/" + std::to_string(subKind);
                Expect(where, option->GetNormalImage());
                Expect(where, option->GetSelectedImage());
                Expect(where, option->GetDisabledImage());
            }
        }
    }
    EXPECT_TRUE(missing.empty()) << "images not found:" << Joined(missing);
}

TEST_F(SkinImages, ThePowerPicturesOfEveryChargeStateAndPhoneExist) {
    manager.SetInitSize(400, 100);
    auto* panel = static_cast<CMpDevicePowerUI*>(
        CDialogBuilder().Create(L"XML/CustomControlXML/MpDevicePower.xml", nullptr, nullptr, &manager, nullptr));
    ASSERT_NE(panel, nullptr);
    manager.AttachDialog(panel);
    panel->SetDeviceInfo(3, 0);
    CControlUI* charge = manager.FindSubControlByName(panel, L"device_power_status");
    CControlUI* phone = manager.FindSubControlByName(panel, L"device_phone_type");
    ASSERT_NE(charge, nullptr);
    ASSERT_NE(phone, nullptr);
    // Three charge states and six phone types make 18 reports, each checked for two pictures. As
    // Expect counts an empty string as missing, every combination has to set both.
    for (uint8_t state = 0; state <= 2; ++state) {
        for (uint8_t phoneType = 0; phoneType <= 5; ++phoneType) {
            // The charge state goes in byte 1 and the phone type in byte 5; the array has the full
            // report length that is passed along with it.
            const uint8_t report[PowerStatusReport::kLength] = {50, state, 0, 0, 0, phoneType};
            panel->UpdatePowerStatus(report, PowerStatusReport::kLength);
            const std::string where = "state " + std::to_string(state) + ", phone " + std::to_string(phoneType);
            Expect(where, charge->GetBkImage());
            Expect(where, phone->GetBkImage());
        }
    }
    EXPECT_TRUE(missing.empty()) << "images not found:" << Joined(missing);
}

// The sources keep to what SDL_image's SVG renderer draws: shapes, paths, strokes, opacity and
// gradients in user space (it misreads gradient coordinates relative to the bounding box).
TEST(SkinImageSources, EveryPictureIsAnSvgUnderImageThatRendersAtEveryScale) {
    std::vector<std::string> wrong;
    for (const char* bitmap : {".png", ".bmp", ".jpg", ".gif"})
        for (const std::string& file : restest::FilesBelow("res/skin", bitmap)) wrong.push_back(file + ": not an SVG source");
    const std::vector<std::string> sources = restest::FilesBelow("res/skin", ".svg");
    EXPECT_FALSE(sources.empty());
    // The cache is rooted at res/skin, so it takes the relative names that FilesBelow returns.
    sdl::ImageCache cache(testsupport::SourcePath("res/skin"));
    for (const std::string& file : sources) {
        // A misplaced source is noted but still goes through the size and rendering checks.
        if (!file.starts_with("image/")) wrong.push_back(file + ": outside image/");
        dui::ImageSize size;
        // Without a size there is no expected width to compare with, so the file is left after
        // this one report.
        if (!dui::ReadImageSize(testsupport::SourcePath("res/skin/" + file), size)) {
            wrong.push_back(file + ": no width and height");
            continue;
        }
        for (const int dpi : {96, 120, 144, 192}) {
            const sdl::Surface* pixels = cache.Get(file, 0, dpi);
            // Scales from 96 dpi and rounds to the nearest pixel by adding half the divisor. A
            // width of 15 at 120 dpi is 18.75: (1800 + 48) / 96 gives 19, where plain integer
            // division would give 18.
            const int width = (size.width * dpi + 48) / 96;
            // Null is tested first, so a failed rendering is reported and not dereferenced. Only
            // the width is compared, not the height.
            if (pixels == nullptr || pixels->Width() != width)
                wrong.push_back(file + ": does not render " + std::to_string(width) + " pixels wide at " +
                                std::to_string(dpi) + " dpi");
        }
    }
    EXPECT_TRUE(wrong.empty()) << Joined(wrong);
}

}  // namespace
