/*
 * Holds the state of a control and supplies the default layout, event and paint behaviour that
 * derived classes build on. Sizes are stored as given and scaled on reading, so they follow the
 * manager that the control has at that moment. Setters that change only the look ask for a
 * repaint, while those that change size or place ask the parent for a new layout, which comes back
 * through SetPos. Events that are not used here climb from parent to parent. Painting draws fixed
 * layers from back to front within the part that needs it.
 */
#include "platform/dui/ControlUI.h"

#include <algorithm>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/TabOrder.h"
#include "platform/win/KeyState.h"
#include "platform/win/Messages.h"

using dui::EqualsNoCase;

CControlUI::CControlUI() = default;

// By now the derived parts are gone, so a virtual call made on this object from here reaches the
// versions of this class.
CControlUI::~CControlUI() {
    if (m_pManager) m_pManager->ReapObjects(this);
}

void CControlUI::SetName(LPCTSTR pstrName) { m_sName = pstrName; }

LPCTSTR CControlUI::GetClass() const { return L"ControlUI"; }

// The result is a CControlUI pointer passed as void*, so the caller must cast it back to exactly
// that type before any other conversion.
void* CControlUI::GetInterface(LPCTSTR pstrName) {
    return EqualsNoCase(pstrName, L"Control") ? this : nullptr;
}

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

// Manager and parent are set before Init, so DoInit can already use both. DoInit runs again at
// each call with bInit set. A null manager is allowed: sizes then stay unscaled and repaint
// requests are dropped.
void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    m_pManager = pManager;
    m_pParent = pParent;
    if (bInit) Init();
}

CDuiString CControlUI::GetText() const {
    if (!m_bResourceText) return m_sText;
    // A key's legend is painted at every frame of its light: the language's text is kept for it
    // until the language's texts change.
    const CResourceManager* resources = CResourceManager::GetInstance();
    const unsigned version = resources->GetTextsVersion();
    if (version == m_uLookedUpIn) return m_sLookedUpText;
    bool table = false;
    CDuiString text = resources->GetText(m_sText, nullptr, &table);
    // Only a text for which the lookup set the flag is kept; otherwise the next call asks again.
    if (table) {
        m_sLookedUpText = text;
        m_uLookedUpIn = version;
    }
    return text;
}

void CControlUI::SetText(LPCTSTR pstrText) {
    if (m_sText == pstrText) return;
    m_sText = pstrText;
    // The kept text belongs to the old id. Without this reset GetText would go on returning it as
    // long as the language's version stays the same.
    m_uLookedUpIn = 0;
    Invalidate();
}

// The kept text can stay, since it depends on the id and the language's version and not on this
// flag.
void CControlUI::SetResourceText(bool bResource) {
    if (m_bResourceText == bResource) return;
    m_bResourceText = bResource;
    Invalidate();
}

// Colour 0 means no background at all, as PaintBkColor then fills nothing.
void CControlUI::SetBkColor(DWORD dwBackColor) {
    if (m_dwBackColor == dwBackColor) return;
    m_dwBackColor = dwBackColor;
    Invalidate();
}

void CControlUI::SetForeColor(DWORD dwForeColor) {
    if (m_dwForeColor == dwForeColor) return;
    m_dwForeColor = dwForeColor;
    Invalidate();
}

void CControlUI::SetBorderColor(DWORD dwBorderColor) {
    if (m_dwBorderColor == dwBorderColor) return;
    m_dwBorderColor = dwBorderColor;
    Invalidate();
}

void CControlUI::SetFocusBorderColor(DWORD dwBorderColor) {
    if (m_dwFocusBorderColor == dwBorderColor) return;
    m_dwFocusBorderColor = dwBorderColor;
    Invalidate();
}

int CControlUI::GetBorderSize() const { return Scale(m_nBorderSize); }

void CControlUI::SetBorderSize(int nSize) {
    if (m_nBorderSize == nSize) return;
    m_nBorderSize = nSize;
    Invalidate();
}

