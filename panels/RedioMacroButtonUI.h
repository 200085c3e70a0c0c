#pragma once
// The macro editor's record button: a plain button that also keeps a "redioimage" for the skin.
#include "platform/dui/ButtonUI.h"

class CRedioMacroButtonUI : public CButtonUI {
public:
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

    // Kept, not drawn.
    CDuiString GetRedioImage() const { return m_sRedioImage; }

private:
    CDuiString m_sRedioImage;
};
