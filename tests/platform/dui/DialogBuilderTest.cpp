#include "platform/dui/DialogBuilder.h"

#include "platform/dui/AttributeParser.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/ColorPaletteUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/ControlFactory.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/ProgressUI.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/dui/VerticalLayoutUI.h"
#include "tests/platform/dui/DuiFixture.h"

namespace {

class CWidgetUI : public CLabelUI {
public:
    LPCTSTR GetClass() const override { return L"WidgetUI"; }
};

class Callback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        tags.push_back(pstrClass);
        return CDuiString(pstrClass) == L"Widget" ? new CWidgetUI : nullptr;
    }
    std::vector<std::wstring> tags;
};

class DialogBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { duitest::UseTestSkin(); }

    CControlUI* BuildPage() {
        CControlUI* root = builder.Create(L"XML_PAGE", nullptr, &callback, &manager);
        if (root) manager.AttachDialog(root);
        return root;
    }

    CDialogBuilder builder;
    Callback callback;
    CPaintManagerUI manager;
};

TEST_F(DialogBuilderTest, BuildsAWindowByResourceNameWithItsSizeFontsAndControls) {
    CControlUI* root = BuildPage();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), L"root");
    EXPECT_EQ(manager.GetInitSize().cx, 400);
    EXPECT_EQ(manager.GetCaptionRect().bottom, 30);
    EXPECT_EQ(manager.GetFontInfo(2).iSize, 18);
    EXPECT_TRUE(manager.GetFontInfo(2).bBold);

    auto* ok = static_cast<CButtonUI*>(manager.FindControl(L"ok_btn"));
    ASSERT_NE(ok, nullptr);
    EXPECT_STREQ(ok->GetClass(), L"ButtonUI");
    EXPECT_EQ(ok->GetFixedWidth(), 100);
    EXPECT_EQ(ok->GetParent(), manager.FindControl(L"top"));
    EXPECT_EQ(ok->GetManager(), &manager);
}

TEST_F(DialogBuilderTest, TheCallbackCreatesOwnTagsFirstAndUnknownTagsAreLeftOutWithTheirChildren) {
    BuildPage();
    ASSERT_NE(manager.FindControl(L"custom"), nullptr);
    EXPECT_STREQ(manager.FindControl(L"custom")->GetClass(), L"WidgetUI");
    EXPECT_EQ(manager.FindControl(L"ghost"), nullptr);
    EXPECT_EQ(manager.FindControl(L"ghost_child"), nullptr);
    // Built-in tags are offered to the callback too, before the factory.
    EXPECT_NE(std::find(callback.tags.begin(), callback.tags.end(), L"Button"), callback.tags.end());
}

