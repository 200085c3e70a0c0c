/*
 * Turns the messages of one window into events for a tree of controls, and runs that tree's
 * layout, focus, timers, notifications and painting. MessageHandler is the way in: it asks the
 * filters, then finds the control by pointer position, press or focus and sends it an event.
 * Changes only set flags and gather rectangles; the next WM_PAINT lays out and paints them. A
 * count of running handlers delays the freeing of removed controls until the outermost one ends.
 * Styles, fonts and paths may also be shared by all managers, behind one lock.
 */
#include "platform/dui/PaintManagerUI.h"

#include <algorithm>
#include <mutex>

#include <unistd.h>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/ControlUI.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/ImageSize.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/WindowHost.h"
#include "platform/dui/SkinFile.h"
#include "platform/dui/TabOrder.h"
#include "platform/dui/ToolTipWnd.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/KeyState.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/Thread.h"
#include "platform/win/Tick.h"
#include "platform/win/Timer.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"

// The mutex guards every field and is not recursive: a method holding it must not call another one
// that locks it.
struct CPaintManagerUI::SharedResources {
    std::mutex mutex;
    HINSTANCE instance = nullptr;
    CDuiString instancePath;
    CDuiString resourcePath;
    int resourceType = 1;
    std::map<CDuiString, CDuiString> styles;
    std::map<CDuiString, CDuiString> defaultAttributes;
    std::map<int, TFontInfo> fonts;
    TFontInfo defaultFont;
    // Not owned. The constructor adds a manager and the destructor takes it out.
    std::vector<CPaintManagerUI*> managers;
};

CPaintManagerUI::SharedResources& CPaintManagerUI::Shared() {
    // Built on first use, so a manager created during static initialisation already finds it.
    static SharedResources shared;
    return shared;
}

// Counts the event handlers running; controls removed meanwhile are freed when the last ends.
class CPaintManagerUI::DispatchScope {
public:
    explicit DispatchScope(CPaintManagerUI& manager) : manager_(manager) { ++manager_.m_nDispatchDepth; }
    ~DispatchScope() {
        // A nested scope only lowers the count: going from 2 to 1 frees nothing, since the outer
        // handler may still be using a removed control.
        if (--manager_.m_nDispatchDepth == 0) manager_.FlushDelayedCleanup();
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    CPaintManagerUI& manager_;
};

namespace {

// Window timer ids of control timers; far from the ids windows give their own timers.
constexpr UINT_PTR kFirstControlTimer = 0x7F000000;
// The window timer that ends the pointer's rest before a tooltip shows.
constexpr UINT_PTR kToolTipTimer = kFirstControlTimer - 1;

// Asks the window's thread to run the queued timer requests.
UINT TimerRequestMessage() {
    // The system gives the same number for the same text, so it is asked for once and kept.
    static const UINT message = RegisterWindowMessage(L"CPaintManagerUI.TimerRequest");
    return message;
}

// Delivers the notifications sent with bAsync.
UINT AsyncNotifyMessage() {
    static const UINT message = RegisterWindowMessage(L"CPaintManagerUI.AsyncNotify");
    return message;
}

CDuiString WithSlash(LPCTSTR path) {
    CDuiString out(path);
    out.Replace(L"\\", L"/");
    // "skins\dark" becomes "skins/dark/". An empty path stays empty, because a lone slash would
    // name the root folder.
    if (!out.IsEmpty() && out[out.GetLength() - 1] != L'/') out += L'/';
    return out;
}

CDuiString ExecutableFolder() {
    char buffer[4096];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return L"./";
    std::string path(buffer, static_cast<size_t>(n));
    // Keeps the slash: "/opt/app/run" becomes "/opt/app/", ready for a file name to be appended.
    path.erase(path.rfind('/') + 1);
    return CDuiString(win::Utf8ToWide(path));
}

// Visits a subtree children first.
void PostOrder(CControlUI* control, const std::function<void(CControlUI*)>& visit) {
    // The visitor must not add or remove children, since the walk goes by index over the live
    // list.
    if (auto* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"))) {
        for (int i = 0; i < container->GetCount(); ++i) PostOrder(container->GetItemAt(i), visit);
    }
    visit(control);
}

CControlUI* HitTest(CControlUI* control, POINT pt) {
    if (!control->IsVisible() || !PtInRect(&control->GetPos(), pt)) return nullptr;
    auto* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"));
    // A control may offer IContainer without being a CContainerUI; its whole rectangle then counts
    // as the child area.
    auto* asContainer = container ? static_cast<CContainerUI*>(control->GetInterface(L"Container")) : nullptr;
    // Children take the pointer only where they are drawn.
    const RECT area = asContainer ? asContainer->GetChildArea() : control->GetPos();
    if (container && (!asContainer || asContainer->IsMouseChildEnabled()) && PtInRect(&area, pt)) {
        // Walks from the last child to the first, so where children overlap the later one takes
        // the pointer.
        for (int i = container->GetCount() - 1; i >= 0; --i) {
            if (CControlUI* hit = HitTest(container->GetItemAt(i), pt)) return hit;
        }
    }
    // Null for a control that ignores the mouse lets the caller go on to the siblings and the
    // parent behind it.
    return control->IsMouseEnabled() ? control : nullptr;
}

}  // namespace

CPaintManagerUI::CPaintManagerUI() : m_nextTimerId(kFirstControlTimer) {
    SharedResources& shared = Shared();
    std::lock_guard lock(shared.mutex);
    shared.managers.push_back(this);
}

CPaintManagerUI::~CPaintManagerUI() {
    {
        SharedResources& shared = Shared();
        std::lock_guard lock(shared.mutex);
        std::erase(shared.managers, this);
    }
    // The order matters: the host lets go first, timers are killed while the window handle is
    // known, and only then are the controls freed.
    if (m_hWndPaint) {
        if (IWindowHostUI* host = dui::GetWindowHost()) host->DetachWindow(*this);
    }
    RemoveAllTimers();
    m_pToolTip.reset();
    CControlUI* root = m_pRoot;
    // Cleared before the delete, so a lookup made while the tree is being destroyed starts from no
    // root.
    m_pRoot = nullptr;
    delete root;
    FlushDelayedCleanup();
}

void CPaintManagerUI::Init(HWND hWnd, LPCTSTR pstrName) {
    m_hWndPaint = hWnd;
    m_sName = pstrName;
    m_bFirstLayout = true;
    RECT rc;
    // An empty client area is not taken over; GetClientSize then goes on answering with the scaled
    // initial size.
    if (::GetClientRect(hWnd, &rc) && rc.right > 0 && rc.bottom > 0) SetClientSize(SIZE{rc.right, rc.bottom});
    if (IWindowHostUI* host = dui::GetWindowHost()) host->AttachWindow(*this);
}

bool CPaintManagerUI::IsOwnerThread() const {
    return m_hWndPaint && ::GetWindowThreadProcessId(m_hWndPaint, nullptr) == ::GetCurrentThreadId();
}

void CPaintManagerUI::MessageLoop() {
    MSG msg;
    // Ends on a quit (0) and also on an error (-1), which a plain test for non-zero would take for
    // a message.
    while (::GetMessage(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    // Leave the quit for an outer loop, if any.
    if (msg.message == WM_QUIT) ::PostQuitMessage(static_cast<int>(msg.wParam));
}

bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
    if (!pControl || !m_hWndPaint) return false;
    // From another thread, true means only that the request was queued, not that the timer is
    // running.
    if (!IsOwnerThread()) return QueueTimerRequest(TimerRequest{pControl, nTimerID, uElapse, true});
    return ArmTimer(pControl, nTimerID, uElapse);
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
    if (!pControl || !m_hWndPaint) return false;
    if (!IsOwnerThread()) return QueueTimerRequest(TimerRequest{pControl, nTimerID, 0, false});
    DisarmTimer(pControl, nTimerID);
    return true;
}

void CPaintManagerUI::KillTimer(CControlUI* pControl) {
    if (!pControl || !m_hWndPaint) return;
    if (!IsOwnerThread()) {
        // Id 0 in a disarm request makes RunTimerRequests stop all timers of the control.
        QueueTimerRequest(TimerRequest{pControl, 0, 0, false});
        return;
    }
    DisarmTimers(pControl);
}

void CPaintManagerUI::RemoveAllTimers() {
    for (const TimerInfo& timer : m_timers) {
        if (m_hWndPaint) ::KillTimer(m_hWndPaint, timer.localId);
    }
    m_timers.clear();
}

bool CPaintManagerUI::ArmTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
    // A pair of control and id that is already known keeps its window timer id, so setting it
    // again replaces the interval and adds no second timer.
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const TimerInfo& t) { return t.control == pControl && t.id == nTimerID; });
    if (it == m_timers.end()) {
        // Controls choose their ids independently, so each pair gets a window id of its own: timer
        // 1 of two controls becomes, say, 0x7F000000 and 0x7F000001.
        m_timers.push_back(TimerInfo{pControl, nTimerID, m_nextTimerId++});
        it = m_timers.end() - 1;
    }
    return ::SetTimer(m_hWndPaint, it->localId, uElapse, nullptr) != 0;
}

