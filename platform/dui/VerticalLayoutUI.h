#pragma once
// Children stacked top to bottom; those without a fixed height share what is left.
#include "platform/dui/ContainerUI.h"

class CVerticalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};