SIZE CControlUI::GetBorderRound() const { return SIZE{Scale(m_cxyBorderRound.cx), Scale(m_cxyBorderRound.cy)}; }

void CControlUI::SetBorderRound(SIZE cxyRound) {
    m_cxyBorderRound = cxyRound;
    Invalidate();
}

void CControlUI::SetBkImage(LPCTSTR pStrImage) {
    if (m_sBkImage == pStrImage) return;
    m_sBkImage = pStrImage;
    Invalidate();
}

void CControlUI::SetForeImage(LPCTSTR pStrImage) {
    if (m_sForeImage == pStrImage) return;
    m_sForeImage = pStrImage;
    Invalidate();
}

// The skins use no colour adjustment; colours are drawn as given.
DWORD CControlUI::GetAdjustColor(DWORD dwColor) const { return dwColor; }

int CControlUI::Scale(int value) const { return m_pManager ? m_pManager->GetDPIObj()->Scale(value) : value; }

RECT CControlUI::ScaleRect(RECT rc) const { return m_pManager ? m_pManager->GetDPIObj()->Scale(rc) : rc; }

// An inverted rectangle becomes an empty one: left 50 and right 40 give right 50, so the width is
// 0.
void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    const bool moved = !EqualRect(&rc, &m_rcItem);
    // Invalidate works on m_rcItem, so it is called before the change for the area being left and
    // after it for the new one. With only one call, either old pixels would remain or the new
    // place would stay unpainted.
    if (bNeedInvalidate && moved) Invalidate();
    m_rcItem = rc;
    // The control now has its place, which settles the request made by NeedUpdate.
    m_bUpdateNeeded = false;
    if (bNeedInvalidate && moved) Invalidate();
}

RECT CControlUI::GetPadding() const { return ScaleRect(m_rcPadding); }

void CControlUI::SetPadding(RECT rcPadding) {
    m_rcPadding = rcPadding;
    NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const { return SIZE{Scale(m_cXY.cx), Scale(m_cXY.cy)}; }

void CControlUI::SetFixedXY(SIZE szXY) {
    m_cXY = szXY;
    NeedParentUpdate();
}

int CControlUI::GetFixedWidth() const { return Scale(m_cxyFixed.cx); }

// A negative width is ignored and the former one stays; 0 is accepted and clears the fixed width.
void CControlUI::SetFixedWidth(int cx) {
    if (cx < 0) return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}

int CControlUI::GetFixedHeight() const { return Scale(m_cxyFixed.cy); }

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0) return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}

int CControlUI::GetMinWidth() const { return Scale(m_cxyMin.cx); }
void CControlUI::SetMinWidth(int cx) {
    if (cx < 0) return;
    m_cxyMin.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetMaxWidth() const { return Scale(m_cxyMax.cx); }
void CControlUI::SetMaxWidth(int cx) {
    if (cx < 0) return;
    m_cxyMax.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetMinHeight() const { return Scale(m_cxyMin.cy); }
void CControlUI::SetMinHeight(int cy) {
    if (cy < 0) return;
    m_cxyMin.cy = cy;
    NeedParentUpdate();
}
int CControlUI::GetMaxHeight() const { return Scale(m_cxyMax.cy); }
void CControlUI::SetMaxHeight(int cy) {
    if (cy < 0) return;
    m_cxyMax.cy = cy;
    NeedParentUpdate();
}

// The offered size is ignored, and the minimum and maximum are not applied here; they have their
// own getters.
SIZE CControlUI::EstimateSize(SIZE) { return SIZE{GetFixedWidth(), GetFixedHeight()}; }

void CControlUI::SetFloat(bool bFloat) {
    if (m_bFloat == bFloat) return;
    m_bFloat = bFloat;
    NeedParentUpdate();
}

// Unlike GetText, this looks the text up at each call and keeps nothing.
CDuiString CControlUI::GetToolTip() const {
    if (!m_bResourceText) return m_sToolTip;
    return CResourceManager::GetInstance()->GetText(m_sToolTip);
}

void CControlUI::SetToolTip(LPCTSTR pstrText) { m_sToolTip = pstrText; }

void CControlUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    // Visibility also depends on the container's flag, so the combined state is compared. While
    // the container keeps the control hidden, a change of m_bVisible alters nothing on screen and
    // asks for no layout.
    const bool wasVisible = IsVisible();
    m_bVisible = bVisible;
    if (m_bFocused && !IsVisible() && m_pManager) m_pManager->SetFocus(nullptr);
    // The request goes to the parent because a control that has just been hidden ignores its own
    // Invalidate and NeedUpdate.
    if (IsVisible() != wasVisible) NeedParentUpdate();
}

// Gives up the focus when hidden but asks for no layout or repaint, so the caller has to see to
// those.
void CControlUI::SetInternVisible(bool bVisible) {
    m_bInternVisible = bVisible;
    if (!bVisible && m_bFocused && m_pManager) m_pManager->SetFocus(nullptr);
}

void CControlUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable) return;
    m_bEnabled = bEnable;
    if (!bEnable && m_bFocused && m_pManager) m_pManager->SetFocus(nullptr);
    Invalidate();
}