void CPaintManagerUI::DisarmTimer(CControlUI* pControl, UINT nTimerID) {
    std::erase_if(m_timers, [&](const TimerInfo& t) {
        if (t.control != pControl || t.id != nTimerID) return false;
        ::KillTimer(m_hWndPaint, t.localId);
        return true;
    });
}

void CPaintManagerUI::DisarmTimers(CControlUI* pControl) {
    std::erase_if(m_timers, [&](const TimerInfo& t) {
        if (t.control != pControl) return false;
        if (m_hWndPaint) ::KillTimer(m_hWndPaint, t.localId);
        return true;
    });
}

bool CPaintManagerUI::QueueTimerRequest(const TimerRequest& request) {
    bool wake = false;
    {
        std::lock_guard lock(m_requestMutex);
        // Only the request that finds the queue empty posts a message. Three quick requests cause
        // one message, and RunTimerRequests empties the queue, so the next request posts again.
        wake = m_timerRequests.empty();
        m_timerRequests.push_back(request);
    }
    return !wake || ::PostMessage(m_hWndPaint, TimerRequestMessage(), 0, 0) != FALSE;
}

void CPaintManagerUI::RunTimerRequests() {
    std::vector<TimerRequest> requests;
    {
        std::lock_guard lock(m_requestMutex);
        // Takes the whole queue under the lock and works on it outside, so other threads can queue
        // meanwhile.
        requests.swap(m_timerRequests);
    }
    for (const TimerRequest& r : requests) {
        // A control removed since the request was made has no timers to touch.
        if (!IsLive(r.control)) continue;
        if (r.arm) {
            ArmTimer(r.control, r.id, r.elapse);
        } else if (r.id == 0) {
            DisarmTimers(r.control);
        } else {
            DisarmTimer(r.control, r.id);
        }
    }
}

bool CPaintManagerUI::OnTimerMessage(UINT_PTR localId) {
    if (localId == kToolTipTimer) {
        ShowToolTip();
        return true;
    }
    const auto it = std::find_if(m_timers.begin(), m_timers.end(), [&](const TimerInfo& t) { return t.localId == localId; });
    // An unknown id is reported as not handled, since windows also have timers of their own.
    if (it == m_timers.end()) return false;
    TEventUI event;
    event.Type = UIEVENT_TIMER;
    event.pSender = it->control;
    event.wParam = it->id;
    event.dwTimestamp = ::GetTickCount();
    // Copied out first: the handler may stop this timer, which erases the entry the iterator
    // points to.
    CControlUI* control = it->control;
    DispatchScope scope(*this);
    control->Event(event);
    return true;
}

