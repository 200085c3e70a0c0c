#pragma once
// The main window with every virtual device plugged and one device page made current, and the
// notifications its controls send to the window.
#include <string>
#include <vector>

#include "panels/DeviceOptionUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/win/Utf8.h"
#include "tests/shell/MainWindowFixture.h"

namespace shelltest {

class PageFixture : public MainWindowFixture {
protected:
    // Opens the window and waits until all four devices are shown and connected (their profiles
    // loaded). From then on the clock runs by itself: the pages' commands wait for the devices'
    // answers on this thread.
    void OpenWithDevices()
    {
        PlugAll();
        Open();
        ASSERT_TRUE(PumpUntil([&] {
            int first = 0;
            int count = 0;
            return window->GetFirstConnectedOption(first, count) && count == 4;
        }));
        clocks.clock.SetAutoAdvance(true);
        ASSERT_TRUE(PumpUntil([&] {
            for (const auto* list : {&window->Keyboards(), &window->Mice(), &window->MousePads(), &window->Headsets()}) {
                CZelvaronUSBDevice* shown = ShownDevice(*list);
                if (shown == nullptr || shown->GetProfilePath().IsEmpty())
                    return false;
            }
            return true;
        })) << "a device never connected";
    }
    // The page of the list that the selector shows, or null.
    static CZelvaronUSBDevice* ShownDevice(const std::vector<CZelvaronUSBDevice*>& list)
    {
        for (CZelvaronUSBDevice* candidate : list)
            if (candidate->GetOptionItem() != nullptr && candidate->GetOptionItem()->IsShown())
                return candidate;
        return nullptr;
    }
    void MakeCurrent(CZelvaronUSBDevice* page)
    {
        page->GetOptionItem()->SetSelected(true);
        window->UpdateCurrentSelection();
        ASSERT_EQ(window->GetCurrentDevice(), page);
    }
    // A control of the page under test.
    template <class T = CControlUI>
    T* Page(const wchar_t* name)
    {
        auto* control = static_cast<T*>(window->GetPaintManager()->FindSubControlByName(page, name));
        EXPECT_NE(control, nullptr) << win::WideToUtf8(name);
        return control;
    }
    void Click(const wchar_t* name) { NotifyFrom(L"click", Page(name)); }
    // A click from a control of that name that is not on the page, as a skin variant would have.
    void ClickNamed(const wchar_t* name)
    {
        CControlUI button;
        button.SetName(name);
        NotifyFrom(L"click", &button);
    }
    // The user ticks or clears an option, which then tells the window.
    void Choose(const wchar_t* name, bool selected = true)
    {
        auto* option = Page<COptionUI>(name);
        option->Selected(selected, false);
        NotifyFrom(L"selectchanged", option);
    }

    CZelvaronUSBDevice* page = nullptr;
};

}  // namespace shelltest
