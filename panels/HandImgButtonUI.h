#pragma once
// A button with a hand image drawn over its status image. It tells the window when the pointer
// enters and leaves it ("msenter", "msleave"); a press on it while disabled does nothing at all.
#include "platform/dui/ButtonUI.h"

class CHandImgButtonUI : public CButtonUI {
public:
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void DoEvent(TEventUI& event) override;
    // "handimage", "deletenormalimage", "deletehotimage"; the rest as a button.
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    // An image string of the toolkit's syntax, drawn over the whole control.
    void SetHandImage(LPCTSTR image);
    CDuiString GetHandImage() const { return m_sHandImage; }
    // Kept for the skin; not drawn.
    void SetDeleteNormalImage(LPCTSTR image) { m_sDeleteNormalImage = image; }
    CDuiString GetDeleteNormalImage() const { return m_sDeleteNormalImage; }
    void SetDeleteHotImage(LPCTSTR image) { m_sDeleteHotImage = image; }
    CDuiString GetDeleteHotImage() const { return m_sDeleteHotImage; }

private:
    CDuiString m_sHandImage;
    CDuiString m_sDeleteNormalImage;
    CDuiString m_sDeleteHotImage;
};
