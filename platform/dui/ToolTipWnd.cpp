/*
 * Shows a tooltip as a stack of labels, one per line of text, in a pop-up window that is reused
 * for each tooltip. Create makes the window and the WM_CREATE branch gives it an empty root
 * layout. Show then splits the text into lines, has Fill rebuild and measure the rows, and sizes,
 * places and shows the window from that result. Until the root is attached, Show does nothing.
 */
#include "platform/dui/ToolTipWnd.h"

#include <algorithm>

#include "platform/dui/LabelUI.h"
#include "platform/dui/TextExtent.h"
#include "platform/dui/VerticalLayoutUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/Messages.h"

namespace {

constexpr DWORD kBackColor = 0xFFFFFFE1;
constexpr DWORD kBorderColor = 0xFF767676;
constexpr DWORD kTextColor = 0xFF000000;
// Space around the rows, in unscaled pixels.
constexpr int kInset = 5;
// How far below the pointer the window starts: below the cursor's picture.
constexpr int kCursorHeight = 20;
constexpr int kTitleFont = 0;

}  // namespace

bool CToolTipWnd::Create(HWND owner, int dpi) {
    // Stored before the window is created, because the WM_CREATE branch of HandleMessage passes it
    // to the paint manager.
    m_nDpi = dpi;
    return CWindowWnd::Create(owner, L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE) != nullptr;
}

LRESULT CToolTipWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_CREATE) {
        m_pm.SetDPI(m_nDpi);
        m_pm.Init(m_hWnd, L"tooltip");
        auto* root = new CVerticalLayoutUI();
        root->SetBkColor(kBackColor);
        root->SetBorderColor(kBorderColor);
        root->SetBorderSize(1);
        // Fill adds the same inset to the size it returns; the two must agree or the rows no
        // longer fit the window.
        root->SetInset(RECT{kInset, kInset, kInset, kInset});
        m_pm.AttachDialog(root);
        return 0;
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

SIZE CToolTipWnd::LineSize(const CDuiString& line, const TFontInfo& font) {
    // A blank line is measured as one space, so its row takes its height from the font.
    return dui::TextExtent(m_pm, line.IsEmpty() ? CDuiString(L" ") : line, font);
}

SIZE CToolTipWnd::Fill(const std::vector<CDuiString>& lines) {
    auto* root = static_cast<CContainerUI*>(m_pm.GetRoot());
    root->RemoveAll();
    const TFontInfo text = m_pm.GetFontInfo(-1);
    const CDPI& dpi = *m_pm.GetDPIObj();
    // The title line in the bold face of the window's default font.
    m_pm.AddFont(kTitleFont, text.sFontName, dpi.ScaleBack(text.iSize), true, false, false);
    const TFontInfo title = m_pm.GetFontInfo(kTitleFont);
    SIZE size{0, 0};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Relies on Show having set m_sTitle before calling Fill and having put the title first in
        // the list.
        const bool isTitle = i == 0 && !m_sTitle.IsEmpty();
        auto* label = new CLabelUI();
        label->SetResourceText(false);
        label->SetText(lines[i]);
        label->SetTextColor(kTextColor);
        if (isTitle) label->SetFont(kTitleFont);
        const SIZE line = LineSize(lines[i], isTitle ? title : text);
        // Measured sizes are in device pixels, while the label takes an unscaled height, hence the
        // conversion back.
        label->SetFixedHeight(dpi.ScaleBack(line.cy));
        root->Add(label);
        size.cx = std::max(size.cx, line.cx);
        size.cy += line.cy;
    }
    // The widest row sets the width and the heights add up. With an inset of 10 after scaling,
    // rows of 120 x 32 and 90 x 32 need 140 x 84.
    const int inset = dpi.Scale(kInset);
    return SIZE{size.cx + 2 * inset, size.cy + 2 * inset};
}

void CToolTipWnd::Show(const CDuiString& title, const CDuiString& text, POINT cursor) {
    if (!m_hWnd || !m_pm.GetRoot()) return;
    m_sTitle = title;
    m_sText = text;
    std::vector<CDuiString> lines;
    if (!title.IsEmpty()) lines.push_back(title);
    std::wstring rest = text.str();
    // With carriage returns gone, CR LF and a bare LF both break a line once.
    std::erase(rest, L'\r');
    // Empty text gives no row, but blank lines inside or at the end are kept: "a\n\nb" gives three
    // rows and "a\n" gives two.
    for (std::size_t start = 0; !rest.empty() && start <= rest.size();) {
        const std::size_t end = std::min(rest.find(L'\n', start), rest.size());
        lines.emplace_back(rest.substr(start, end - start));
        start = end + 1;
    }
    const SIZE size = Fill(lines);
    const SIZE screen = dui::GetScreenSize();
    int x = cursor.x;
    int y = cursor.y + m_pm.GetDPIObj()->Scale(kCursorHeight);
    // Slides left to fit: on a 1920 wide screen, a 200 wide window at x 1800 starts at 1720.
    if (x + size.cx > screen.cx) x = std::max(0, static_cast<int>(screen.cx - size.cx));
    // Flips above the pointer rather than sliding up, which would put the window under the
    // pointer.
    if (y + size.cy > screen.cy) y = std::max(0, static_cast<int>(cursor.y - size.cy));
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_NOACTIVATE);
    m_pm.NeedUpdate();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

void CToolTipWnd::Hide() {
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

bool CToolTipWnd::IsShown() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }
