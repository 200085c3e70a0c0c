#pragma once
// A value between a minimum and a maximum, shown as a filled part of the control: over the fore
// image, or as a track drawn in colours ("trackcolor", "trackfillcolor" for the filled part,
// "tracksize" its thickness, 0 for the control's own). With "emptyvalue" the value measures the
// part left empty at the far end, and the fill covers the rest from the start.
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

    void SetTrackColor(DWORD dwColor);
    DWORD GetTrackColor() const { return m_dwTrackColor; }
    void SetTrackFillColor(DWORD dwColor);
    DWORD GetTrackFillColor() const { return m_dwTrackFillColor; }
    void SetTrackSize(int nSize);
    void SetEmptyValue(bool bEmpty);
    bool IsEmptyValue() const { return m_bEmptyValue; }
    int GetTrackSize() const { return m_nTrackSize; }

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    // Draws the fore image over the filled part only, as thick as the track where one is drawn.
    void PaintForeImage(HDC hDC) override;

protected:
    // How much of the range shows filled, from the start.
    int FilledAmount() const;
    // The part of the control the bar takes: all of it here; a slider keeps room for its value.
    virtual RECT BarRect() const { return m_rcItem; }
    // The filled part of the bar for the current value.
    RECT FilledRect() const;
    // The band a track of the set size takes across the bar, centred; all of it without one.
    RECT TrackBand() const;
    // The track, its ends `inset` pixels in from the control's along its axis, filled up to the
    // point of the current value.
    void PaintTrack(HDC hDC, int inset);

    bool m_bHorizontal = true;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    DWORD m_dwTrackColor = 0;
    DWORD m_dwTrackFillColor = 0;
    int m_nTrackSize = 0;
    bool m_bEmptyValue = false;
};
