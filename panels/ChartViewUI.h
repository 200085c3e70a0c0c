#pragma once
// A chart of named values: a pie with a legend of coloured squares, or a histogram of image
// pillars with their names below. Nothing is drawn where a share would divide by zero.
#include <vector>

#include "platform/dui/ControlUI.h"

struct ChartItem {
    CDuiString name;
    double value = 0;
};

class CChartViewUI : public CControlUI {
public:
    enum View { kPie = 0, kHistogram = 1 };
    // The pie's colours, item j taking entry j mod 18 (0xAARRGGBB).
    static constexpr int kPaletteSize = 18;
    static DWORD PaletteColor(int item);

    static CControlUI* CreateControl();

    // "view" ("pie", "histpgram"), "shadowimage", "shadowimageheight", "pillarimage",
    // "pillarimagewidth", "showhtml", "showtext", "font"; every one is also the control's.
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
    virtual void PaintPie(HDC hDC);
    virtual void PaintHistogram(HDC hDC);

    void Add(LPCTSTR name, double value);
    const std::vector<ChartItem>& GetItems() const { return m_items; }
    int GetView() const { return m_nView; }
    CDuiString GetShadowImage() const { return m_sShadowImage; }
    CDuiString GetPillarImage() const { return m_sPillarImage; }

private:
    void DrawChartText(HDC hDC, const RECT& rc, const CDuiString& text, UINT style) const;

    std::vector<ChartItem> m_items;
    int m_nView = kPie;
    CDuiString m_sShadowImage;
    int m_nShadowImageHeight = 0;
    CDuiString m_sPillarImage;
    int m_nPillarWidth = 0;
    bool m_bShowHtml = false;
    bool m_bShowText = true;
    int m_iFont = -1;
    DWORD m_dwTextColor = 0;
};
