/*
 * Runs the background picker that drops from the main window's skin button. At most one is
 * registered as open, through OpenFramePointer; it lives on the heap and goes with its window. A
 * choice is not applied here but broadcast to the skin observers, after which the tiles are marked
 * again from the background the main window's root shows. Since the picker does not take
 * activation, a message filter on the main window's paint manager tells it when to close.
 */
#include "shell/windows/SkinFrame.h"

#include <algorithm>
#include <vector>

#include "platform/dui/ButtonPress.h"
#include "platform/dui/ControlUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/FileDialog.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/dui/sdl/ImageCache.h"
#include "platform/win/Messages.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "shell/windows/DataFolders.h"
#include "shell/windows/IniFile.h"
#include "shell/windows/SkinObserver.h"

namespace {

// Compared with the root's image as well as broadcast, so the spelling must be the one the root
// reports.
constexpr const wchar_t* kDefaultPicture = L"common/background.png";

// Gives a reference, so callers set the pointer through it as well as read it.
CSkinFrame*& OpenFramePointer()
{
    static CSkinFrame* open = nullptr;
    return open;
}

void BroadcastPicture(const CDuiString& path)
{
    SkinChangedParam param;
    param.isColor = false;
    param.bkImage = path;
    SkinObserverBroadcast(param);
}

// The last picture choice; nothing reads it back, and a failed write is not told.
void RememberPicture(int flags, const CDuiString& path)
{
    const std::string file = win::WideToUtf8((GetUserDataFolder() + L"main.ini").str());
    WriteIniString(file, "SKINIMAGE", "FLAGS", std::to_string(flags));
    WriteIniString(file, "SKINIMAGE", "IMAGE", win::WideToUtf8(path.str()));
}

// The picker's control that stands for the background the root shows: a preset picture or
// colour, the default, or else the user's own picture. The only background no choice gives is
// the skin's own, which the default stands for.
const CControlUI* ChoiceShown(const std::vector<CControlUI*>& choices, const CControlUI& root)
{
    const CDuiString image = root.GetBkImage();
    // An empty image name means a plain colour is shown, so colour tiles are compared by colour
    // and picture tiles by the path in their user data. A root showing a picture of the user's
    // matches no tile and falls to "skin_Custom"; an unknown colour falls to "skin_reset".
    const wchar_t* tiles = image.IsEmpty() ? L"skin_color_btn" : L"skin_image_btn";
    const wchar_t* otherwise = image.IsEmpty() || image == kDefaultPicture ? L"skin_reset" : L"skin_Custom";
    const CControlUI* fallback = nullptr;
    for (const CControlUI* choice : choices) {
        if (choice->GetName() == tiles &&
            (image.IsEmpty() ? choice->GetBkColor() == root.GetBkColor() : choice->GetUserData() == image))
            return choice;
        if (choice->GetName() == otherwise)
            fallback = choice;
    }
    // Null when the skin has neither a matching tile nor the fallback button; no choice is then
    // marked.
    return fallback;
}

void ShowSkinPage(CPaintManagerUI& pm, int page)
{
    if (auto* tabs = dynamic_cast<CTabLayoutUI*>(pm.FindControl(L"skin_tab")); tabs != nullptr)
        tabs->SelectItem(page);
}

}  // namespace

CSkinFrame::CSkinFrame(HWND mainWnd, CControlUI* skinButton) : m_hMainWnd(mainWnd), m_pSkinButton(skinButton)
{
    // One picker at a time: a new one replaces the one open.
    CloseOpenFrame();
    OpenFramePointer() = this;
    // Has to be set before Create: WM_CREATE arrives during that call, and OnCreate takes the DPI
    // from this manager and adds its filter to it.
    if (m_pSkinButton != nullptr)
        m_pMainPaintManager = m_pSkinButton->GetManager();
    Create(nullptr, L"skinframe", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE);
    if (GetHWND() == nullptr) {
        OpenFramePointer() = nullptr;
        delete this;
    }
}

CSkinFrame::~CSkinFrame()
{
    // The main window's paint manager may be gone already at exit.
    const auto managers = CPaintManagerUI::GetPaintManagers();
    // The filter is a member of this object, so a manager that lives on must not keep a pointer to
    // it. The pointer is looked for in the list before it is used.
    if (m_pMainPaintManager != nullptr && std::find(managers.begin(), managers.end(), m_pMainPaintManager) != managers.end())
        m_pMainPaintManager->RemoveMessageFilter(&m_ownerWatch);
    if (OpenFramePointer() == this)
        OpenFramePointer() = nullptr;
}

CSkinFrame* CSkinFrame::OpenFrame() { return OpenFramePointer(); }

void CSkinFrame::CloseOpenFrame()
{
    // DestroyWindow works at once, so the old frame has been deleted through OnFinalMessage before
    // a new one registers itself.
    if (CSkinFrame* open = OpenFramePointer(); open != nullptr && open->GetHWND() != nullptr)
        ::DestroyWindow(open->GetHWND());
}

// The frame must therefore be made with new, and nobody may use it once its window is gone.
void CSkinFrame::OnFinalMessage(HWND) { delete this; }

