/*
 * Keeps a selected state on top of a button and draws the option by it. A click comes through
 * Activate to Selected, which stores the state, clears the rest of the group and then reports the
 * change. The group lists live in the paint manager, so SetManager and SetGroup must move the
 * option between lists when either changes. The paint methods look at the selected state first and
 * fall back to the button's drawing, while IsCheckFace decides whether the check box form is used
 * instead.
 */
#include "platform/dui/OptionUI.h"

#include <algorithm>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"

using dui::EqualsNoCase;

LPCTSTR COptionUI::GetClass() const { return L"OptionUI"; }

void* COptionUI::GetInterface(LPCTSTR pstrName) {
    // The cast to COptionUI comes before the loss of type, so a caller may cast the void pointer
    // straight back to COptionUI.
    if (EqualsNoCase(pstrName, L"Option")) return static_cast<COptionUI*>(this);
    return CButtonUI::GetInterface(pstrName);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // Must run before the base call replaces m_pManager, or the old manager would keep this option
    // in its group list.
    if (m_pManager && m_pManager != pManager && !m_sGroupName.IsEmpty()) {
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    }
    CButtonUI::SetManager(pManager, pParent, bInit);
    if (m_pManager && !m_sGroupName.IsEmpty()) m_pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::SetGroup(LPCTSTR pStrGroupName) {
    if (m_sGroupName == pStrGroupName) return;
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
    m_sGroupName = pStrGroupName;
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->AddOptionGroup(m_sGroupName, this);
    // Applies the unchanged state again without an event: an option already selected then clears
    // the others of the group it has just joined.
    Selected(m_bSelected, false);
}

void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
    const bool changed = m_bSelected != bSelected;
    m_bSelected = bSelected;
    if (m_bSelected) {
        m_uButtonState |= UISTATE_SELECTED;
    } else {
        m_uButtonState &= ~UISTATE_SELECTED;
    }
    if (m_bSelected && m_pManager && !m_sGroupName.IsEmpty()) {
        if (const auto* group = m_pManager->GetOptionGroup(m_sGroupName)) {
            // A copy, because the nested calls can send events whose handlers change the group,
            // and that would upset a walk over the manager's own vector. The nested calls pass
            // false and so skip this block, which ends the recursion after one level.
            const std::vector<CControlUI*> members = *group;
            for (CControlUI* member : members) {
                // The cast is unchecked, so a group may hold nothing but COptionUI objects.
                auto* option = static_cast<COptionUI*>(member);
                if (option != this && option->IsSelected()) option->Selected(false, bTriggerEvent);
            }
        }
    }
    // Tested after the group was cleared, so selecting a selected option again still enforces one
    // selection but sends no event.
    if (!changed) return;
    if (bTriggerEvent && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    Invalidate();
}

bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) return false;
    // In a group a click can select but not clear: clicking the selected member leaves it selected
    // and sends no "selectchanged".
    if (!m_sGroupName.IsEmpty()) {
        Selected(true);
    } else {
        Selected(!m_bSelected);
    }
    return true;
}

void COptionUI::SetEnabled(bool bEnable) {
    CButtonUI::SetEnabled(bEnable);
    // Drops hot, pushed and the other state bits but keeps the selection, which must survive being
    // disabled.
    if (!IsEnabled()) m_uButtonState = m_bSelected ? UISTATE_SELECTED : 0;
}

void COptionUI::SetSelectedImage(LPCTSTR pStrImage) {
    m_sSelectedImage = pStrImage;
    Invalidate();
}

void COptionUI::SetSelectedHotImage(LPCTSTR pStrImage) {
    m_sSelectedHotImage = pStrImage;
    Invalidate();
}

void COptionUI::SetSelectedTextColor(DWORD dwTextColor) {
    m_dwSelectedTextColor = dwTextColor;
    Invalidate();
}

void COptionUI::SetSelectedBkColor(DWORD dwBkColor) {
    m_dwSelectedBkColor = dwBkColor;
    Invalidate();
}

void COptionUI::SetSelectedLineColor(DWORD dwColor) {
    m_dwSelectedLineColor = dwColor;
    Invalidate();
}

void COptionUI::SetSelectedBorderColor(DWORD dwColor) {
    m_dwSelectedBorderColor = dwColor;
    Invalidate();
}

void COptionUI::SetLineColor(DWORD dwColor) {
    m_dwLineColor = dwColor;
    Invalidate();
}

void COptionUI::SetCheckBoxColor(DWORD dwColor) {
    m_dwCheckBoxColor = dwColor;
    Invalidate();
}

void COptionUI::SetCheckColor(DWORD dwColor) {
    m_dwCheckColor = dwColor;
    Invalidate();
}

bool COptionUI::IsCheckFace() const {
    // Every condition counts: setting a group, a normal image or a selected image, or emptying the
    // text, turns the check back into an ordinary option.
    return m_dwCheckBoxColor != 0 && m_sGroupName.IsEmpty() && !m_sText.IsEmpty() && m_sNormalImage.IsEmpty() &&
           m_sSelectedImage.IsEmpty();
}

namespace {
// A check's box and the space after it, in unscaled pixels.
constexpr int kCheckBox = 16;
constexpr int kCheckGap = 8;
}  // namespace

RECT COptionUI::GetTextPadding() const {
    RECT pad = CButtonUI::GetTextPadding();
    // Moves the text by 16 + 8 = 24 unscaled pixels, scaled as one sum.
    if (IsCheckFace()) pad.left += Scale(kCheckBox + kCheckGap);
    return pad;
}

