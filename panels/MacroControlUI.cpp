#include "panels/MacroControlUI.h"

#include "platform/dui/ListExUI.h"
#include "platform/dui/ListTextElementUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"

CControlUI* CMacroControlUI::CreateControl() { return new CMacroControlUI(); }

void CMacroControlUI::LoadMacroList() {
    if (m_sMacroFolder.IsEmpty())
        return;
    const Json::Value config = CJsonFile::ReadJson(m_sMacroFolder + L"macro.config");
    if (!config.isObject() || !config["MacroInfo"].isArray())
        return;
    CControlUI* found = m_pManager != nullptr ? m_pManager->FindSubControlByName(this, L"macro_name_list") : nullptr;
    auto* list = found != nullptr ? static_cast<CListUI*>(found->GetInterface(L"List")) : nullptr;
    for (const Json::Value& entry : config["MacroInfo"]) {
        const CDuiString name = Utf8ToDuiString(entry.isObject() ? entry.get("MacroName", "").asString() : "");
        m_macroNames.push_back(name);
        if (list == nullptr)
            continue;
        auto* row = new CListTextElementUI();
        row->SetFixedHeight(24);
        list->Add(row);
        row->SetText(0, name);
        row->SetUserData(Utf8ToDuiString(entry.isObject() ? entry.get("Guid", "").asString() : ""));
    }
}
