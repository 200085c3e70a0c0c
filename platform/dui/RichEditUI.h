#pragma once
// A text box that may hold several lines, with a tip shown while it is empty.
#include "platform/dui/EditUI.h"

class CRichEditUI : public CEditUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    bool IsMultiLine() const { return m_bMultiLine; }
    void SetMultiLine(bool bMultiLine) { m_bMultiLine = bMultiLine; }

    // In a multi-line box the return key starts a new line instead of sending "return".
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

private:
    bool m_bMultiLine = false;
};