void CPaintManagerUI::SendEvent(CControlUI* pControl, int type, POINT pt, WPARAM wParam, LPARAM lParam, wchar_t key) {
    // Callers pass the focused control or the result of a hit test without checking it; with no
    // control the event is dropped.
    if (!pControl) return;
    TEventUI event;
    event.Type = type;
    event.pSender = pControl;
    event.ptMouse = pt;
    event.wParam = wParam;
    event.lParam = lParam;
    event.chKey = key;
    event.wKeyState = static_cast<WORD>(wParam);
    event.dwTimestamp = ::GetTickCount();
    pControl->Event(event);
}

void CPaintManagerUI::OnMouseMove(POINT pt, WPARAM wParam) {
    CControlUI* hover = FindControl(pt);
    if (hover != m_pEventHover) {
        CControlUI* old = m_pEventHover;
        // Set before the leave event is sent, so that ReapObjects can clear it if the handler
        // removes the new control.
        m_pEventHover = hover;
        if (old) SendEvent(old, UIEVENT_MOUSELEAVE, pt, wParam);
        // The leave handler may have removed the new control or changed the hover; the enter event
        // is sent only if it still stands.
        if (hover && m_pEventHover == hover) SendEvent(hover, UIEVENT_MOUSEENTER, pt, wParam);
    }
    // While the tip of the hovered control is showing, moves leave it alone; otherwise each move
    // starts the wait again.
    if (m_pEventHover != m_pToolTipControl) {
        if (m_pToolTipControl) HideToolTip();
        ArmToolTip();
    }
    // While the left button is held, the pressed control gets all moves, even outside its
    // rectangle, which is what dragging needs.
    if (m_pEventClick) {
        SendEvent(m_pEventClick, UIEVENT_MOUSEMOVE, pt, wParam);
    } else if (m_pEventHover) {
        SendEvent(m_pEventHover, UIEVENT_MOUSEMOVE, pt, wParam);
    }
}

void CPaintManagerUI::OnButton(int type, POINT pt, WPARAM wParam) {
    HideToolTip();
    SetFocusShown(false);
    CControlUI* control = FindControl(pt);
    if (!control) return;
    if (type == UIEVENT_BUTTONDOWN || type == UIEVENT_DBLCLICK) {
        // Only left presses are remembered. It is set before the focus changes, so that
        // ReapObjects clears it if a focus handler removes the control.
        m_pEventClick = control;
        SetCapture();
    }
    control->SetFocus();
    // Focus handlers may have removed the control.
    if (IsLive(control)) SendEvent(control, type, pt, wParam);
}

void CPaintManagerUI::ArmToolTip() {
    if (!m_hWndPaint) return;
    // A moving pointer has not rested yet: every move starts the wait again.
    if (m_pEventHover && !m_pEventClick) {
        ::SetTimer(m_hWndPaint, kToolTipTimer, m_uHoverTime, nullptr);
    } else {
        ::KillTimer(m_hWndPaint, kToolTipTimer);
    }
}

void CPaintManagerUI::ShowToolTip() {
    ::KillTimer(m_hWndPaint, kToolTipTimer);
    CControlUI* control = m_pEventHover;
    // Time has passed since the timer was set, so the hover is checked again; no tip appears
    // during a press.
    if (!control || !IsLive(control) || m_pEventClick) return;
    CDuiString title = control->GetUserToolTitle();
    CDuiString text = control->GetUserToolText();
    if (text.IsEmpty()) text = control->GetToolTip();
    if (m_pToolTipCallBack) {
        // The callback works on copies, so whatever it wrote is ignored when it returns false.
        CDuiString otherTitle = title;
        CDuiString otherText = text;
        if (m_pToolTipCallBack->GetToolTipText(control, otherTitle, otherText)) {
            title = otherTitle;
            text = otherText;
        }
    }
    if (title.IsEmpty() && text.IsEmpty()) return;
    if (!m_pToolTip) {
        auto tip = std::make_unique<CToolTipWnd>();
        // After a failure m_pToolTip stays null, and the next rest of the pointer tries again.
        if (!tip->Create(m_hWndPaint, m_dpi.GetDPI())) return;
        m_pToolTip = std::move(tip);
    }
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    // OnMouseMove compares the hover with this to tell whether the tip still belongs to the
    // control under the pointer.
    m_pToolTipControl = control;
    m_pToolTip->Show(title, text, cursor);
}

void CPaintManagerUI::HideToolTip() {
    if (m_hWndPaint) ::KillTimer(m_hWndPaint, kToolTipTimer);
    m_pToolTipControl = nullptr;
    if (m_pToolTip) m_pToolTip->Hide();
}