RECT COptionUI::CheckBoxRect() const {
    // The box shrinks to the height of a low control. In an item from y 100 to 130, a 16 pixel box
    // gets its top at (100 + 130 - 16) / 2 = 107.
    const int box = std::min(Scale(kCheckBox), GetHeight());
    // Takes the button's padding, not the override above, which already includes the box and would
    // push it right by its own width.
    const int left = m_rcItem.left + CButtonUI::GetTextPadding().left;
    const int top = (m_rcItem.top + m_rcItem.bottom - box) / 2;
    return RECT{left, top, left + box, top + box};
}

void COptionUI::PaintCheckBox(HDC hDC) {
    const RECT box = CheckBoxRect();
    const int round = Scale(6);
    const DWORD frame = GetAdjustColor(IsEnabled() ? m_dwCheckBoxColor : m_dwDisabledTextColor);
    hDC->PushClip(m_rcPaint);
    if (m_bSelected && m_dwCheckColor != 0) {
        hDC->FillRoundRect(box, round, round, GetAdjustColor(IsEnabled() ? m_dwCheckColor : frame));
        // The tick: a short stroke down to the lower third, a long one up to the right.
        constexpr DWORD kTick = 0xFF1B1D22;
        const int w = box.right - box.left;
        // The points lie on a grid of 16 by 16 stretched to the box: at width 32 the tick runs
        // from (8, 16) by (14, 22) to (24, 10).
        const POINT a{box.left + w * 4 / 16, box.top + w * 8 / 16};
        const POINT b{box.left + w * 7 / 16, box.top + w * 11 / 16};
        const POINT c{box.left + w * 12 / 16, box.top + w * 5 / 16};
        hDC->DrawLine(a, b, std::max(1, Scale(2)), kTick);
        hDC->DrawLine(b, c, std::max(1, Scale(2)), kTick);
    } else {
        hDC->DrawRoundRect(box, std::max(1, Scale(1)), round, round, frame);
    }
    hDC->PopClip();
}

void COptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const dui::AttributeName name(pstrName);
    if (name == L"group") {
        SetGroup(pstrValue);
    } else if (name == L"selected") {
        Selected(dui::ParseBool(pstrValue), false);
    } else if (name == L"selectedimage") {
        SetSelectedImage(pstrValue);
    } else if (name == L"selectedhotimage") {
        SetSelectedHotImage(pstrValue);
    } else if (name == L"selectedtextcolor") {
        SetSelectedTextColor(dui::ParseColor(pstrValue));
    } else if (name == L"selectedbkcolor") {
        SetSelectedBkColor(dui::ParseColor(pstrValue));
    } else if (name == L"selectedlinecolor") {
        SetSelectedLineColor(dui::ParseColor(pstrValue));
    } else if (name == L"selectedbordercolor") {
        SetSelectedBorderColor(dui::ParseColor(pstrValue));
    } else if (name == L"linecolor") {
        SetLineColor(dui::ParseColor(pstrValue));
    } else if (name == L"checkboxcolor") {
        SetCheckBoxColor(dui::ParseColor(pstrValue));
    } else if (name == L"checkcolor") {
        SetCheckColor(dui::ParseColor(pstrValue));
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

void COptionUI::PaintBkColor(HDC hDC) {
    if (m_bSelected && m_dwSelectedBkColor != 0) {
        PaintFill(hDC, m_dwSelectedBkColor);
        return;
    }
    CButtonUI::PaintBkColor(hDC);
}

void COptionUI::PaintStatusImage(HDC hDC) {
    if (IsCheckFace()) {
        if (hDC) PaintCheckBox(hDC);
        return;
    }
    if (m_bSelected) {
        // A failed draw falls through: hot selected image, then selected image, then the button's
        // own images.
        if ((m_uButtonState & UISTATE_HOT) && !m_sSelectedHotImage.IsEmpty() && DrawImage(hDC, m_sSelectedHotImage)) {
            return;
        }
        if (!m_sSelectedImage.IsEmpty() && DrawImage(hDC, m_sSelectedImage)) return;
    }
    CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintText(HDC hDC) {
    // A check tells its state by its box: its label reads the same ticked or not.
    if (m_bSelected && m_dwSelectedTextColor != 0 && IsEnabled() && !IsCheckFace()) {
        DrawLabelText(hDC, GetAdjustColor(m_dwSelectedTextColor));
        return;
    }
    CButtonUI::PaintText(hDC);
}

void COptionUI::PaintBorder(HDC hDC) {
    if (m_bSelected && m_dwSelectedBorderColor != 0 && m_sSelectedImage.IsEmpty()) {
        // Seen also where the option has no border of its own.
        constexpr int kMark = 2;
        // The wider of the two wins, so an option with a thick border keeps its thickness and
        // changes only its colour.
        PaintFrame(hDC, m_dwSelectedBorderColor, std::max(GetBorderSize(), Scale(kMark)));
    } else {
        CButtonUI::PaintBorder(hDC);
    }
    const DWORD color = m_bSelected ? m_dwSelectedLineColor : m_dwLineColor;
    if (color == 0 || !m_sSelectedImage.IsEmpty() || IsCheckFace()) return;
    const int thickness = Scale(m_bSelected ? 2 : 1);
    // Lies inside the item's bottom edge, so it needs no room in the layout.
    const RECT line{m_rcItem.left, m_rcItem.bottom - thickness, m_rcItem.right, m_rcItem.bottom};
    RECT visible;
    if (IntersectRect(&visible, &line, &m_rcPaint)) CRenderEngine::DrawColor(hDC, visible, GetAdjustColor(color));
}
