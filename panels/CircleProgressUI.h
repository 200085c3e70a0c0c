#pragma once
// A progress control drawn as a ring 10 pixels wide that fills clockwise from the bottom: a disc
// in the background colour, the filled sweep in the fore colour, and a white disc inside.
#include "platform/dui/ProgressUI.h"

class CCircleProgressUI : public CProgressUI {
public:
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void PaintBkColor(HDC hDC) override;
    void PaintForeColor(HDC hDC) override;
    void PaintForeImage(HDC hDC) override;

    // Whole degrees of the filled part: (value - minimum) / (maximum - minimum) of 360, within
    // 0-360; 0 for an empty range.
    int GetSweepAngle() const;
};