// Only asks the manager; m_bFocused changes when the focus events arrive in DoEvent.
void CControlUI::SetFocus() {
    if (m_pManager) m_pManager->SetFocus(this);
}

// The nearest name wins: the control's own, then that of the closest ancestor that has one, else
// an empty string.
CDuiString CControlUI::GetVirtualWnd() const {
    if (!m_sVirtualWnd.IsEmpty()) return m_sVirtualWnd;
    return m_pParent ? m_pParent->GetVirtualWnd() : CDuiString();
}

// A control that fails a requested test is never shown to proc. The hit-test flag checks only that
// the control takes the mouse; comparing a point with its rectangle is up to proc.
CControlUI* CControlUI::FindControl(const FindControlProc& proc, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if ((uFlags & UIFIND_HITTEST) && !IsMouseEnabled()) return nullptr;
    return proc(this);
}

void CControlUI::Invalidate() {
    RECT rc;
    if (IsVisible() && m_pManager && GetShownRect(rc)) m_pManager->Invalidate(rc);
}

// Cuts the rectangle by each ancestor in turn: a control 200 wide in a parent 120 wide, both
// starting at 0, shows 0 to 120. After false, rc holds a partial result and must not be used.
// Without a parent the result is the control's own rectangle.
bool CControlUI::GetShownRect(RECT& rc) const {
    rc = m_rcItem;
    for (CControlUI* parent = m_pParent; parent; parent = parent->GetParent()) {
        RECT clipped;
        if (!IntersectRect(&clipped, &rc, &parent->GetPos())) return false;
        rc = clipped;
    }
    return true;
}

// A hidden control is not marked, since it takes no part in the picture; showing it again asks the
// parent for a layout.
void CControlUI::NeedUpdate() {
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager) m_pManager->NeedUpdate();
}

// The parent places this control, so the parent has to lay out again; a control without a parent
// marks itself.
void CControlUI::NeedParentUpdate() {
    if (m_pParent) {
        m_pParent->NeedUpdate();
        m_pParent->Invalidate();
    } else {
        NeedUpdate();
    }
    // Also reaches the manager when the parent is hidden, in which case its NeedUpdate returned
    // without doing anything.
    if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::Init() { DoInit(); }

void CControlUI::Event(TEventUI& event) { DoEvent(event); }

// A case that returns has used up the event; one that breaks hands it to the parent at the end,
// and at the root it is dropped. Focus and timer events concern this control alone and must not
// climb, or the parent would take them for its own and change its focus flag or send a timer
// notification in its name.
void CControlUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        return;
    case UIEVENT_SETFOCUS:
        m_bFocused = true;
        Invalidate();
        return;
    case UIEVENT_KILLFOCUS:
        m_bFocused = false;
        Invalidate();
        return;
    case UIEVENT_TIMER:
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
        return;
    // A Tab no control took moves the focus on.
    case UIEVENT_KEYDOWN:
        if (event.chKey == VK_TAB && m_pManager) {
            // The high bit of GetKeyState is set while the key is down, so the last argument is
            // true without Shift. The return matters: if the event climbed on, each ancestor that
            // reached this code would move the focus once more.
            dui::MoveTabFocus(*m_pManager, m_pManager->GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) == 0);
            return;
        }
        break;
    case UIEVENT_CONTEXTMENU:
        // A control that does not use the menu lets its ancestors answer, so the nearest one that
        // does sends the notification.
        if (IsContextMenuUsed()) {
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
            return;
        }
        break;
    default:
        break;
    }
    if (m_pParent) m_pParent->DoEvent(event);
}