TEST_F(DialogBuilderTest, StylesAndDefaultAttributesApply) {
    BuildPage();
    auto* title = static_cast<CLabelUI*>(manager.FindControl(L"title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetFont(), 2);   // shared style of res.xml
    EXPECT_EQ(title->GetTextColor(), 0xFF112233u);
    EXPECT_EQ(title->GetFixedHeight(), 40);
    EXPECT_EQ(manager.FindControl(L"sized")->GetFixedWidth(), 50);   // the window's own style
    EXPECT_EQ(static_cast<CLabelUI*>(manager.FindControl(L"ok_btn"))->GetTextColor(), 0xFF00FF00u);   // <Default>
    // A default may name a style; the element's own attributes still come after it.
    auto* text = static_cast<CLabelUI*>(manager.FindControl(L"styled_by_default"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTextColor(), 0xFF112233u);
    EXPECT_EQ(text->GetFixedHeight(), 40);
    EXPECT_EQ(text->GetFixedWidth(), 70);
    // A style that starts from another: the other's attributes, then its own over them.
    auto* derived = static_cast<CLabelUI*>(manager.FindControl(L"derived"));
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->GetFont(), 2);
    EXPECT_EQ(derived->GetFixedHeight(), 40);
    EXPECT_EQ(derived->GetTextColor(), 0xFF00AA00u);
    // One that names itself is applied a few times over and ends.
    ASSERT_NE(manager.FindControl(L"looped"), nullptr);
    EXPECT_EQ(manager.FindControl(L"looped")->GetFixedWidth(), 7);

    // A style set from code after the build works the same way.
    auto* late = new CLabelUI;
    static_cast<CContainerUI*>(manager.FindControl(L"top"))->Add(late);
    late->SetAttribute(L"style", L"big_label");
    EXPECT_EQ(late->GetFixedHeight(), 40);
}

TEST_F(DialogBuilderTest, IncludesRepeatAndOptionGroupsFormAcrossThem) {
    BuildPage();
    const auto* group = manager.GetOptionGroup(L"rows");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->size(), 2u);
    auto* first = static_cast<COptionUI*>((*group)[0]);
    auto* second = static_cast<COptionUI*>((*group)[1]);
    first->Selected(true);
    second->Selected(true);
    EXPECT_FALSE(first->IsSelected());
    EXPECT_TRUE(second->IsSelected());
}

TEST_F(DialogBuilderTest, TabLayoutTakesItsSelectedPageOnceItsPagesExist) {
    BuildPage();
    auto* pages = static_cast<CTabLayoutUI*>(manager.FindControl(L"pages"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->GetCurSel(), 1);
    EXPECT_FALSE(manager.FindControl(L"page0")->IsVisible());
    EXPECT_TRUE(manager.FindControl(L"page1")->IsVisible());
}

TEST_F(DialogBuilderTest, ControlRootedFilesBuildIntoAParentAndTheFactoryKnowsRegisteredClasses) {
    CControlFactory::GetInstance()->RegistControl(L"CWidgetUI", []() -> CControlUI* { return new CWidgetUI; });
    BuildPage();
    auto* top = static_cast<CContainerUI*>(manager.FindControl(L"top"));
    const int before = top->GetCount();
    CControlUI* row = builder.Create(L"<Widget name='made_by_factory'/>", nullptr, nullptr, &manager, top);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(top->GetCount(), before + 1);
    EXPECT_EQ(manager.FindControl(L"made_by_factory"), row);
}

TEST_F(DialogBuilderTest, BrokenMissingAndSelfIncludingFilesBuildNothingOrStop) {
    EXPECT_EQ(builder.Create(L"XML/missing.xml", nullptr, nullptr, &manager), nullptr);
    EXPECT_EQ(builder.Create(L"<VerticalLayout><Label", nullptr, nullptr, &manager), nullptr);
    EXPECT_EQ(builder.Create(L"", nullptr, nullptr, &manager), nullptr);
    CControlUI* loop = builder.Create(L"XML/loop.xml", nullptr, nullptr, &manager);
    ASSERT_NE(loop, nullptr);
    delete loop;
}

// Counts the widgets alive, so that a test sees every one that was built and not owned.
class CCountedUI : public CLabelUI {
public:
    CCountedUI() { ++alive; }
    ~CCountedUI() override { --alive; }
    static inline int alive = 0;
};

class CountingCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        return CDuiString(pstrClass) == L"Counted" ? new CCountedUI : nullptr;
    }
};

TEST_F(DialogBuilderTest, WithoutAParentOnlyTheControlReturnedIsBuilt) {
    CountingCallback counting;
    for (const wchar_t* xml : {L"<Counted name='a'/><Counted name='b'/>", L"<Window><Counted name='a'/><Counted/></Window>",
                               L"<Include source=\"&lt;Counted name='a'/&gt;\" count='5'/>"}) {
        CControlUI* built = builder.Create(xml, nullptr, &counting, &manager);
        ASSERT_NE(built, nullptr) << xml;
        EXPECT_EQ(built->GetName(), L"a") << xml;
        EXPECT_EQ(CCountedUI::alive, 1) << xml;
        delete built;
        EXPECT_EQ(CCountedUI::alive, 0) << xml;
    }
    // With a parent every one is built and added.
    CVerticalLayoutUI parent;
    EXPECT_NE(builder.Create(L"<Counted/><Counted/>", nullptr, &counting, &manager, &parent), nullptr);
    EXPECT_EQ(parent.GetCount(), 2);
}