void CPaintManagerUI::OnPaintMessage() {
    // Read before the layout, but "windowinit" is sent after it: handlers find placed controls,
    // and what they change still goes into this first paint. It is sent once, and not before there
    // is a root.
    const bool first = m_bFirstLayout && m_pRoot;
    UpdateLayout();
    if (first) {
        m_bFirstLayout = false;
        SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWINIT);
    }
    // Everything invalidated until now, by the window or the layout, is painted now.
    m_invalid.Add(dui::TakeInvalidRect(m_hWndPaint));
    Paint(m_pRender);
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    if (!m_hWndPaint) return false;
    DispatchScope scope(*this);
    // Keys go to the filter added last, so the pop-up opened latest answers first; other messages
    // go in the order the filters were added.
    if (uMsg >= WM_KEYDOWN && uMsg <= WM_SYSKEYUP) {
        if (OfferKeyToFilters(uMsg, wParam, lParam, lRes)) return true;
    } else {
        // Walked by index with the size read each time, because a filter may change the list while
        // it runs.
        for (size_t i = 0; i < m_messageFilters.size(); ++i) {
            bool handled = false;
            const LRESULT result = m_messageFilters[i]->MessageHandler(uMsg, wParam, lParam, handled);
            if (handled) {
                lRes = result;
                return true;
            }
        }
    }
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Sets the cursor position to the point of the message being handled, so that a later
    // GetCursorPos, as in ShowToolTip, agrees with it.
    const auto trackCursor = [&] {
        POINT screen = pt;
        ::ClientToScreen(m_hWndPaint, &screen);
        ::SetCursorPos(screen.x, screen.y);
    };
    if (uMsg == TimerRequestMessage()) {
        RunTimerRequests();
        return true;
    }
    if (uMsg == AsyncNotifyMessage()) {
        RunAsyncNotify();
        return true;
    }
    // Hit tests need the current layout, even before the first paint.
    if ((uMsg >= WM_MOUSEFIRST && uMsg <= WM_MOUSELAST) || uMsg == WM_CONTEXTMENU) UpdateLayout();
    switch (uMsg) {
    case WM_PAINT:
        OnPaintMessage();
        return true;
    case WM_SIZE:
        SetClientSize(SIZE{LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))});
        if (m_pFocus) SendEvent(m_pFocus, UIEVENT_WINDOWSIZE, POINT{});
        if (m_pRoot) {
            // The focused control and the root both hear of the new size before the layout runs;
            // positions read in those handlers are still the old ones.
            m_pRoot->NeedUpdate();
            SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWSIZE);
        }
        return false;
    case WM_TIMER:
        return OnTimerMessage(wParam);
    case WM_SHOWWINDOW:
        if (!wParam) HideToolTip();
        return false;
    // The tip goes while the window it was created for still exists.
    case WM_DESTROY:
        m_pToolTipControl = nullptr;
        m_pToolTip.reset();
        return false;
    case WM_MOUSEMOVE:
        trackCursor();
        OnMouseMove(pt, wParam);
        return false;
    case WM_MOUSELEAVE:
        HideToolTip();
        if (CControlUI* old = m_pEventHover) {
            // Cleared before the event, so a handler that asks for the hovered control no longer
            // gets this one.
            m_pEventHover = nullptr;
            SendEvent(old, UIEVENT_MOUSELEAVE, pt, wParam);
        }
        return false;
    case WM_LBUTTONDOWN:
        trackCursor();
        OnButton(UIEVENT_BUTTONDOWN, pt, wParam);
        return false;
    case WM_LBUTTONDBLCLK:
        trackCursor();
        OnButton(UIEVENT_DBLCLICK, pt, wParam);
        return false;
    case WM_LBUTTONUP:
        trackCursor();
        // The release goes to the control that took the press, wherever the pointer is now, so
        // that it can leave its pushed state.
        if (CControlUI* control = m_pEventClick) {
            m_pEventClick = nullptr;
            ReleaseCapture();
            SendEvent(control, UIEVENT_BUTTONUP, pt, wParam);
        }
        return false;
    // Controls know no right double click: the second press of a quick pair is a press.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        trackCursor();
        OnButton(UIEVENT_RBUTTONDOWN, pt, wParam);
        return false;
    case WM_RBUTTONUP:
        trackCursor();
        // Right presses are not remembered, so the release goes to whatever lies under the
        // pointer.
        SendEvent(FindControl(pt), UIEVENT_RBUTTONUP, pt, wParam);
        return false;
    case WM_CONTEXTMENU: {
        // WM_CONTEXTMENU and WM_MOUSEWHEEL carry screen coordinates, unlike the other mouse
        // messages, and need converting before the hit test.
        POINT client = pt;
        ::ScreenToClient(m_hWndPaint, &client);
        SendEvent(FindControl(client), UIEVENT_CONTEXTMENU, client, wParam, lParam);
        return false;
    }
    case WM_MOUSEWHEEL: {
        POINT client = pt;
        ::ScreenToClient(m_hWndPaint, &client);
        SendEvent(FindControl(client), UIEVENT_SCROLLWHEEL, client, wParam, lParam);
        return false;
    }
    case WM_KEYDOWN:
        // With nothing focused, Tab takes the focus to the window's first (or last) control.
        if (!m_pFocus && wParam == VK_TAB) {
            // The high bit of GetKeyState tells that Shift is down; the search then goes
            // backwards.
            dui::MoveTabFocus(*this, nullptr, (GetKeyState(VK_SHIFT) & 0x8000) == 0);
            return false;
        }
        SendEvent(m_pFocus, UIEVENT_KEYDOWN, POINT{}, wParam, lParam, static_cast<wchar_t>(wParam));
        return false;
    case WM_KEYUP:
        SendEvent(m_pFocus, UIEVENT_KEYUP, POINT{}, wParam, lParam, static_cast<wchar_t>(wParam));
        return false;
    case WM_CHAR:
        SendEvent(m_pFocus, UIEVENT_CHAR, POINT{}, wParam, lParam, static_cast<wchar_t>(wParam));
        return false;
    case WM_KILLFOCUS:
        // A window that loses the focus during a press may not see the button go up, so the
        // pressed control is sent its release here.
        if (CControlUI* control = m_pEventClick) {
            m_pEventClick = nullptr;
            ReleaseCapture();
            SendEvent(control, UIEVENT_BUTTONUP, pt, wParam);
        }
        return false;
    default:
        return false;
    }
}

void CPaintManagerUI::SetInstance(HINSTANCE hInst) {
    std::lock_guard lock(Shared().mutex);
    Shared().instance = hInst;
}

HINSTANCE CPaintManagerUI::GetInstance() {
    std::lock_guard lock(Shared().mutex);
    return Shared().instance;
}

CDuiString CPaintManagerUI::GetInstancePath() {
    std::lock_guard lock(Shared().mutex);
    // Worked out on the first call unless SetInstancePath came earlier, then kept.
    if (Shared().instancePath.IsEmpty()) Shared().instancePath = ExecutableFolder();
    return Shared().instancePath;
}

void CPaintManagerUI::SetInstancePath(LPCTSTR pStrPath) {
    std::lock_guard lock(Shared().mutex);
    Shared().instancePath = WithSlash(pStrPath);
}

CDuiString CPaintManagerUI::GetResourcePath() {
    std::lock_guard lock(Shared().mutex);
    return Shared().resourcePath;
}

void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) {
    std::lock_guard lock(Shared().mutex);
    Shared().resourcePath = WithSlash(pStrPath);
}

