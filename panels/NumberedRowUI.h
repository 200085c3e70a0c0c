#pragma once
// A list row led to by a numbered callout: it shows the callout's number in a badge at its start,
// the badge being its fore image and the number its own text, centred over the image's place.
#include "platform/dui/ListContainerElementUI.h"

class CNumberedRowUI : public CListContainerElementUI {
public:
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;

private:
    int font_ = -1;
    DWORD textColor_ = 0xFFFFFFFF;
};