TEST_F(DialogBuilderTest, EndlessIncludesAndNestingAreCutOff) {
    CountingCallback counting;
    CControlUI* rows = builder.Create(
        L"<VerticalLayout><Include source=\"&lt;Counted/&gt;\" count='200000000'/></VerticalLayout>", nullptr, &counting,
        &manager);
    ASSERT_NE(rows, nullptr);
    // The build's 2000 steps: the layout, the include, then a copy and its control for each row.
    EXPECT_EQ(static_cast<CContainerUI*>(rows)->GetCount(), 999);
    delete rows;

    std::wstring deep;
    for (int i = 0; i < 150; ++i) deep += L"<VerticalLayout>";
    for (int i = 0; i < 150; ++i) deep += L"</VerticalLayout>";
    CControlUI* outer = builder.Create(deep.c_str(), nullptr, nullptr, &manager);
    ASSERT_NE(outer, nullptr);
    int depth = 1;
    for (auto* at = static_cast<CContainerUI*>(outer); at->GetCount() > 0; ++depth)
        at = static_cast<CContainerUI*>(at->GetItemAt(0));
    EXPECT_EQ(depth, 100);
    delete outer;

    // Includes of what no skin file is: a device, a folder.
    for (const wchar_t* xml : {L"<VerticalLayout><Include source='/dev/zero'/></VerticalLayout>",
                               L"<VerticalLayout><Include source='/'/></VerticalLayout>"}) {
        CControlUI* built = builder.Create(xml, nullptr, nullptr, &manager);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(static_cast<CContainerUI*>(built)->GetCount(), 0);
        delete built;
    }
}

// Builds each panel it is asked for from a skin text of its own, as the device manager builds a
// page's panels while the page is built.
class PanelCallback : public IDialogBuilderCallback {
public:
    explicit PanelCallback(CPaintManagerUI& manager) : manager_(manager) {}
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        if (CDuiString(pstrClass) == L"Counted") return new CCountedUI;
        if (CDuiString(pstrClass) != L"Panel") return nullptr;
        return CDialogBuilder().Create(L"<VerticalLayout><Include source=\"&lt;Counted/&gt;\" count='1000'/></VerticalLayout>",
                                       nullptr, this, &manager_, nullptr);
    }

private:
    CPaintManagerUI& manager_;
};

// One build makes at most 2000 controls and include copies, however the skin asks for more: in
// one page, or in the panels built from their own files while it is built.
TEST_F(DialogBuilderTest, OneBuildMakesAtMostTwoThousandControlsItsPanelsIncluded) {
    PanelCallback panels(manager);
    std::wstring siblings = L"<VerticalLayout>";
    for (int i = 0; i < 3000; ++i) siblings += L"<Counted/>";
    siblings += L"</VerticalLayout>";
    for (const std::wstring& xml :
         {siblings, std::wstring(L"<VerticalLayout><Include source=\"&lt;Panel/&gt;\" count='100'/></VerticalLayout>")}) {
        CControlUI* built = builder.Create(xml.c_str(), nullptr, &panels, &manager);
        ASSERT_NE(built, nullptr);
        EXPECT_LE(CCountedUI::alive, 2000) << xml.substr(0, 80);
        EXPECT_GT(CCountedUI::alive, 0) << xml.substr(0, 80);
        delete built;
        EXPECT_EQ(CCountedUI::alive, 0);
    }
    // A build that ends gives the next one the whole bound again.
    CControlUI* again = builder.Create(L"<VerticalLayout><Counted/><Counted/></VerticalLayout>", nullptr, &panels, &manager);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(CCountedUI::alive, 2);
    delete again;
}

// Builds each panel it is asked for from a window text of its own, whose style the window sets on
// the manager while the page that holds the panel is built.
class WindowPanelCallback : public IDialogBuilderCallback {
public:
    explicit WindowPanelCallback(CPaintManagerUI& manager) : manager_(manager) {}
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        if (CDuiString(pstrClass) != L"Panel") return nullptr;
        return CDialogBuilder().Create(L"<Window><Style name='late' value='width=\"33\"'/><Label/></Window>", nullptr,
                                       this, &manager_, nullptr);
    }

private:
    CPaintManagerUI& manager_;
};

