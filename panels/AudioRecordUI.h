#pragma once
// A label that draws a sound trace: black bars two pixels apart on white, one per sample, each
// as high as its sample's share of full scale (8192).
#include <array>

#include "platform/dui/LabelUI.h"

class CAudioRecordUI : public CLabelUI {
public:
    static constexpr int kSampleCount = 500;
    static constexpr int kFullScale = 8192;

    static CControlUI* CreateControl();
    CAudioRecordUI();

    LPCTSTR GetClass() const override;
    void PaintBkColor(HDC hDC) override;
    void PaintForeImage(HDC hDC) override;

    int GetSample(int index) const;

private:
    std::array<int, kSampleCount> m_samples{};
};
