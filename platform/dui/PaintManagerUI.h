#pragma once
// Owns one window's control tree: finds controls, keeps focus and capture, turns window messages
// into control events, raises notifications, runs control timers and keeps the window's fonts,
// styles and images.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/dui/DPI.h"
#include "platform/dui/DirtyRegion.h"
#include "platform/dui/DuiString.h"
#include "platform/dui/Render.h"
#include "platform/dui/UIInterfaces.h"
#include "platform/dui/UINotify.h"
#include "platform/win/Types.h"

class CControlUI;
class CToolTipWnd;

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Where the program and its skin live. The instance path is the program's folder with a
    // trailing '/'; the resource path is the skin folder (as given, a trailing '/' added).
    static void SetInstance(HINSTANCE hInst);
    static HINSTANCE GetInstance();
    static CDuiString GetInstancePath();
    static void SetInstancePath(LPCTSTR pStrPath);
    static CDuiString GetResourcePath();
    static void SetResourcePath(LPCTSTR pStrPath);
    // 1: resources are files under the resource path (the only kind this toolkit reads).
    static int GetResourceType();
    static void SetResourceType(int nType);
    // Frees an object the toolkit handed out (a menu command record).
    template <class T>
    static void DeletePtr(T* ptr) {
        delete ptr;
    }

    // The window whose messages this manager handles; its thread owns the controls and timers.
    void Init(HWND hWnd, LPCTSTR pstrName = nullptr);
    HWND GetPaintWindow() const { return m_hWndPaint; }
    CDuiString GetName() const { return m_sName; }
    // The drawing backend the window paints into; null: layout only, nothing drawn.
    void SetRenderTarget(IRender* pRender) { m_pRender = pRender; }
    IRender* GetRenderTarget() const { return m_pRender; }

    // Turns a window message into control events: mouse enter/leave/move, buttons, double clicks,
    // context menu, wheel, keys and characters, timers, size and paint. True when it consumed the
    // message (lRes is then the result).
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    // Runs the calling thread's message loop until WM_QUIT.
    static void MessageLoop();

    // Control timers: a UIEVENT_TIMER with the id every uElapse ms, on the window's thread.
    // Re-arming replaces. From another thread the request goes through the window's queue; it is
    // dropped if the control is gone by then. False when there is no window.
    bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
    bool KillTimer(CControlUI* pControl, UINT nTimerID);
    void KillTimer(CControlUI* pControl);
    void RemoveAllTimers();

    // The control tree. The root is owned by the paint manager.
    bool AttachDialog(CControlUI* pControl);
    CControlUI* GetRoot() const { return m_pRoot; }
    // Gives every control of the subtree this manager and runs its DoInit.
    bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
    // Forgets a control that is going away: focus, capture, hover, option groups, timers.
    void ReapObjects(CControlUI* pControl);
    // Whether the control is alive and belongs to this manager.
    bool IsLive(const CControlUI* pControl) const;
    // Deletes a control once the event being handled has finished.
    void AddDelayedCleanup(CControlUI* pControl);

    CControlUI* FindControl(LPCTSTR pstrName) const;
    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const;
    CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
    CControlUI* FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex = 0) const;
    std::vector<CControlUI*> FindSubControlsByClass(CControlUI* pParent, LPCTSTR pstrClass) const;

    // Option groups: at most one selected option per group.
    bool AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    const std::vector<CControlUI*>* GetOptionGroup(LPCTSTR pStrGroupName) const;
    void RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);

    // Focus and capture.
    CControlUI* GetFocus() const { return m_pFocus; }
    void SetFocus(CControlUI* pControl);
    // Whether the focus was moved with the keyboard since the last press of a mouse button: the
    // focused control then carries its focus frame.
    bool IsFocusShown() const { return m_bFocusShown; }
    void SetFocusShown(bool bShown);
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const { return m_bMouseCapture; }
    CControlUI* GetEventClick() const { return m_pEventClick; }

    // Notifications.
    bool AddNotifier(INotifyUI* pControl);
    bool RemoveNotifier(INotifyUI* pControl);
    // Async notifications are delivered from the window's message loop after the current message.
    void SendNotify(TNotifyUI& Msg, bool bAsync = false);
    void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool bAsync = false);

    // Tooltips: once the pointer has rested on a control for the hover time, the control's
    // tooltip shows in a pop-up window below the pointer until the pointer leaves the control or
    // the window, a button is pressed or the window hides. Its title is the control's user tool
    // title, its text the user tool text or else the tooltip; the callback may give others.
    void SetToolTipCallBack(IToolTipCallBack* pCallBack) { m_pToolTipCallBack = pCallBack; }
    void SetHoverTime(UINT uTime) { m_uHoverTime = uTime; }
    UINT GetHoverTime() const { return m_uHoverTime; }
    // The tooltip window; null until the first tooltip was shown.
    CToolTipWnd* GetToolTipWindow() const { return m_pToolTip.get(); }

    // Message filters see every window message first; one that sets bHandled consumes it. Keys
    // reach the filter added last first: a pop-up opened over the window (a menu, a picker)
    // takes Escape before the window does.
    bool AddMessageFilter(IMessageFilterUI* pFilter);
    bool RemoveMessageFilter(IMessageFilterUI* pFilter);

    // Named attribute lists ("style") and per-class default attribute lists. Shared ones belong
    // to every paint manager (the resource file's).
    void AddStyle(LPCTSTR pName, LPCTSTR pStyle, bool bShared = false);
    CDuiString GetStyle(LPCTSTR pName) const;
    static void AddSharedStyle(LPCTSTR pName, LPCTSTR pStyle);
    static void AddSharedDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList);
    static void RemoveAllSharedStyles();
    void AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList, bool bShared = false);
    // The shared defaults of a class followed by the window's own, which so override them.
    CDuiString GetDefaultAttributeList(LPCTSTR pStrControlName) const;

    // Fonts by id; -1 or an unknown id is the default font.
    TFontInfo* AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                       bool bShared = false);
    void SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                        bool bShared = false);
    void RemoveAllFonts(bool bShared = false);
    TFontInfo GetFontInfo(int id) const;

    // An image of the skin by name or path; null when it cannot be found.
    const TImageInfo* GetImageEx(LPCTSTR bitmap, LPCTSTR type = nullptr);

    // Display scale.
    CDPI* GetDPIObj() { return &m_dpi; }
    const CDPI* GetDPIObj() const { return &m_dpi; }
    // A new scale also scales the window's size (unless it is maximised), keeping its position.
    void SetDPI(int iDPI);
    static void SetAllDPI(int iDPI);
    // Drops what was sized for the old scale (the font and image caches) and lays out again.
    void ResetDPIAssets();

    // Size, layout and painting. Without a window the client size is the initial size.
    void SetInitSize(int cx, int cy);
    SIZE GetInitSize() const { return m_szInitWindowSize; }
    SIZE GetClientSize() const;
    void SetClientSize(SIZE size);
    void SetMinInfo(int cx, int cy) { m_szMinWindow = SIZE{cx, cy}; }
    SIZE GetMinInfo() const { return m_szMinWindow; }
    void SetMaxInfo(int cx, int cy) { m_szMaxWindow = SIZE{cx, cy}; }
    SIZE GetMaxInfo() const { return m_szMaxWindow; }
    void SetCaptionRect(RECT rcCaption) { m_rcCaption = rcCaption; }
    RECT GetCaptionRect() const { return m_rcCaption; }
    void SetSizeBox(RECT rcSizeBox) { m_rcSizeBox = rcSizeBox; }
    RECT GetSizeBox() const { return m_rcSizeBox; }
    void SetRoundCorner(int cx, int cy) { m_szRoundCorner = SIZE{cx, cy}; }
    SIZE GetRoundCorner() const { return m_szRoundCorner; }
    void NeedUpdate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void Invalidate();
    void Invalidate(const RECT& rcItem);
    // The bounds of what was invalidated since the last paint (empty: nothing to paint).
    RECT GetInvalidRect() const { return m_invalid.Bounds(); }
    // Lays the root out over the client area when an update is needed.
    void UpdateLayout();
    // Lays out when needed and paints each invalid area (only rcPaint when given); what else was
    // invalid counts as painted. Then the controls to repaint over (RepaintOver) that meet none
    // of those areas paint over what they kept; the others are painted with the areas.
    void Paint(HDC hDC, const RECT* rcPaint = nullptr);
    // At the next paint the control paints its upper layers again over the pixels it kept under
    // them (CControlUI::PaintOver), and nothing under or beside it is painted; a control that
    // keeps none is painted as an invalid area is.
    void RepaintOver(CControlUI* pControl);
    // A control that kept pixels in the paint in progress hears once it is over
    // (CControlUI::AfterPaint), to see whether anything painted after it drew over them.
    void CheckAfterPaint(CControlUI* pControl);
    // The areas painted since the last call (none: nothing changed), so a screen copies only those.
    std::vector<RECT> TakePaintedRects();
    // The window is about to close: the paint in progress draws no further control, and no later
    // paint draws or reaches the screen. Safe on any thread.
    void StopPainting() { m_bPaintingStopped.store(true); }
    bool IsPaintingStopped() const { return m_bPaintingStopped.load(); }
    // The messages posted to the window that a paint in progress gives way to (a close, say):
    // it stops at the next control and leaves what it did not finish for the paint after them.
    void SetPaintGivesWayTo(std::vector<UINT> messages) { m_paintGivesWayTo = std::move(messages); }
    // Whether the paint in progress stops at the next control.
    bool PaintGivesWay() const;

    // The paint managers of the process, in creation order.
    static std::vector<CPaintManagerUI*> GetPaintManagers();

