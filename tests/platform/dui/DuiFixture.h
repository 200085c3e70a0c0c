#pragma once
// Points the toolkit at the test skin and records notifications.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dui/ControlUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/UINotify.h"
#include "platform/win/Utf8.h"
#include "tests/support/TestEnvironment.h"

namespace duitest {

inline CDuiString Wide(const std::string& utf8) { return CDuiString(win::Utf8ToWide(utf8)); }

// Sets the resource path to tests/data/dui/skin and loads its res.xml.
inline void UseTestSkin() {
    CPaintManagerUI::SetResourcePath(Wide(testsupport::TestDataPath("dui/skin")));
    CResourceManager::GetInstance()->Release();
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
}

struct NotifyRecord {
    std::wstring type;
    std::wstring sender;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class NotifyRecorder : public INotifyUI {
public:
    void Notify(TNotifyUI& msg) override {
        records.push_back({msg.sType.str(), msg.pSender ? msg.pSender->GetName().str() : L"", msg.wParam, msg.lParam});
    }
    // The types received, in order, as "type:sender".
    std::vector<std::wstring> Events() const {
        std::vector<std::wstring> out;
        for (const auto& r : records) out.push_back(r.type + L":" + r.sender);
        return out;
    }
    std::vector<NotifyRecord> records;
};

}  // namespace duitest
