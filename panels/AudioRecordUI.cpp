/*
 * Fills a fixed trace once in the constructor and paints it in place of the label's background;
 * nothing changes the samples afterwards.
 */
#include "panels/AudioRecordUI.h"

#include <algorithm>

#include "platform/dui/RenderEngine.h"

namespace {

// The trace starts as a ramp over its first samples; the rest stay silent.
constexpr int kRampLength = 256;

}  // namespace

CControlUI* CAudioRecordUI::CreateControl() { return new CAudioRecordUI(); }

CAudioRecordUI::CAudioRecordUI() {
    for (int i = 0; i < kRampLength; ++i)
        m_samples[static_cast<std::size_t>(i)] = i;
}

LPCTSTR CAudioRecordUI::GetClass() const { return L"AudioRecord"; }

// An index outside the trace reads as silence.
int CAudioRecordUI::GetSample(int index) const {
    return index >= 0 && index < kSampleCount ? m_samples[static_cast<std::size_t>(index)] : 0;
}

void CAudioRecordUI::PaintBkColor(HDC hDC) {
    CRenderEngine::DrawColor(hDC, m_rcItem, GetAdjustColor(0xFFFFFFFF));
    const int height = GetHeight();
    const DWORD black = GetAdjustColor(0xFF000000);
    // Stops at the right edge: a width of 300 shows 150 samples.
    for (int i = 0; i < kSampleCount && 2 * i < GetWidth(); ++i) {
        const int x = m_rcItem.left + 2 * i;
        // A sample of 4096 in a height of 60 gives a bar of 30; louder than full scale is cut at
        // the top.
        const int top = std::max(m_rcItem.top, m_rcItem.top + height - m_samples[static_cast<std::size_t>(i)] * height / kFullScale);
        CRenderEngine::DrawColor(hDC, RECT{x, top, x + 1, m_rcItem.bottom}, black);
    }
}

void CAudioRecordUI::PaintForeImage(HDC) {}