LRESULT CSkinFrame::OwnerWatch::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled)
{
    const bool click = dui::IsButtonPress(uMsg);
    const bool activated = uMsg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE;
    // The picker never takes the keyboard: Escape typed in the main window closes it.
    const bool escape = uMsg == WM_KEYDOWN && wParam == VK_ESCAPE;
    if ((click || activated || escape) && m_frame.GetHWND() != nullptr) {
        m_frame.Close();
        // Only Escape is kept from the main window; a click or an activation closes the picker and
        // still does its work there.
        bHandled = escape;
    }
    return 0;
}

void CSkinFrame::OnCreate()
{
    const LONG style = ::GetWindowLong(m_hWnd, GWL_STYLE);
    ::SetWindowLong(m_hWnd, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_pm.Init(m_hWnd);
    CDialogBuilder builder;
    if (CControlUI* root = builder.Create(L"skin.xml", nullptr, nullptr, &m_pm); root != nullptr)
        m_pm.AttachDialog(root);
    // Drawn at the scale of the window it drops from.
    if (m_pMainPaintManager != nullptr)
        m_pm.SetDPI(m_pMainPaintManager->GetDPIObj()->GetDPI());
    m_pm.AddNotifier(this);
    if (m_pMainPaintManager != nullptr)
        m_pMainPaintManager->AddMessageFilter(&m_ownerWatch);
    MarkCurrentChoice();
    // Comes after SetDPI, because the size is scaled with the DPI set there.
    PlaceBelowButton();
}

void CSkinFrame::MarkCurrentChoice()
{
    CControlUI* root = m_pMainPaintManager != nullptr ? m_pMainPaintManager->FindControl(L"root") : nullptr;
    if (root == nullptr || m_pm.GetRoot() == nullptr)
        return;
    std::vector<CControlUI*> choices;
    for (CControlUI* button : m_pm.FindSubControlsByClass(m_pm.GetRoot(), L"ButtonUI"))
        if (button->GetName() != L"closebtn")
            choices.push_back(button);
    const CControlUI* current = ChoiceShown(choices, *root);
    // Every choice is set, not just the current one, so an earlier mark is taken off.
    for (CControlUI* choice : choices)
        choice->SetAttribute(L"style", choice == current ? L"skin_choice_current" : L"skin_choice");
}

void CSkinFrame::PlaceBelowButton()
{
    const SIZE size = m_pm.GetDPIObj()->Scale(m_pm.GetInitSize());
    if (size.cx > 0 && size.cy > 0)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_pSkinButton == nullptr)
        return;
    const RECT button = m_pSkinButton->GetPos();
    // Lines up the right edges: a button ending at x 900 and a picker 300 wide put the left edge
    // at 600. These are client coordinates, turned into screen ones before the move.
    POINT corner{button.right - size.cx, button.bottom};
    ::ClientToScreen(m_hMainWnd, &corner);
    ::SetWindowPos(m_hWnd, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CSkinFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_KILLFOCUS:
        Close();
        return 0;
    // Answered without the default handling, so the client area fills the whole window and no
    // system frame is drawn.
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
        return 0;
    case WM_NCACTIVATE:
        // Lets the change of activation go through without the default redraw of the title bar; a
        // minimised window gets the default handling.
        if (!::IsIconic(m_hWnd))
            return wParam == 0 ? TRUE : FALSE;
        break;
    default:
        break;
    }
    LRESULT result = 0;
    // The paint manager sees the message first; the default handling gets only what it leaves.
    if (m_pm.MessageHandler(uMsg, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CSkinFrame::Notify(TNotifyUI& msg)
{
    if (msg.sType == DUI_MSGTYPE_CLICK)
        OnSkinClick(msg.pSender);
}

// Only preset pictures and the default are also written to main.ini, with flag 1 and 0; a colour
// or a picture of the user's is just broadcast.
void CSkinFrame::OnSkinClick(CControlUI* sender)
{
    if (sender == nullptr)
        return;
    const CDuiString name = sender->GetName();
    if (name.CompareNoCase(L"skin_image_btn") == 0) {
        const CDuiString path = sender->GetUserData();
        BroadcastPicture(path);
        RememberPicture(1, path);
    } else if (name.CompareNoCase(L"skin_color_btn") == 0) {
        SkinChangedParam param;
        param.isColor = true;
        param.bkColor = sender->GetBkColor();
        SkinObserverBroadcast(param);
    } else if (name.CompareNoCase(L"skin_color") == 0) {
        ShowSkinPage(m_pm, 1);
    } else if (name.CompareNoCase(L"skin_image") == 0) {
        ShowSkinPage(m_pm, 0);
    } else if (name.CompareNoCase(L"closebtn") == 0) {
        Close();
    } else if (name.CompareNoCase(L"skin_reset") == 0) {
        BroadcastPicture(kDefaultPicture);
        RememberPicture(0, kDefaultPicture);
    } else if (name.CompareNoCase(L"skin_Custom") == 0) {
        ChooseCustomPicture();
    }
    // Reads the main window's root again, so the mark shows the background in use and not merely
    // the button clicked.
    MarkCurrentChoice();
}

void CSkinFrame::ChooseCustomPicture()
{
    CDuiString path;
    // A cancelled dialog or an empty path leaves the background as it is.
    if (!dui::ShowOpenFileDialog(m_hWnd, {L"(*.png)", L"*.png;"}, path) || path.IsEmpty())
        return;
    // A file that is no picture would leave the window without a background.
    if (!sdl::CanLoadImage(win::WideToUtf8(path.str())))
        return;
    BroadcastPicture(path);
}
