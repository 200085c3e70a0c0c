#pragma once
// A message box for tests: records every call and answers from a queue (0, not confirmed, once
// the queue is empty). Installed for its lifetime.
#include <deque>
#include <string>
#include <vector>

#include "platform/dui/MsgBox.h"

namespace testsupport {

class ScriptedMsgBox : public IMsgBoxUI {
public:
    struct Call {
        HWND owner = nullptr;
        bool hasTitle = false;
        std::wstring title;
        std::wstring text;   // the text id when textIsId is set
        int dpi = 0;
        int textIsId = 0;
        int buttons = 0;
    };

    ScriptedMsgBox();
    ~ScriptedMsgBox() override;
    ScriptedMsgBox(const ScriptedMsgBox&) = delete;
    ScriptedMsgBox& operator=(const ScriptedMsgBox&) = delete;

    void QueueAnswer(int answer) { answers_.push_back(answer); }
    const std::vector<Call>& Calls() const { return calls_; }
    // The texts shown, in order.
    std::vector<std::wstring> Texts() const;

    int Show(HWND owner, LPCTSTR title, LPCTSTR text, int dpi, int textIsId, int buttons) override;

private:
    std::deque<int> answers_;
    std::vector<Call> calls_;
};

}  // namespace testsupport
