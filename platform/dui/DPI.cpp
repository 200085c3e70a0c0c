/*
 * Admits only multiples of 24 from 48 to 192, so the divisor in ScaleBack is never zero.
 */
#include "platform/dui/DPI.h"

bool CDPI::IsSupportedDPI(UINT uDPI) {
    switch (uDPI) {
    case 48: case 72: case 96: case 120: case 144: case 168: case 192:
        return true;
    default:
        return false;
    }
}

bool CDPI::SetScale(UINT uDPI) {
    if (!IsSupportedDPI(uDPI)) return false;
    m_nDPI = static_cast<int>(uDPI);
    return true;
}