// A build reads each style once, yet a style set while it runs is the one the controls after take.
TEST_F(DialogBuilderTest, AStyleAPanelsWindowSetsWhileThePageBuildsAppliesToTheControlsAfterIt) {
    WindowPanelCallback panels(manager);
    CControlUI* built = builder.Create(
        L"<VerticalLayout><Label style='late'/><Panel/><Label style='late'/></VerticalLayout>", nullptr, &panels, &manager);
    ASSERT_NE(built, nullptr);
    auto* page = static_cast<CContainerUI*>(built);
    ASSERT_EQ(page->GetCount(), 3);
    EXPECT_EQ(page->GetItemAt(0)->GetFixedWidth(), 0);
    EXPECT_EQ(page->GetItemAt(2)->GetFixedWidth(), 33);
    delete built;
}

// Lengths past what a window can be are held at its bound when read, so that scaling them to
// 192 DPI never overflows.
TEST_F(DialogBuilderTest, SkinLengthsAreHeldWithinAWindowsBounds) {
    manager.SetDPI(192);
    const std::wstring huge = L"30000000";
    const std::wstring xml = L"<VerticalLayout inset='" + huge + L",-" + huge + L",1,2' childpadding='" + huge +
                             L"'><Label width='" + huge + L"' height='" + huge + L"' minwidth='" + huge +
                             L"' maxheight='" + huge + L"' bordersize='" + huge + L"' borderround='" + huge + L"," +
                             huge + L"' padding='" + huge + L"," + huge + L",3," + huge + L"'/></VerticalLayout>";
    CControlUI* built = builder.Create(xml.c_str(), nullptr, nullptr, &manager);
    ASSERT_NE(built, nullptr);
    auto* layout = static_cast<CContainerUI*>(built);
    CControlUI* label = layout->GetItemAt(0);
    ASSERT_NE(label, nullptr);
    constexpr int kBound = 2 * dui::kLongestSkinLength;
    EXPECT_EQ(label->GetFixedWidth(), kBound);
    EXPECT_EQ(label->GetFixedHeight(), kBound);
    EXPECT_EQ(label->GetMinWidth(), kBound);
    EXPECT_EQ(label->GetMaxHeight(), kBound);
    EXPECT_EQ(label->GetBorderSize(), kBound);
    EXPECT_EQ(label->GetBorderRound().cx, kBound);
    const RECT padding = label->GetPadding();
    EXPECT_EQ(padding.left, kBound);
    EXPECT_EQ(padding.right, 6);
    EXPECT_EQ(layout->GetChildPadding(), kBound);
    EXPECT_EQ(layout->GetInset().top, -kBound);
    layout->SetPos(RECT{0, 0, 800, 600});
    delete built;
}

// A font's size, a palette's bar and a progress track are scaled as the other lengths are, and
// held within the same bound.
TEST_F(DialogBuilderTest, FontSizesBarsAndTracksAreHeldWithinAWindowsBounds) {
    manager.SetDPI(192);
    const std::wstring huge = L"30000000";
    const std::wstring xml = L"<Window><Font id='3' name='x' size='" + huge + L"'/><VerticalLayout><ColorPalette barheight='" +
                             huge + L"'/><Progress tracksize='-" + huge + L"'/><Slider tracksize='" + huge +
                             L"'/></VerticalLayout></Window>";
    CControlUI* built = builder.Create(xml.c_str(), nullptr, nullptr, &manager);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(manager.GetFontInfo(3).iSize, 2 * dui::kLongestSkinLength);
    auto* layout = static_cast<CContainerUI*>(built);
    EXPECT_EQ(static_cast<CColorPaletteUI*>(layout->GetItemAt(0))->GetBarHeight(), dui::kLongestSkinLength);
    EXPECT_EQ(static_cast<CProgressUI*>(layout->GetItemAt(1))->GetTrackSize(), 0);
    EXPECT_EQ(static_cast<CProgressUI*>(layout->GetItemAt(2))->GetTrackSize(), dui::kLongestSkinLength);
    delete built;
}

TEST_F(DialogBuilderTest, PathsWithBackslashesAreSkinPaths) {
    CControlUI* row = builder.Create(L"XML\\row.xml", nullptr, nullptr, &manager);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetName(), L"row");
    // Without a parent the controls get the manager but are not initialised or findable yet.
    EXPECT_EQ(row->GetManager(), &manager);
    EXPECT_FALSE(manager.IsLive(row));
    delete row;
}

}  // namespace
