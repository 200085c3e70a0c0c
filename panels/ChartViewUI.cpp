/*
 * Paints a list of named values as a pie with a legend or as a row of pillars. Add and
 * SetAttribute fill in the items and the look, and DoPaint hands over to the painter for the
 * chosen view. Both painters work out their layout from the control's rectangle and the items on
 * each paint, so no positions are stored between paints. Colours follow an item's place in the
 * list, and names go through DrawChartText.
 */
#include "panels/ChartViewUI.h"

#include <algorithm>
#include <numeric>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/RenderEngine.h"

namespace {

// 0x00BBGGRR, as the palette was given.
constexpr DWORD kPalette[CChartViewUI::kPaletteSize] = {
    0xF5963F, 0x015AFF, 0xC0F46A, 0x6AEAF5, 0x977BFC, 0x3FF5A2, 0xFC909D, 0xFC90D2, 0xCBB07F,
    0x71C4F4, 0x85C2A2, 0x1717BD, 0xB317BD, 0xBD1761, 0xBD2B17, 0x4C8812, 0x127988, 0x122688};

constexpr int kLegendWidth = 100;
constexpr int kLegendSquare = 18;
constexpr int kLegendGap = 4;
// Strip at the bottom kept for the names; the pillars stand on top of it and lose that much
// height.
constexpr int kLabelBand = 25;
constexpr DWORD kOuterShadow = 0x1E1E1E1E;   // ARGB 30, 30, 30, 30
constexpr DWORD kInnerShadow = 0x64646464;   // ARGB 100, 100, 100, 100

// Rectangles that merely touch along an edge do not count as meeting.
bool Meets(const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != FALSE;
}

}  // namespace

// Swaps red and blue and adds full alpha: item 0 turns 0xF5963F into 0xFF3F96F5. Colours repeat
// after the palette's 18 entries, so item 18 looks like item 0.
DWORD CChartViewUI::PaletteColor(int item) {
    const DWORD bgr = kPalette[item % kPaletteSize];
    return 0xFF000000 | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

CControlUI* CChartViewUI::CreateControl() { return new CChartViewUI(); }

void CChartViewUI::Add(LPCTSTR name, double value) {
    m_items.push_back(ChartItem{name, value});
    Invalidate();
}

// The base class sees every attribute first, including the ones handled here. For the two
// switches, any value other than the exact text "true" means off.
void CChartViewUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    CControlUI::SetAttribute(pstrName, pstrValue);
    const CDuiString name(pstrName);
    const CDuiString value(pstrValue);
    if (name == L"view") {
        if (value == L"pie")
            m_nView = kPie;
        else if (value == L"histpgram")
            m_nView = kHistogram;
    } else if (name == L"shadowimage") {
        m_sShadowImage = value;
    } else if (name == L"shadowimageheight") {
        m_nShadowImageHeight = dui::ParseInt(pstrValue);
    } else if (name == L"pillarimage") {
        m_sPillarImage = value;
    } else if (name == L"pillarimagewidth") {
        m_nPillarWidth = dui::ParseInt(pstrValue);
    } else if (name == L"showhtml") {
        m_bShowHtml = value == L"true";
    } else if (name == L"showtext") {
        m_bShowText = value == L"true";
    } else if (name == L"font") {
        m_iFont = dui::ParseInt(pstrValue);
    }
}

// The base class paints first, so the chart lies over whatever it drew, and a false result from it
// is passed on without drawing the chart.
bool CChartViewUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    if (!CControlUI::DoPaint(hDC, rcPaint, pStopControl))
        return false;
    if (!Meets(rcPaint, m_rcItem))
        return true;
    if (m_nView == kPie)
        PaintPie(hDC);
    else if (m_nView == kHistogram)
        PaintHistogram(hDC);
    return true;
}

void CChartViewUI::DrawChartText(HDC hDC, const RECT& rc, const CDuiString& text, UINT style) const {
    // The platform's text drawing ignores the colour's alpha: the colour 0 draws black.
    const DWORD color = m_dwTextColor | 0xFF000000;
    if (m_bShowHtml)
        CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, m_iFont, style);
    else
        CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, m_iFont, style);
}