// Values go through the setters, so each one brings its own repaint or layout request and its own
// range check. A name that matches nothing here is ignored.
void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const dui::AttributeName name(pstrName);
    if (name == L"name") {
        SetName(pstrValue);
    } else if (name == L"text") {
        SetText(pstrValue);
    } else if (name == L"tooltip") {
        SetToolTip(pstrValue);
    } else if (name == L"userdata") {
        SetUserData(pstrValue);
    } else if (name == L"tag") {
        SetTag(static_cast<UINT_PTR>(dui::ParseInt(pstrValue)));
    } else if (name == L"resourcetext") {
        SetResourceText(dui::ParseBool(pstrValue));
    } else if (name == L"pos") {
        // The rectangle is split into a place and a size: left 10, top 20, right 110, bottom 50
        // give the position 10, 20, the width 100 and the height 30. A negative difference is
        // refused by the size setters.
        const RECT rc = dui::ParseRect(pstrValue);
        SetFixedXY(SIZE{rc.left, rc.top});
        SetFixedWidth(rc.right - rc.left);
        SetFixedHeight(rc.bottom - rc.top);
    } else if (name == L"padding") {
        SetPadding(dui::ParseRect(pstrValue));
    } else if (name == L"width") {
        SetFixedWidth(dui::ParseLength(pstrValue));
    } else if (name == L"height") {
        SetFixedHeight(dui::ParseLength(pstrValue));
    } else if (name == L"minwidth") {
        SetMinWidth(dui::ParseLength(pstrValue));
    } else if (name == L"minheight") {
        SetMinHeight(dui::ParseLength(pstrValue));
    } else if (name == L"maxwidth") {
        SetMaxWidth(dui::ParseLength(pstrValue));
    } else if (name == L"maxheight") {
        SetMaxHeight(dui::ParseLength(pstrValue));
    } else if (name == L"float") {
        SetFloat(dui::ParseBool(pstrValue));
    } else if (name == L"overlay") {
        SetOverlay(dui::ParseBool(pstrValue));
    } else if (name == L"bkcolor") {
        SetBkColor(dui::ParseColor(pstrValue));
    } else if (name == L"forecolor") {
        SetForeColor(dui::ParseColor(pstrValue));
    } else if (name == L"bordercolor") {
        SetBorderColor(dui::ParseColor(pstrValue));
    } else if (name == L"focusbordercolor") {
        SetFocusBorderColor(dui::ParseColor(pstrValue));
    } else if (name == L"bordersize") {
        SetBorderSize(dui::ParseLength(pstrValue));
    } else if (name == L"borderround") {
        SetBorderRound(dui::ParseSize(pstrValue));
    } else if (name == L"bkimage") {
        SetBkImage(pstrValue);
    } else if (name == L"foreimage") {
        SetForeImage(pstrValue);
    } else if (name == L"visible") {
        SetVisible(dui::ParseBool(pstrValue));
    } else if (name == L"enabled") {
        SetEnabled(dui::ParseBool(pstrValue));
    } else if (name == L"mouse") {
        SetMouseEnabled(dui::ParseBool(pstrValue));
    } else if (name == L"keyboard") {
        SetKeyboardEnabled(dui::ParseBool(pstrValue));
    } else if (name == L"menu") {
        SetContextMenuUsed(dui::ParseBool(pstrValue));
    } else if (name == L"virtualwnd") {
        SetVirtualWnd(pstrValue);
    } else if (name == L"style") {
        // Styles live in the manager, so this attribute has no effect until SetManager has given
        // the control one.
        if (m_pManager) ApplyAttributeList(m_pManager->GetStyle(pstrValue));
    }
}

