/*
 * Sends clipboard reads and writes through one replaceable pointer, which starts at a
 * mutex-guarded store inside the process.
 */
#include "platform/dui/Clipboard.h"

#include <atomic>
#include <mutex>

namespace dui {
namespace {

class ProcessClipboard final : public IClipboardUI {
public:
    CDuiString GetText() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }
    void SetText(const CDuiString& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        text_ = text;
    }

private:
    std::mutex mutex_;
    CDuiString text_;
};

ProcessClipboard g_own;
// Not owned. The atomic covers swapping the pointer, not the lifetime of the clipboard a call is
// already using.
std::atomic<IClipboardUI*> g_clipboard{&g_own};

}  // namespace

void SetClipboard(IClipboardUI* clipboard) { g_clipboard = clipboard ? clipboard : &g_own; }

CDuiString GetClipboardText() { return g_clipboard.load()->GetText(); }

void SetClipboardText(const CDuiString& text) { g_clipboard.load()->SetText(text); }

}  // namespace dui