int CPaintManagerUI::GetResourceType() {
    std::lock_guard lock(Shared().mutex);
    return Shared().resourceType;
}

void CPaintManagerUI::SetResourceType(int nType) {
    std::lock_guard lock(Shared().mutex);
    Shared().resourceType = nType;
}

std::vector<CPaintManagerUI*> CPaintManagerUI::GetPaintManagers() {
    std::lock_guard lock(Shared().mutex);
    return Shared().managers;
}

bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
    if (!pControl) return false;
    if (m_pRoot && m_pRoot != pControl) {
        CControlUI* old = m_pRoot;
        // Cleared before the old tree is given away, which may delete it on the spot. Attaching
        // the present root again keeps it.
        m_pRoot = nullptr;
        AddDelayedCleanup(old);
    }
    HideToolTip();
    // These may point into the old tree, so none is carried over to the new one.
    m_pFocus = nullptr;
    m_pEventHover = nullptr;
    m_pEventClick = nullptr;
    m_pEventKey = nullptr;
    m_pRoot = pControl;
    m_bUpdateNeeded = true;
    return InitControls(pControl);
}

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
    if (!pControl) return false;
    // The whole tree gets its manager first; only then does Init run, children before their
    // parents, so an Init can already use the manager.
    pControl->SetManager(this, pParent ? pParent : pControl->GetParent(), false);
    PostOrder(pControl, [this](CControlUI* control) {
        // The insert succeeds once per live control, so calling this again for a tree that has
        // grown runs Init on the new controls only.
        if (m_liveControls.insert(control).second) control->Init();
    });
    return true;
}

// Wipes every reference the manager holds to a control. A new member that stores control pointers
// must be cleared here too, or it would outlive the control.
void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
    // Window timers belong to the window's thread, so another thread leaves them alone.
    if (IsOwnerThread() || !m_hWndPaint) DisarmTimers(pControl);
    if (pControl == m_pEventKey) m_pEventKey = nullptr;
    if (pControl == m_pEventHover) m_pEventHover = nullptr;
    if (pControl == m_pEventClick) m_pEventClick = nullptr;
    if (pControl == m_pToolTipControl) {
        m_pToolTipControl = nullptr;
        if (m_pToolTip && IsOwnerThread()) m_pToolTip->Hide();
    }
    if (pControl == m_pFocus) m_pFocus = nullptr;
    if (pControl == m_pRoot) m_pRoot = nullptr;
    for (auto& [name, members] : m_optionGroups) std::erase(members, pControl);
    std::erase(m_delayedCleanup, pControl);
    std::erase(m_repaintOver, pControl);
    std::erase(m_afterPaint, pControl);
    // Notifications still queued from this sender are dropped, since their pSender would dangle.
    std::erase_if(m_asyncNotify, [pControl](const TNotifyUI& msg) { return msg.pSender == pControl; });
    m_liveControls.erase(pControl);
}

bool CPaintManagerUI::IsLive(const CControlUI* pControl) const { return m_liveControls.count(pControl) != 0; }

void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
    if (!pControl) return;
    // With no handler running nobody can still be using the control, so it is deleted at once; the
    // pointer is dead when this returns.
    if (m_nDispatchDepth == 0) {
        delete pControl;
        return;
    }
    // Out of every lookup now; freed once the handler that removed it has returned.
    PostOrder(pControl, [this](CControlUI* control) {
        ReapObjects(control);
        control->SetManager(nullptr, control->GetParent(), false);
    });
    // Added after the walk above, because ReapObjects erases the control from this same list.
    m_delayedCleanup.push_back(pControl);
}

void CPaintManagerUI::FlushDelayedCleanup() {
    while (!m_delayedCleanup.empty()) {
        // Taken off the list before the delete, and the list is tested afresh each round, since
        // destructors may change it.
        CControlUI* control = m_delayedCleanup.back();
        m_delayedCleanup.pop_back();
        delete control;
    }
}

CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const { return FindSubControlByName(m_pRoot, pstrName); }

CControlUI* CPaintManagerUI::FindControl(POINT pt) const { return FindSubControlByPoint(m_pRoot, pt); }

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const {
    if (!pParent || !pstrName || !*pstrName) return nullptr;
    // Names are compared exactly, case included; a null or empty name finds nothing.
    const CDuiString name(pstrName);
    return pParent->FindControl([&name](CControlUI* c) { return c->GetName() == name ? c : nullptr; }, UIFIND_ALL);
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
    return pParent ? HitTest(pParent, pt) : nullptr;
}

CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex) const {
    const std::vector<CControlUI*> all = FindSubControlsByClass(pParent, pstrClass);
    // An index below 0 or past the last match gives null.
    return iIndex >= 0 && iIndex < static_cast<int>(all.size()) ? all[static_cast<size_t>(iIndex)] : nullptr;
}

std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* pParent, LPCTSTR pstrClass) const {
    std::vector<CControlUI*> found;
    if (!pParent) return found;
    const CDuiString cls(pstrClass);
    pParent->FindControl(
        [&](CControlUI* c) -> CControlUI* {
            if (cls.CompareNoCase(c->GetClass()) == 0) found.push_back(c);
            // Answering null keeps the search going, so it passes through the whole tree and the
            // matches gather in the list.
            return nullptr;
        },
        UIFIND_ALL | UIFIND_ME_FIRST);
    return found;
}

bool CPaintManagerUI::AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
    if (!pStrGroupName || !*pStrGroupName || !pControl) return false;
    auto& members = m_optionGroups[CDuiString(pStrGroupName)];
    // Adding a member twice changes nothing, so callers need not check first.
    if (std::find(members.begin(), members.end(), pControl) == members.end()) members.push_back(pControl);
    return true;
}

