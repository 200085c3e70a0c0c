// The mouse's picture switch under a real X server: with the Keys tab open, the key panel's hint
// says what the picture shows, its buttons or only its lights, on whichever side was clicked.
#include <string>

#include "devices/mouse/ZelvaronMouseDevice.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/TabLayoutUI.h"
// Last: the fixture brings Xlib.
#include "tests/e2e/DevicePageFixture.h"

namespace {

using e2etest::PumpUntil;

class MousePictureEndToEndTest : public e2etest::DevicePageFixture {};

TEST_F(MousePictureEndToEndTest, TheKeyPanelsHintFitsEachSideOfTheSwitch)
{
    WaitUntilConnected();
    auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(window->Mice().front());
    ASSERT_NE(mouse, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowDevice(mouse));
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(mouse, L"key_Op_tab", 2));
    auto* pictures = dynamic_cast<CTabLayoutUI*>(pm->FindSubControlByName(mouse, L"mouse_device_seting_layout"));
    CControlUI* hint = pm->FindSubControlByName(mouse, L"keyset_hint_text");
    ASSERT_TRUE(pictures != nullptr && hint != nullptr);
    struct Side {
        const wchar_t* option;
        int picture;
        const wchar_t* hint;
    };
    // The lights first: the page opens on the buttons, whose hint it already shows.
    for (const Side& side : {Side{L"mouse_device_seting_option_1", 1, L"Mouse_Keyset_Lights_Hint"},
                             Side{L"mouse_device_seting_option_0", 0, L"keyset_hint"}}) {
        Click(pm->FindSubControlByName(mouse, side.option));
        const CDuiString wanted = CResourceManager::GetInstance()->GetText(side.hint);
        EXPECT_TRUE(PumpUntil([&] {
            return pictures->GetCurSel() == side.picture && hint->IsVisible() && hint->GetText() == wanted &&
                   !pm->IsUpdateNeeded();
        })) << win::WideToUtf8(side.option) << " shows picture " << pictures->GetCurSel() << " and the hint \""
            << win::WideToUtf8(hint->GetText().GetData()) << "\"";
    }
}

}  // namespace