private:
    struct TimerInfo {
        CControlUI* control;
        UINT id;
        UINT_PTR localId;
    };
    struct TimerRequest {
        CControlUI* control;
        UINT id;
        UINT elapse;
        bool arm;   // false: kill (id 0 with kill: every timer of the control)
    };
    bool ArmTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
    void DisarmTimer(CControlUI* pControl, UINT nTimerID);
    void DisarmTimers(CControlUI* pControl);
    bool OnTimerMessage(UINT_PTR localId);
    bool OfferKeyToFilters(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    bool QueueTimerRequest(const TimerRequest& request);
    void RunTimerRequests();
    void RunAsyncNotify();
    bool IsOwnerThread() const;
    // Sends an event to a control (with the dispatch guard); false when there is none.
    void SendEvent(CControlUI* pControl, int type, POINT pt, WPARAM wParam = 0, LPARAM lParam = 0, wchar_t key = 0);
    void OnMouseMove(POINT pt, WPARAM wParam);
    void OnButton(int type, POINT pt, WPARAM wParam);
    void OnPaintMessage();
    // Tells the controls that kept pixels in the paint that it is over.
    void CheckPaintedOver(HDC hDC);
    void ArmToolTip();
    void ShowToolTip();
    void HideToolTip();

    struct SharedResources;
    static SharedResources& Shared();
    void DeliverNotify(TNotifyUI& Msg);
    // Runs an event handler; controls removed meanwhile are deleted when the outermost one ends.
    class DispatchScope;
    friend class DispatchScope;
    void FlushDelayedCleanup();

    HWND m_hWndPaint = nullptr;
    CDuiString m_sName;
    IRender* m_pRender = nullptr;
    bool m_bFirstLayout = true;
    std::vector<TimerInfo> m_timers;
    UINT_PTR m_nextTimerId;
    std::mutex m_requestMutex;
    std::vector<TimerRequest> m_timerRequests;
    std::vector<TNotifyUI> m_asyncNotify;
    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    CControlUI* m_pEventKey = nullptr;
    bool m_bMouseCapture = false;
    bool m_bFocusShown = false;
    IToolTipCallBack* m_pToolTipCallBack = nullptr;
    UINT m_uHoverTime = 400;
    std::unique_ptr<CToolTipWnd> m_pToolTip;
    // The control whose tooltip is shown.
    CControlUI* m_pToolTipControl = nullptr;
    bool m_bUpdateNeeded = true;
    std::set<const CControlUI*> m_liveControls;
    std::vector<CControlUI*> m_delayedCleanup;
    int m_nDispatchDepth = 0;
    std::vector<INotifyUI*> m_notifiers;
    std::vector<IMessageFilterUI*> m_messageFilters;
    std::map<CDuiString, std::vector<CControlUI*>> m_optionGroups;
    std::map<CDuiString, CDuiString> m_styles;
    std::map<CDuiString, CDuiString> m_defaultAttributes;
    std::map<int, TFontInfo> m_fonts;
    std::unique_ptr<TFontInfo> m_defaultFont;
    std::map<CDuiString, std::unique_ptr<TImageInfo>> m_images;
    CDPI m_dpi;
    SIZE m_szInitWindowSize{0, 0};
    SIZE m_szClient{0, 0};
    bool m_bClientSizeSet = false;
    SIZE m_szMinWindow{0, 0};
    SIZE m_szMaxWindow{0, 0};
    SIZE m_szRoundCorner{0, 0};
    RECT m_rcCaption{0, 0, 0, 0};
    RECT m_rcSizeBox{0, 0, 0, 0};
    dui::DirtyRegion m_invalid;
    dui::DirtyRegion m_painted;
    // The controls painted over at the next paint, and those to hear once the paint is over.
    std::vector<CControlUI*> m_repaintOver;
    std::vector<CControlUI*> m_afterPaint;
    std::atomic<bool> m_bPaintingStopped{false};
    std::vector<UINT> m_paintGivesWayTo;
};