const std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(LPCTSTR pStrGroupName) const {
    const auto it = m_optionGroups.find(CDuiString(pStrGroupName));
    // Points into the map: it is good only until the group is erased, and its contents change with
    // the members. Walk a copy when handlers may run.
    return it == m_optionGroups.end() ? nullptr : &it->second;
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
    const auto it = m_optionGroups.find(CDuiString(pStrGroupName));
    if (it == m_optionGroups.end()) return;
    std::erase(it->second, pControl);
    // The group goes with its last member, and GetOptionGroup then answers null, not an empty
    // list.
    if (it->second.empty()) m_optionGroups.erase(it);
}

void CPaintManagerUI::SetFocus(CControlUI* pControl) {
    if (pControl == m_pFocus) return;
    DispatchScope scope(*this);
    if (CControlUI* old = m_pFocus) {
        // Cleared before the events, so a handler that calls SetFocus does not have the same
        // control lose the focus twice.
        m_pFocus = nullptr;
        TEventUI event;
        event.Type = UIEVENT_KILLFOCUS;
        // The sender of a kill-focus event is the control about to gain the focus, or null.
        event.pSender = pControl;
        old->Event(event);
        SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
    }
    // Tested after the kill-focus handlers, which may have removed, hidden or disabled the new
    // control. If so, nothing has the focus.
    if (pControl && IsLive(pControl) && pControl->IsVisible() && pControl->IsEnabled()) {
        m_pFocus = pControl;
        TEventUI event;
        event.Type = UIEVENT_SETFOCUS;
        event.pSender = pControl;
        pControl->Event(event);
        SendNotify(pControl, DUI_MSGTYPE_SETFOCUS);
    }
}

void CPaintManagerUI::SetFocusShown(bool bShown) {
    if (m_bFocusShown == bShown) return;
    m_bFocusShown = bShown;
    // Only the focused control draws differently, so nothing else needs repainting.
    if (m_pFocus) m_pFocus->Invalidate();
}

void CPaintManagerUI::SetCapture() { m_bMouseCapture = true; }

void CPaintManagerUI::ReleaseCapture() { m_bMouseCapture = false; }

bool CPaintManagerUI::AddNotifier(INotifyUI* pControl) {
    // Null and duplicates are refused, so a notifier hears each message once.
    if (!pControl || std::find(m_notifiers.begin(), m_notifiers.end(), pControl) != m_notifiers.end()) return false;
    m_notifiers.push_back(pControl);
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* pControl) {
    const auto it = std::find(m_notifiers.begin(), m_notifiers.end(), pControl);
    if (it == m_notifiers.end()) return false;
    *it = nullptr;   // erased once no delivery is running over the list
    return true;
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam, LPARAM lParam,
                                 bool bAsync) {
    TNotifyUI msg;
    msg.pSender = pControl;
    msg.sType = pstrMessage;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, bAsync);
}

void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync) {
    // Filled in from the sender here; CNotifyPump chooses the pump by this name.
    if (Msg.pSender) Msg.sVirtualWnd = Msg.pSender->GetVirtualWnd();
    // Without a window there is nowhere to post to, so even an asynchronous notification is
    // delivered at once.
    if (!bAsync || !m_hWndPaint) {
        DeliverNotify(Msg);
        return;
    }
    m_asyncNotify.push_back(Msg);
    // One posted message serves the whole queue: only the entry that makes its size 1 posts.
    if (m_asyncNotify.size() == 1) ::PostMessage(m_hWndPaint, AsyncNotifyMessage(), 0, 0);
}

void CPaintManagerUI::RunAsyncNotify() {
    std::vector<TNotifyUI> pending;
    // Swapped out first, so a notification queued by a handler waits for the next message and does
    // not lengthen this walk.
    pending.swap(m_asyncNotify);
    for (TNotifyUI& msg : pending) DeliverNotify(msg);
}

void CPaintManagerUI::DeliverNotify(TNotifyUI& Msg) {
    DispatchScope scope(*this);
    // A notifier may add or remove notifiers while it runs; the list is walked by index.
    for (size_t i = 0; i < m_notifiers.size(); ++i) {
        if (INotifyUI* notifier = m_notifiers[i]) notifier->Notify(Msg);
    }
    // Depth 1 is this call's own scope, so no outer delivery is walking the list and the emptied
    // slots can go. Under an outer handler the depth is 2 or more, and the slots wait for a later
    // delivery.
    if (m_nDispatchDepth == 1) std::erase(m_notifiers, nullptr);
}

bool CPaintManagerUI::OfferKeyToFilters(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    // A filter may close its pop-up, and leave the list, while it handles the key.
    const std::vector<IMessageFilterUI*> latestFirst(m_messageFilters.rbegin(), m_messageFilters.rend());
    for (IMessageFilterUI* filter : latestFirst) {
        if (std::find(m_messageFilters.begin(), m_messageFilters.end(), filter) == m_messageFilters.end()) continue;
        bool handled = false;
        const LRESULT result = filter->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled) {
            lRes = result;
            return true;
        }
    }
    return false;
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* pFilter) {
    if (!pFilter || std::find(m_messageFilters.begin(), m_messageFilters.end(), pFilter) != m_messageFilters.end()) {
        return false;
    }
    m_messageFilters.push_back(pFilter);
    return true;
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter) {
    const auto it = std::find(m_messageFilters.begin(), m_messageFilters.end(), pFilter);
    if (it == m_messageFilters.end()) return false;
    m_messageFilters.erase(it);
    return true;
}

void CPaintManagerUI::AddStyle(LPCTSTR pName, LPCTSTR pStyle, bool bShared) {
    if (bShared) {
        AddSharedStyle(pName, pStyle);
    } else {
        m_styles[CDuiString(pName)] = pStyle;
    }
}

void CPaintManagerUI::AddSharedStyle(LPCTSTR pName, LPCTSTR pStyle) {
    std::lock_guard lock(Shared().mutex);
    Shared().styles[CDuiString(pName)] = pStyle;
}

CDuiString CPaintManagerUI::GetStyle(LPCTSTR pName) const {
    // The window's own style hides a shared one of the same name.
    const auto it = m_styles.find(CDuiString(pName));
    if (it != m_styles.end()) return it->second;
    std::lock_guard lock(Shared().mutex);
    const auto shared = Shared().styles.find(CDuiString(pName));
    return shared == Shared().styles.end() ? CDuiString() : shared->second;
}

