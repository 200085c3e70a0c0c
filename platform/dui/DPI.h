#pragma once
// The display scale of one paint manager: 96 DPI is 100 %.
#include "platform/win/Types.h"

class CDPI {
public:
    int GetDPI() const { return m_nDPI; }
    // Percent of the 96 DPI size.
    int GetScale() const { return m_nDPI * 100 / 96; }
    // 48, 72, 96, 120, 144, 168 and 192 are accepted; any other value leaves the scale as it is.
    bool SetScale(UINT uDPI);
    int Scale(int iValue) const { return iValue * m_nDPI / 96; }
    int ScaleBack(int iValue) const { return iValue * 96 / m_nDPI; }
    RECT Scale(RECT rc) const { return RECT{Scale(rc.left), Scale(rc.top), Scale(rc.right), Scale(rc.bottom)}; }
    SIZE Scale(SIZE sz) const { return SIZE{Scale(sz.cx), Scale(sz.cy)}; }
    static bool IsSupportedDPI(UINT uDPI);

private:
    int m_nDPI = 96;
};