// Pairs are applied in order, so a later one overrides an earlier one of the same name.
// SetAttribute is virtual, so attributes of derived classes work here too. A null list counts as
// empty.
void CControlUI::ApplyAttributeList(LPCTSTR pstrList) {
    for (const auto& [name, value] : dui::ParseAttributeList(pstrList ? pstrList : L"")) {
        SetAttribute(name, value);
    }
}

bool CControlUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    if (pStopControl == this) return false;
    // Having nothing to paint is not a stop: true lets the caller go on to the next control. The
    // overlap is kept in m_rcPaint, which the paint steps below use as their limit.
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return true;
    // The order is the stacking order: each step draws over the ones before it, so text lies above
    // the images and the focus frame above everything.
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintForeColor(hDC);
    PaintForeImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
    if (IsFocused()) PaintFocusFrame(hDC);
    return true;
}

void CControlUI::PaintBkColor(HDC hDC) {
    if (m_dwBackColor != 0) PaintFill(hDC, m_dwBackColor);
}

void CControlUI::PaintFill(HDC hDC, DWORD dwColor) {
    const SIZE round = GetBorderRound();
    if (round.cx <= 0 || round.cy <= 0) {
        CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(dwColor));
        return;
    }
    if (!hDC) return;
    // The shape is drawn from the whole control and clipped to the area being painted. Rounding
    // m_rcPaint itself would put round corners in the middle of the control on a partial repaint.
    // The clip must be popped again before the next layer.
    hDC->PushClip(m_rcPaint);
    hDC->FillRoundRect(m_rcItem, round.cx, round.cy, GetAdjustColor(dwColor));
    hDC->PopClip();
}

void CControlUI::PaintBkImage(HDC hDC) {
    if (!m_sBkImage.IsEmpty()) DrawImage(hDC, m_sBkImage);
}

void CControlUI::PaintStatusImage(HDC) {}

void CControlUI::PaintForeColor(HDC hDC) {
    if (m_dwForeColor != 0) CRenderEngine::DrawColor(hDC, m_rcItem, GetAdjustColor(m_dwForeColor));
}

void CControlUI::PaintForeImage(HDC hDC) {
    if (!m_sForeImage.IsEmpty()) DrawImage(hDC, m_sForeImage);
}

void CControlUI::PaintText(HDC) {}

// The focus colour takes the place of the border's colour only when one is set, and the width
// stays the same, so a control without a border width shows nothing here.
void CControlUI::PaintBorder(HDC hDC) {
    PaintFrame(hDC, IsFocused() && m_dwFocusBorderColor != 0 ? m_dwFocusBorderColor : m_dwBorderColor,
               GetBorderSize());
}

void CControlUI::PaintFocusFrame(HDC hDC) {
    // Skipped where PaintBorder already draws a frame, so that the focus is not framed twice. The
    // width is at least one pixel, even if scaling yields 0.
    if (!HasFrame() && m_pManager && m_pManager->IsFocusShown()) PaintFrame(hDC, m_dwFocusBorderColor, std::max(1, Scale(1)));
}

void CControlUI::PaintFrame(HDC hDC, DWORD color, int size) {
    if (size <= 0 || color == 0) return;
    const SIZE round = GetBorderRound();
    // Both radii must be positive for round corners; with either at 0 the frame is square, the
    // same rule as in PaintFill.
    if (round.cx > 0 && round.cy > 0) {
        CRenderEngine::DrawRoundRect(hDC, m_rcItem, size, round.cx, round.cy, GetAdjustColor(color));
    } else {
        CRenderEngine::DrawRect(hDC, m_rcItem, size, GetAdjustColor(color));
    }
}

// Hands over both the full rectangle and the part being painted, so the image can be laid out over
// the whole control even on a partial repaint.
bool CControlUI::DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify) {
    return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage, pStrModify);
}