void CPaintManagerUI::RemoveAllSharedStyles() {
    std::lock_guard lock(Shared().mutex);
    Shared().styles.clear();
    // Clears the shared default attributes as well as the styles.
    Shared().defaultAttributes.clear();
}

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList, bool bShared) {
    if (bShared) {
        AddSharedDefaultAttributeList(pStrControlName, pStrControlAttrList);
    } else {
        m_defaultAttributes[CDuiString(pStrControlName)] = pStrControlAttrList;
    }
}

void CPaintManagerUI::AddSharedDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList) {
    std::lock_guard lock(Shared().mutex);
    Shared().defaultAttributes[CDuiString(pStrControlName)] = pStrControlAttrList;
}

CDuiString CPaintManagerUI::GetDefaultAttributeList(LPCTSTR pStrControlName) const {
    CDuiString list;
    {
        std::lock_guard lock(Shared().mutex);
        const auto shared = Shared().defaultAttributes.find(CDuiString(pStrControlName));
        if (shared != Shared().defaultAttributes.end()) list = shared->second;
    }
    // A window's own defaults come after the shared ones, so they win where both set an attribute.
    const auto it = m_defaultAttributes.find(CDuiString(pStrControlName));
    if (it != m_defaultAttributes.end()) list += CDuiString(L" ") + it->second;
    return list;
}

TFontInfo* CPaintManagerUI::AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                                    bool bItalic, bool bShared) {
    const TFontInfo font{CDuiString(pStrFontName), nSize, bBold, bUnderline, bItalic};
    if (bShared) {
        std::lock_guard lock(Shared().mutex);
        TFontInfo& entry = Shared().fonts[id];
        entry = font;
        // Map entries do not move, so the pointer stays good until the fonts are removed; adding
        // the same id again overwrites the entry in place.
        return &entry;
    }
    TFontInfo& entry = m_fonts[id];
    entry = font;
    Invalidate();
    return &entry;
}

void CPaintManagerUI::SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                                     bool bShared) {
    const TFontInfo font{CDuiString(pStrFontName), nSize, bBold, bUnderline, bItalic};
    if (bShared) {
        std::lock_guard lock(Shared().mutex);
        Shared().defaultFont = font;
    } else {
        m_defaultFont = std::make_unique<TFontInfo>(font);
    }
    Invalidate();
}

void CPaintManagerUI::RemoveAllFonts(bool bShared) {
    if (bShared) {
        std::lock_guard lock(Shared().mutex);
        Shared().fonts.clear();
        Shared().defaultFont = TFontInfo{};
    } else {
        m_fonts.clear();
        m_defaultFont.reset();
    }
    Invalidate();
}

TFontInfo CPaintManagerUI::GetFontInfo(int id) const {
    TFontInfo font;
    // Looks in the window's fonts, then the shared fonts, then the window's default, then the
    // shared default. An unknown id therefore still gives a font.
    if (const auto it = m_fonts.find(id); it != m_fonts.end()) {
        font = it->second;
    } else {
        std::lock_guard lock(Shared().mutex);
        if (const auto shared = Shared().fonts.find(id); shared != Shared().fonts.end()) {
            font = shared->second;
        } else {
            font = m_defaultFont ? *m_defaultFont : Shared().defaultFont;
        }
    }
    // Only the returned copy is scaled; the stored sizes stay unscaled, so a change of scale needs
    // no new fonts.
    font.iSize = m_dpi.Scale(font.iSize);
    return font;
}

const TImageInfo* CPaintManagerUI::GetImageEx(LPCTSTR bitmap, LPCTSTR) {
    if (!bitmap || !*bitmap) return nullptr;
    const CDuiString name(bitmap);
    // Keyed by the name as the caller wrote it, before the path is worked out.
    if (const auto it = m_images.find(name); it != m_images.end()) return it->second.get();
    const CDuiString path = dui::SkinFilePath(CResourceManager::GetInstance()->GetImagePath(bitmap));
    dui::ImageSize size;
    // A failure is not remembered: the next call for the name tries the file again.
    if (!dui::ReadImageSize(win::WideToUtf8(path.str()), size)) return nullptr;
    auto image = std::make_unique<TImageInfo>(TImageInfo{path, size.width, size.height, m_dpi.GetDPI()});
    // The cache owns the entry. The pointer holds until ResetDPIAssets clears the cache, so
    // callers should not keep it across a change of scale.
    return m_images.emplace(name, std::move(image)).first->second.get();
}

