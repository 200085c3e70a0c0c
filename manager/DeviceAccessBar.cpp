/*
 * Keeps one problem per device node and turns that list into three controls of the skin: the page
 * text, the bar's text and the bar itself. Add, Forget and Close change the list or the closed
 * flag, and Refresh then rebuilds what is shown from those two. The paint manager is passed in on
 * each call and not kept, so a call without one still updates the list.
 */
#include "manager/DeviceAccessBar.h"

#include <algorithm>
#include <string>

#include "platform/dui/ControlUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/Utf8.h"

namespace {

// The bar's height for one device's lines, and what each further device adds (at 100 %).
constexpr int kOneProblemHeight = 64;
constexpr int kEachFurtherProblem = 48;

// The language's text with each "%s" in turn replaced by the next value.
std::wstring Filled(std::wstring text, std::initializer_list<std::wstring> values)
{
    std::size_t at = 0;
    for (const std::wstring& value : values) {
        at = text.find(L"%s", at);
        if (at == std::wstring::npos)
            break;
        text.replace(at, 2, value);
        // Going on behind the inserted value keeps a "%s" inside it from being filled: "%s: %s"
        // with "A%s" and "B" gives "A%s: B".
        at += value.size();
    }
    return text;
}

const wchar_t* FormatOf(const DeviceAccessProblem& problem)
{
    // Asked before the fix: a device held by another program gets the busy text whatever FixFor
    // would say.
    if (IsHeldByAnotherProgram(problem))
        return L"device_access_busy_text";
    switch (FixFor(problem)) {
    case AccessFix::ReloadRule: return L"device_access_rule_found_text";
    case AccessFix::ReinstallPackage: return L"device_access_rule_package_text";
    case AccessFix::InstallFromSource: break;
    }
    return L"device_access_rule_source_text";
}

}  // namespace

CDuiString CDeviceAccessBar::LineOf(const DeviceAccessProblem& problem)
{
    CResourceManager* texts = CResourceManager::GetInstance();
    return CDuiString(Filled(texts->GetText(FormatOf(problem)).str(),
                             {texts->GetText(DeviceNameTextId(problem.Kind)).str(), win::Utf8ToWide(problem.Node),
                              win::Utf8ToWide(ErrorWords(problem.Error)), win::Utf8ToWide(problem.Rule.FoundRule)}));
}

void CDeviceAccessBar::Add(CPaintManagerUI* manager, const DeviceAccessProblem& problem)
{
    // The node alone tells a repeat, and the newer problem then takes over the old one's place in
    // the order.
    const auto same = std::find_if(problems_.begin(), problems_.end(),
                                   [&](const DeviceAccessProblem& told) { return told.Node == problem.Node; });
    if (same != problems_.end())
        *same = problem;
    else
        problems_.push_back(problem);
    closed_ = false;
    Refresh(manager);
}

void CDeviceAccessBar::Forget(CPaintManagerUI* manager, const DeviceIdInfo& arrived)
{
    const auto gone = std::erase_if(problems_, [&](const DeviceAccessProblem& problem) {
        return problem.VendorId == arrived.VendorId && problem.ProductId == arrived.ProductId &&
               problem.InterfaceNumber == arrived.InterfaceNumber;
    });
    if (gone > 0)
        Refresh(manager);
}

void CDeviceAccessBar::Close(CPaintManagerUI* manager)
{
    closed_ = true;
    Refresh(manager);
}

void CDeviceAccessBar::Refresh(CPaintManagerUI* manager)
{
    CControlUI* bar = manager != nullptr ? manager->FindControl(L"device_access_bar") : nullptr;
    CControlUI* text = manager != nullptr ? manager->FindControl(L"device_access_text") : nullptr;
    // Set before the return below, so a skin without the bar still gets the right page text.
    // Closing the bar does not change it.
    if (CControlUI* page = manager != nullptr ? manager->FindControl(L"no_device_text") : nullptr; page != nullptr)
        page->SetText(problems_.empty() ? L"main_no_device" : L"main_device_unopened");
    if (bar == nullptr || text == nullptr)
        return;
    std::wstring lines;
    for (const DeviceAccessProblem& problem : problems_)
        lines += (lines.empty() ? L"" : L"\n") + LineOf(problem).str();
    text->SetText(lines.c_str());
    // Three problems give 64 + 48 * 2 = 160. With an empty list size() - 1 would wrap, so the
    // height is left alone.
    if (!problems_.empty())
        bar->SetFixedHeight(kOneProblemHeight + kEachFurtherProblem * static_cast<int>(problems_.size() - 1));
    bar->SetVisible(!problems_.empty() && !closed_);
}
