// The headset's equaliser under a real X server: its bands stand upright, so a band dragged up
// with the pointer is raised to its top and one dragged down lowered to its bottom, and the
// headset's library holds each value.
#include <optional>
#include <string>

#include "platform/cmedia/ConfLib.h"
#include "platform/dui/SliderUI.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/DevicePageFixture.h"

namespace {

using e2etest::PumpUntil;

class EqualiserEndToEndTest : public e2etest::DevicePageFixture {
protected:
    // A property of the headset's playback side, as its library answers it.
    static std::optional<std::wstring> RenderProperty(const wchar_t* name)
    {
        cmedia::ConfLibrary& library = cmedia::CurrentConfLibrary();
        ConfLibDeviceInfo render;
        if (library.GetDeviceById(kConfFlowRender, 0, &render) != 0)
            return std::nullopt;
        alignas(int) unsigned char buffer[kConfPropertyBufferSize] = {};
        void* value = buffer;
        if (library.PropertyControl(render, name, &value, nullptr, kConfPropertyRead) != 0)
            return std::nullopt;
        return std::wstring(reinterpret_cast<const wchar_t*>(buffer));
    }
    // Presses on the slider's thumb, moves the pointer to the given height of the window and lets
    // go; once the drag before has reached the program and the slider is drawn where it left it.
    void DragThumbTo(CSliderUI* slider, int y)
    {
        MoveTo(slider);
        if (HasFatalFailure())
            return;
        AwaitRelease();
        RECT window_rc;
        ::GetWindowRect(window->GetHWND(), &window_rc);
        const RECT thumb = slider->GetThumbRect();
        const int x = window_rc.left + (thumb.left + thumb.right) / 2;
        XTestFakeMotionEvent(input, -1, x, window_rc.top + (thumb.top + thumb.bottom) / 2, 0);
        XTestFakeButtonEvent(input, 1, True, 0);
        XTestFakeMotionEvent(input, -1, x, window_rc.top + y, 0);
        XTestFakeButtonEvent(input, 1, False, 0);
        XFlush(input);
    }
};

TEST_F(EqualiserEndToEndTest, ABandDraggedUpIsRaisedToItsTopAndDraggedDownLoweredToItsBottom)
{
    CZelvaronUSBDevice* headset = window->Headsets().at(0);
    ASSERT_NO_FATAL_FAILURE(ShowDevice(headset));
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(headset, L"6533_voice_Op_tab", 6));
    auto* band = dynamic_cast<CSliderUI*>(pm->FindSubControlByName(headset, L"6533_eq_hz_slider_3"));
    ASSERT_NE(band, nullptr);
    ASSERT_NO_FATAL_FAILURE(MoveTo(band));
    const RECT track = band->GetBarPos();

    for (const bool up : {true, false}) {
        SCOPED_TRACE(up ? "dragged above the top" : "dragged below the bottom");
        const int value = up ? band->GetMaxValue() : band->GetMinValue();
        ASSERT_NO_FATAL_FAILURE(DragThumbTo(band, up ? track.top - 40 : track.bottom + 40));
        EXPECT_TRUE(PumpUntil([&] { return band->GetValue() == value; })) << "the band shows " << band->GetValue();
        EXPECT_TRUE(PumpUntil([&] { return RenderProperty(L"EQ_Slider4") == std::to_wstring(value); }))
            << "the headset's fourth band";
        const RECT thumb = band->GetThumbRect();
        EXPECT_EQ(up ? thumb.top : thumb.bottom, up ? track.top : track.bottom) << "the thumb whole at that end";
    }
}

}  // namespace