void CPaintManagerUI::SetDPI(int iDPI) {
    const int before = m_dpi.GetDPI();
    // False means the scale was not changed, and then neither the images nor the window size are
    // touched.
    if (!m_dpi.SetScale(static_cast<UINT>(iDPI))) return;
    ResetDPIAssets();
    // The window keeps its place and grows or shrinks with its contents.
    RECT rc;
    // Going from 100 to 150, a window of 800 by 600 becomes 1200 by 900; multiplying before
    // dividing keeps whole numbers exact. A maximised window keeps its size.
    if (m_hWndPaint && before != iDPI && !::IsZoomed(m_hWndPaint) && ::GetWindowRect(m_hWndPaint, &rc)) {
        ::SetWindowPos(m_hWndPaint, nullptr, rc.left, rc.top, (rc.right - rc.left) * iDPI / before,
                       (rc.bottom - rc.top) * iDPI / before, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CPaintManagerUI::SetAllDPI(int iDPI) {
    // Walks a copy of the list, so the shared lock is free while each manager does its own work.
    for (CPaintManagerUI* manager : GetPaintManagers()) manager->SetDPI(iDPI);
}

void CPaintManagerUI::ResetDPIAssets() {
    // Entries record the scale they were loaded at, so they are read again on demand.
    m_images.clear();
    NeedUpdate();
    Invalidate();
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
    m_szInitWindowSize = SIZE{cx, cy};
    // Once a real client size is known the initial size no longer matters, so no new layout is
    // asked for.
    if (!m_bClientSizeSet) NeedUpdate();
}

SIZE CPaintManagerUI::GetClientSize() const {
    if (m_bClientSizeSet) return m_szClient;
    return m_dpi.Scale(m_szInitWindowSize);
}

void CPaintManagerUI::SetClientSize(SIZE size) {
    m_szClient = size;
    m_bClientSizeSet = true;
    NeedUpdate();
    Invalidate();
}

void CPaintManagerUI::NeedUpdate() { m_bUpdateNeeded = true; }

void CPaintManagerUI::Invalidate() {
    const SIZE client = GetClientSize();
    Invalidate(RECT{0, 0, client.cx, client.cy});
}

void CPaintManagerUI::Invalidate(const RECT& rcItem) {
    if (IsRectEmpty(&rcItem)) return;
    // Kept here, not by the window, which would join all of them into one.
    m_invalid.Add(rcItem);
    if (m_hWndPaint) dui::RequestPaint(m_hWndPaint);
}

void CPaintManagerUI::UpdateLayout() {
    if (!m_bUpdateNeeded || !m_pRoot) return;
    // Cleared before the layout, so a NeedUpdate raised while the controls are being placed
    // survives for the next pass.
    m_bUpdateNeeded = false;
    const SIZE client = GetClientSize();
    m_pRoot->SetPos(RECT{0, 0, client.cx, client.cy}, false);
    Invalidate();
}

void CPaintManagerUI::Paint(HDC hDC, const RECT* rcPaint) {
    UpdateLayout();
    dui::DirtyRegion areas;
    if (rcPaint)
        areas.Add(*rcPaint);
    else
        areas = m_invalid;
    // Emptied before any drawing, so what becomes invalid during the paint is kept for the next
    // one.
    m_invalid.Clear();
    std::vector<CControlUI*> over = std::exchange(m_repaintOver, {});
    if (!hDC || !m_pRoot) return;
    // A control to repaint over that meets an area is painted with it, whole: the areas grow until
    // every other one is clear of them.
    // One queued twice is painted once; those painted over overlap nothing, so their order is free.
    std::sort(over.begin(), over.end());
    over.erase(std::unique(over.begin(), over.end()), over.end());
    // Growing one area can make it reach another control, hence the repeat. Take an area from x 0
    // to 50, control A from 40 to 90 and B from 80 to 120. If B is tested first it is clear and
    // stays; then A joins the areas; the second round finds B meeting them; the third changes
    // nothing and ends.
    for (bool grown = true; grown;) {
        grown = false;
        std::erase_if(over, [&](CControlUI* control) {
            RECT rc;
            // A control that is hidden or has no shown rectangle needs no painting and leaves the
            // list.
            if (!control->IsVisible() || !control->GetShownRect(rc)) return true;
            const bool meets = std::any_of(areas.Rects().begin(), areas.Rects().end(), [&](const RECT& area) {
                RECT both;
                return IntersectRect(&both, &area, &rc) != FALSE;
            });
            // Also reached by a control that meets no area but cannot paint over itself: it is
            // painted the ordinary way, as an area.
            if (!meets && control->CanPaintOver()) return false;
            areas.Add(rc);
            grown = true;
            return true;
        });
    }
    const std::vector<RECT>& rects = areas.Rects();
    for (auto area = rects.begin(); area != rects.end(); ++area) {
        hDC->PushClip(*area);
        // Asked again before each area, so a waiting message holds up at most one area's painting.
        // DoPaint may also break off by itself and return false.
        const bool whole = !PaintGivesWay() && m_pRoot->DoPaint(hDC, *area, nullptr);
        hDC->PopClip();
        if (!whole) {
            // Painted again in full after what the paint gave way to, unless the window is going.
            if (!IsPaintingStopped()) {
                // The unfinished area and those after it go back to the invalid ones; the finished
                // ones before it are already in m_painted.
                for (; area != rects.end(); ++area) Invalidate(*area);
                m_repaintOver.insert(m_repaintOver.end(), over.begin(), over.end());
            }
            CheckPaintedOver(hDC);
            return;
        }
        // Recorded only when painted whole, so TakePaintedRects does not hand out a half-drawn
        // area.
        m_painted.Add(*area);
    }
    for (CControlUI* control : over) {
        const RECT rc = control->GetPos();
        hDC->PushClip(rc);
        // On false the control is invalidated below and goes through the ordinary paint next time.
        const bool painted = control->PaintOver(hDC);
        hDC->PopClip();
        if (painted)
            m_painted.Add(rc);
        else
            control->Invalidate();
    }
    CheckPaintedOver(hDC);
}

void CPaintManagerUI::RepaintOver(CControlUI* pControl) {
    if (!pControl) return;
    // Its rectangle is not added to the invalid areas, which leaves Paint free to draw it over
    // what is already there.
    m_repaintOver.push_back(pControl);
    if (m_hWndPaint) dui::RequestPaint(m_hWndPaint);
}

void CPaintManagerUI::CheckAfterPaint(CControlUI* pControl) { m_afterPaint.push_back(pControl); }

void CPaintManagerUI::CheckPaintedOver(HDC hDC) {
    // The list is taken first, so a control that registers again from AfterPaint is called after
    // the next paint, not in this loop.
    for (CControlUI* control : std::exchange(m_afterPaint, {})) control->AfterPaint(hDC);
}

bool CPaintManagerUI::PaintGivesWay() const {
    // With no message kinds listed, the paint gives way only to being stopped.
    return IsPaintingStopped() || (!m_paintGivesWayTo.empty() && ::IsMessagePosted(m_hWndPaint, m_paintGivesWayTo));
}

std::vector<RECT> CPaintManagerUI::TakePaintedRects() {
    // Hands each painted rectangle out once; the next call starts from an empty record.
    std::vector<RECT> painted = m_painted.Rects();
    m_painted.Clear();
    return painted;
}
