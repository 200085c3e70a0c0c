/*
 * Show records each call, then takes the front of the answer queue; no lock guards either.
 */
#include "tests/support/ScriptedMsgBox.h"

namespace testsupport {

ScriptedMsgBox::ScriptedMsgBox() { dui::SetMsgBox(this); }

ScriptedMsgBox::~ScriptedMsgBox() { dui::SetMsgBox(nullptr); }

std::vector<std::wstring> ScriptedMsgBox::Texts() const {
    std::vector<std::wstring> texts;
    for (const Call& call : calls_) texts.push_back(call.text);
    return texts;
}

int ScriptedMsgBox::Show(HWND owner, LPCTSTR title, LPCTSTR text, int dpi, int textIsId, int buttons) {
    // A null title is stored as an empty string, so hasTitle is what tells it from a title that
    // was empty.
    calls_.push_back({owner, title != nullptr, title ? title : L"", text ? text : L"", dpi, textIsId, buttons});
    if (answers_.empty()) return 0;
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace testsupport
