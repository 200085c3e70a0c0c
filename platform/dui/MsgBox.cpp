/*
 * Keeps one process-wide message box and passes each question to it, printing the text when there
 * is none.
 */
#include "platform/dui/MsgBox.h"

#include <atomic>
#include <cstdio>

#include "platform/dui/ResourceManager.h"
#include "platform/win/Utf8.h"

namespace dui {
namespace {

// Not owned: whoever installs a box keeps it alive while Show may run.
std::atomic<IMsgBoxUI*> g_box{nullptr};

}  // namespace

void SetMsgBox(IMsgBoxUI* box) { g_box = box; }

}  // namespace dui

int ShowMsgBox(HWND owner, LPCTSTR title, LPCTSTR text, int dpi, int textIsId, int buttons) {
    if (IMsgBoxUI* box = dui::g_box.load()) return box->Show(owner, title, text, dpi, textIsId, buttons);
    const CDuiString shown = textIsId ? CResourceManager::GetInstance()->GetText(text) : CDuiString(text);
    std::fprintf(stderr, "KARVO Sela V2: %s\n", win::WideToUtf8(shown.str()).c_str());
    return 0;
}