void CChartViewUI::PaintPie(HDC hDC) {
    const double total =
        std::accumulate(m_items.begin(), m_items.end(), 0.0, [](double sum, const ChartItem& item) { return sum + item.value; });
    // A total of zero would make the division for the slice angles meaningless.
    if (hDC == nullptr || m_items.empty() || total == 0)
        return;
    const int legend = m_bShowText ? kLegendWidth : 0;
    const int count = static_cast<int>(m_items.size());
    const int a = GetWidth() - (legend + 10);
    const int b = GetHeight() - 10;
    // The circle takes the smaller side and is centred in the rest. At 320 by 210 with text, a is
    // 210, b is 200 and d is 200, so the pie starts 10 from the left and 5 from the top.
    const int d = std::min(a, b);
    const int x0 = m_rcItem.left + (a - d) / 2 + 5;
    const int y0 = m_rcItem.top + (b - d) / 2 + 5;
    // Centres the legend vertically, but starts it no higher than 5 below the top when there are
    // too many rows to fit.
    int legendTop = std::max(m_rcItem.top + (b - count * kLegendSquare - count * kLegendGap) / 2, m_rcItem.top + 5);

    // Both shadows go down before the slices, the wider one first, so that only thin rims of 4 and
    // 1 pixels remain visible around the pie.
    hDC->FillEllipse(RECT{x0 - 4, y0 - 4, x0 + d + 4, y0 + d + 4}, kOuterShadow);
    hDC->FillEllipse(RECT{x0 - 1, y0 - 1, x0 + d + 1, y0 + d + 1}, kInnerShadow);
    float start = 0;
    for (int j = 0; j < count; ++j) {
        // Each slice gets its share of 360 degrees: values 1 and 3 give sweeps of 90 and 270, the
        // second starting where the first ends.
        const float sweep = static_cast<float>(m_items[static_cast<std::size_t>(j)].value / total * 360);
        hDC->FillPie(RECT{x0, y0, x0 + d, y0 + d}, start, sweep, PaletteColor(j));
        start += sweep;
    }
    if (!m_bShowText)
        return;
    for (int j = 0; j < count; ++j) {
        const RECT row{x0 + d + 10, legendTop, x0 + d + 10 + legend + kLegendSquare, legendTop + kLegendSquare};
        if (Meets(row, m_rcPaint)) {
            CRenderEngine::DrawColor(hDC, RECT{row.left, row.top, row.left + kLegendSquare, row.bottom}, PaletteColor(j));
            DrawChartText(hDC, RECT{row.left + kLegendSquare + 5, row.top, row.right, row.bottom},
                          m_items[static_cast<std::size_t>(j)].name, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
        // Advances for skipped rows too; otherwise a partial repaint would move the later rows up.
        legendTop += kLegendSquare + kLegendGap;
    }
}

void CChartViewUI::PaintHistogram(HDC hDC) {
    if (hDC == nullptr)
        return;
    const int band = m_bShowText ? kLabelBand : 0;
    const int bottom = m_rcItem.bottom;
    // Drawn before the item check, so the shadow appears even in an empty chart. An image that
    // fails to draw has its name cleared and is not tried again on later paints.
    if (!m_sShadowImage.IsEmpty()) {
        const RECT shadow{m_rcItem.left, bottom - m_nShadowImageHeight - band, m_rcItem.right, bottom - band};
        if (!CRenderEngine::DrawImageString(hDC, m_pManager, shadow, m_rcPaint, m_sShadowImage))
            m_sShadowImage.Empty();
    }
    // The pillar width is a divisor below, so zero has to be turned away here.
    if (m_items.empty() || m_nPillarWidth <= 0)
        return;
    const double maximum =
        std::max_element(m_items.begin(), m_items.end(), [](const ChartItem& l, const ChartItem& r) { return l.value < r.value; })
            ->value;
    if (maximum == 0)
        return;
    // The largest value fills this height and the others scale to it: with 175 available, values
    // 10 and 4 give pillars of 175 and 70.
    const int height = GetHeight() - band;
    // Whole-number division comes first: a width of 410 with pillars of 40 gives 10 * 2 = 20, so
    // pillars start at 20, 80, 140 and so on.
    const int gap = GetWidth() / m_nPillarWidth * 2;
    int x = gap;
    for (const ChartItem& item : m_items) {
        const int left = m_rcItem.left + x;
        if (!m_sPillarImage.IsEmpty()) {
            const RECT pillar{left, bottom - band - static_cast<int>(height * item.value / maximum), left + m_nPillarWidth,
                              bottom - band};
            if (!CRenderEngine::DrawImageString(hDC, m_pManager, pillar, m_rcPaint, m_sPillarImage))
                m_sPillarImage.Empty();
        }
        // The name is centred under its pillar and may spread one gap to either side; it is drawn
        // even if there is no pillar image.
        if (m_bShowText)
            DrawChartText(hDC, RECT{left - gap, bottom - band, left + m_nPillarWidth + gap, bottom}, item.name,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        x += gap + m_nPillarWidth;
    }
}
