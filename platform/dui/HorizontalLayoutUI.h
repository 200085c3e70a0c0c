#pragma once
// Children side by side, left to right; those without a fixed width share what is left.
#include "platform/dui/ContainerUI.h"

class CHorizontalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};
