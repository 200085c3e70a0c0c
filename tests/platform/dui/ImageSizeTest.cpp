/*
 * Checks how an image file's size is found: an SVG's from its root element, a PNG's from its
 * header, with the file name deciding which is tried. Each reading test writes small files into
 * the fixture's own folder and reads them back by path. The last test goes through the paint
 * manager, which joins the size to the window's scale.
 */
#include "platform/dui/ImageSize.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Utf8.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct SvgCase {
    const char* root;
    int width;  // 0: not an image
    int height;
};

class ImageSizeTest : public ::testing::Test {
protected:
    // Binary mode keeps line-end bytes unchanged, which the PNG header needs. The stream is a
    // temporary, closed at the end of its statement, so the file is complete before its path is
    // returned. Writing the same name again replaces the file.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folders.Root() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    testsupport::ScopedUserFolders folders;
};

TEST_F(ImageSizeTest, AnSvgsSizeComesFromItsWidthAndHeightOrElseItsViewBox) {
    // Fractions round up, so 10.2 by 3.5 becomes 11 by 4. The view box stands in for a single
    // unusable side: a width of 100% takes its 40, while the height stays 5.
    const SvgCase cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="16"/>)", 24, 16},
        {R"(<svg width="24px" height="16px" viewBox="0 0 48 32"/>)", 24, 16},
        {R"(<svg width="10.2" height="3.5"/>)", 11, 4},
        {R"(<svg viewBox="0,0,30,20"/>)", 30, 20},
        {R"(<svg width="100%" height="5" viewBox="2 2 40 9"/>)", 40, 5},
        {R"(<svg width="2em" height="5"/>)", 0, 0},
        {R"(<svg width="-4" height="5" viewBox="0 0 0 5"/>)", 0, 0},
        {R"(<svg width="99999" height="5"/>)", 0, 0},
        {R"(<svg/>)", 0, 0},
        {R"(<html width="4" height="4"/>)", 0, 0},
        {R"(<svg width="4" height="4">)", 0, 0},
        {"", 0, 0},
    };
    for (const SvgCase& c : cases) {
        dui::ImageSize size;
        const bool read = dui::ReadImageSize(Write("case.svg", c.root), size);
        EXPECT_EQ(read, c.width > 0) << c.root;
        if (read) {
            EXPECT_EQ(size.width, c.width) << c.root;
            EXPECT_EQ(size.height, c.height) << c.root;
        }
    }
    dui::ImageSize size;
    EXPECT_FALSE(dui::ReadImageSize(folders.Root() + "/missing.svg", size));
}

TEST_F(ImageSizeTest, APngsSizeComesFromItsHeaderAndOtherFilesHaveNone) {
    const unsigned char header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                      0,    0,   1,   2,    0,    0,    0,    7};
    dui::ImageSize size;
    // The file stops after the header, with no pixel data, so the size has to come from these
    // bytes alone.
    EXPECT_TRUE(dui::ReadImageSize(Write("a.png", std::string(header, header + 24)), size));
    EXPECT_EQ(size.width, 258);
    EXPECT_EQ(size.height, 7);
    EXPECT_FALSE(dui::ReadImageSize(Write("b.png", "<svg width='4' height='4'/>"), size)) << "the name says PNG";
    EXPECT_FALSE(dui::ReadImageSize(Write("c.png", "PNG"), size));
}

TEST_F(ImageSizeTest, VectorImagesAreKnownByTheirName) {
    // None of these files exists: the answer comes from the ending alone, in either case, and the
    // dot is part of it.
    EXPECT_TRUE(dui::IsVectorImageName("image/common/button.svg"));
    EXPECT_TRUE(dui::IsVectorImageName("A.SVG"));
    EXPECT_FALSE(dui::IsVectorImageName("a.png"));
    EXPECT_FALSE(dui::IsVectorImageName("svg"));
    EXPECT_FALSE(dui::IsVectorImageName("a.svgz"));
}

TEST_F(ImageSizeTest, TheWindowsImageInfoHoldsTheSizeAt100PercentAndTheWindowsScale) {
    const std::string path = Write("frame.svg", R"(<svg width="8" height="6"/>)");
    CPaintManagerUI manager;
    // 144 DPI is 150%, yet the size expected below stays 8 by 6, not 12 by 9.
    manager.SetDPI(144);
    const TImageInfo* image = manager.GetImageEx(win::Utf8ToWide(path).c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->nX, 8);
    EXPECT_EQ(image->nY, 6);
    EXPECT_EQ(image->nDPI, 144);
    manager.SetDPI(192);
    image = manager.GetImageEx(win::Utf8ToWide(path).c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->nDPI, 192) << "a new scale gives new image infos";
}

}  // namespace
