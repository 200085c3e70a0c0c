// The light picture of a device page is drawn only while its window can be seen: minimised or
// hidden, the picture's light waits where it is and the window paints nothing, while a device
// whose frames the program streams goes on getting them; shown again, the first paint shows the
// picture as the light is.
#include <functional>

#include "panels/DeviceKeyButtonUI.h"
#include "platform/dui/RecordingRender.h"
#include "platform/dui/UIInterfaces.h"
#include "tests/shell/PageFixture.h"

namespace {

using Use = CZelvaronUSBDevice::LightUse;
using namespace std::chrono_literals;

// Every WM_PAINT the window's paint manager takes, and what it would paint then.
class PaintWatch final : public IMessageFilterUI {
public:
    LRESULT MessageHandler(UINT message, WPARAM, LPARAM, bool&) override
    {
        if (message == WM_PAINT) {
            ++paints;
            if (onPaint)
                onPaint();
        }
        return 0;
    }
    int paints = 0;
    std::function<void()> onPaint;
};

class LightPreviewViewTest : public shelltest::PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenWithAllDevices());
        page = ShownDevice(window->Keyboards());
        ASSERT_NE(page, nullptr);
        ASSERT_NO_FATAL_FAILURE(MakeCurrent(page));
        window->SelectFunctionTab(1);
        Send(WM_ACTIVATE, WA_ACTIVE);
        // The many-coloured column wave at its fastest: only the picture shows it.
        page->SetLightInfo(1 | 4 << 8 | 4 << 16, 1, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return page->GetLightUse() == Use::Preview; }));
        window->GetPaintManager()->AddMessageFilter(&watch);
        window->GetPaintManager()->SetRenderTarget(&render);
    }
    void TearDown() override
    {
        if (window != nullptr) {
            window->GetPaintManager()->RemoveMessageFilter(&watch);
            window->GetPaintManager()->SetRenderTarget(nullptr);
        }
        PageFixture::TearDown();
    }
    CDeviceKeyButtonUI* Key() { return page->GetLedButton(0); }

    PaintWatch watch;
    CRecordingRender render;
};

TEST_F(LightPreviewViewTest, MinimisedOrHiddenThePictureWaitsUnpaintedAndShowsAsItIsOnceSeenAgain)
{
    struct Case {
        const char* name;
        int away;
        int back;
    };
    for (const Case& c : {Case{"minimised", SW_MINIMIZE, SW_RESTORE}, Case{"hidden", SW_HIDE, SW_SHOW}}) {
        SCOPED_TRACE(c.name);
        PumpFor(200ms);
        ASSERT_GT(watch.paints, 0) << "the wave repaints the picture while it is seen";
        ::ShowWindow(window->GetHWND(), c.away);
        EXPECT_EQ(page->GetLightUse(), Use::None);
        PumpFor(50ms);
        const uint32_t light = page->GetLedColor(0);
        const DWORD shown = Key()->GetLightColor();
        watch.paints = 0;
        PumpFor(500ms);
        EXPECT_EQ(watch.paints, 0) << "nothing is painted that nobody sees";
        EXPECT_EQ(page->GetLedColor(0), light) << "the light waits where it is";

        DWORD shownAtPaint = 0;
        uint32_t lightAtPaint = 0;
        watch.onPaint = [&] {
            if (watch.paints != 1)
                return;
            shownAtPaint = Key()->GetLightColor();
            lightAtPaint = page->GetLedColor(0);
        };
        window->GetPaintManager()->TakePaintedRects();
        ::ShowWindow(window->GetHWND(), c.back);
        EXPECT_EQ(page->GetLightUse(), Use::Preview);
        ASSERT_TRUE(PumpUntil([&] { return watch.paints > 0; }));
        watch.onPaint = nullptr;
        RECT painted{};
        for (const RECT& area : window->GetPaintManager()->TakePaintedRects())
            UnionRect(&painted, &painted, &area);
        const RECT picture = page->GetKeyLayoutContainer()->GetPos();
        RECT covered{};
        UnionRect(&covered, &painted, &picture);
        EXPECT_TRUE(EqualRect(&covered, &painted)) << "the first paint draws the whole picture";
        EXPECT_EQ(lightAtPaint, light);
        EXPECT_EQ(shownAtPaint, shown) << "as the light is";
        ASSERT_TRUE(PumpUntil([&] { return page->GetLedColor(0) != light; })) << "the wave goes on";
    }
}

TEST_F(LightPreviewViewTest, AKeyboardStreamedToGetsItsFramesWhileTheWindowIsMinimised)
{
    // Music mode: the program sends the keyboard every frame it shows.
    page->SetLightInfo(29 | 4 << 8 | 2 << 16, 0, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return page->GetLightUse() == Use::Frames; }));
    ::ShowWindow(window->GetHWND(), SW_MINIMIZE);
    EXPECT_EQ(page->GetLightUse(), Use::Frames);
    PumpFor(50ms);
    watch.paints = 0;
    const int frames = keyboard->LightFrameCount();
    PumpFor(500ms);
    EXPECT_GE(keyboard->LightFrameCount(), frames + 20);
    EXPECT_EQ(watch.paints, 0);
}

}  // namespace
