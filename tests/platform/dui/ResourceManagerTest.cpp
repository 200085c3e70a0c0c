/*
 * Checks how text ids and resource ids turn into texts, layouts and images, through the shared
 * resource manager and the controls that read from it. A test that reads texts first loads a
 * language file, gives ids to a label and then reads the label back, so the lookup runs from label
 * to manager to the loaded texts. Swapping the file, the language name or the query between two
 * reads shows which changes a label picks up.
 */
#include "platform/dui/ResourceManager.h"

#include "platform/dui/LabelUI.h"
#include "tests/platform/dui/DuiFixture.h"

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { duitest::UseTestSkin(); }
    CResourceManager& resources = *CResourceManager::GetInstance();
};

TEST_F(LanguageTest, ALabelsTextIdReadsBackInTheLanguageInForce) {
    ASSERT_TRUE(resources.LoadLanguage(L"lang/en.xml"));
    CLabelUI label;
    label.SetText(L"hello_text");
    EXPECT_EQ(label.GetText(), L"Hello");
    EXPECT_EQ(label.GetTextId(), L"hello_text");

    // The name and the texts are set apart: GetLanguage gives back this name, while the texts come
    // from the file loaded next.
    resources.SetLanguage(L"German");
    ASSERT_TRUE(resources.LoadLanguage(L"lang/de.xml"));
    resources.ReloadText();
    EXPECT_EQ(resources.GetLanguage(), L"German");
    EXPECT_EQ(label.GetText(), L"Hallo");
    label.SetText(L"umlaut_text");
    EXPECT_EQ(label.GetText(), L"Größe");
}

TEST_F(LanguageTest, UnknownIdsReadAsThemselvesAndResourceTextOffKeepsTheText) {
    resources.LoadLanguage(L"lang/en.xml");
    CLabelUI label;
    label.SetText(L"no_such_id");
    EXPECT_EQ(label.GetText(), L"no_such_id");
    label.SetText(L"hello_text");
    label.SetResourceText(false);
    EXPECT_EQ(label.GetText(), L"hello_text");
    // The tooltip is set while resource text is off and read after it is back on, so the id must
    // be resolved at reading, not at setting.
    label.SetToolTip(L"kb_device_name_text");
    label.SetResourceText(true);
    EXPECT_EQ(label.GetToolTip(), L"Keyboard");
}

TEST_F(LanguageTest, AMissingLanguageFileLeavesNoTexts) {
    resources.LoadLanguage(L"lang/en.xml");
    CLabelUI label;
    label.SetText(L"hello_text");
    // This read matters: without a successful lookup first, the label would have no old text it
    // could wrongly keep.
    EXPECT_EQ(label.GetText(), L"Hello");
    EXPECT_FALSE(resources.LoadLanguage(L"lan_cn.xml"));
    EXPECT_EQ(resources.GetText(L"hello_text"), L"hello_text");
    EXPECT_EQ(label.GetText(), L"hello_text") << "a text looked up before is not kept";
}

class Query : public IQueryControlText {
public:
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR) override {
        // The CDuiString makes this a comparison of characters, not of pointers. A null answer
        // sends the manager on to its fallback, the id itself.
        return CDuiString(lpstrId) == L"asked_text" ? answer : nullptr;
    }
    LPCTSTR answer = L"from query";
};

TEST_F(LanguageTest, TheQueryInterfaceAnswersIdsTheLanguageLacks) {
    Query query;
    resources.LoadLanguage(L"lang/en.xml");
    resources.SetTextQueryInterface(&query);
    EXPECT_EQ(resources.GetText(L"asked_text"), L"from query");
    EXPECT_EQ(resources.GetText(L"hello_text"), L"Hello");
    EXPECT_EQ(resources.GetText(L"other"), L"other");

    // A label asks again each time: the query's answers are its own to change.
    CLabelUI asked, known;
    asked.SetText(L"asked_text");
    known.SetText(L"hello_text");
    EXPECT_EQ(asked.GetText(), L"from query");
    EXPECT_EQ(known.GetText(), L"Hello");
    query.answer = L"asked again";
    EXPECT_EQ(asked.GetText(), L"asked again");
    // The label was read under English, so this shows that loading another file is enough to
    // change it, with no ReloadText.
    ASSERT_TRUE(resources.LoadLanguage(L"lang/de.xml"));
    EXPECT_EQ(known.GetText(), L"Hallo");
    resources.SetTextQueryInterface(nullptr);
}

TEST_F(LanguageTest, ResourceIndexNamesLayoutsAndImages) {
    ASSERT_NE(resources.GetXmlPath(L"XML_PAGE"), nullptr);
    EXPECT_EQ(CDuiString(resources.GetXmlPath(L"XML_PAGE")), L"XML/page.xml");
    // Unknown names differ by kind: a layout gives null, while an image name comes back as given,
    // so a plain path can stand where an id can.
    EXPECT_EQ(resources.GetXmlPath(L"XML_NONE"), nullptr);
    EXPECT_EQ(resources.GetImagePath(L"ICON_OK"), L"img/ok.png");
    EXPECT_EQ(resources.GetImagePath(L"other.png"), L"other.png");
    CPaintManagerUI manager;
    const TImageInfo* image = manager.GetImageEx(L"ICON_OK");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->nX, 16);
    EXPECT_EQ(image->nY, 12);
    EXPECT_EQ(manager.GetImageEx(L"img/missing.png"), nullptr);
}

// The shipped language file parses and holds each text id once.
TEST(ShippedSkin, EnglishLanguageFileLoads) {
    CPaintManagerUI::SetResourcePath(duitest::Wide(testsupport::SourcePath("res/skin")));
    EXPECT_TRUE(CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml"));
    EXPECT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
}

}  // namespace
