#pragma once
// A value between a minimum and a maximum, shown as a filled part of the control.
#include "platform/dui/LabelUI.h"

class CProgressUI : public CLabelUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool bHorizontal = true);
    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int nMin);
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int nMax);
    int GetValue() const { return m_nValue; }
    // Clamped to the range.
    virtual void SetValue(int nValue);

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    // Draws the fore image over the filled part only.
    void PaintForeImage(HDC hDC) override;

protected:
    // The filled part of the control for the current value.
    RECT FilledRect() const;

    bool m_bHorizontal = true;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
};
