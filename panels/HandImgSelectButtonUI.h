#pragma once
// A button that shows a window of a larger image, the size of the control, which the user pans
// by dragging. It tells the window when the pointer enters and leaves it ("msenter", "msleave").
#include "platform/dui/ButtonUI.h"

class CHandImgSelectButtonUI : public CButtonUI {
public:
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    // The skin's attributes come before the paint manager: an image they name is fitted here.
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    // "handimage" (an image name), "cursor" (a standard cursor's name); the rest as a button.
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    // Stores the image name, fits the image to the control and redraws.
    void SetHandImage(LPCTSTR imageName);
    // Loads the image for its size; a control smaller than the image shows its top-left part.
    void FitHandImage();

    CDuiString GetDrawnImage() const { return m_sDrawImage; }
    RECT GetSourceRect() const { return m_rcSource; }
    SIZE GetImageSize() const { return SIZE{m_nImageWidth, m_nImageHeight}; }

private:
    // The control's size: the fixed size where the skin gives one, else its place.
    SIZE ControlSize() const;
    void DrawSourcePart();

    CDuiString m_sImageName;
    CDuiString m_sDrawImage;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    RECT m_rcSource{0, 0, 0, 0};
    POINT m_ptLast{0, 0};
    bool m_bDragging = false;
};
