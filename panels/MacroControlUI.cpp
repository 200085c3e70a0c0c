#include "panels/MacroControlUI.h"

#include "platform/dui/ListExUI.h"
#include "platform/dui/ListTextElementUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "profile/JsonAccess.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"

CControlUI* CMacroControlUI::CreateControl() { return new CMacroControlUI(); }

void CMacroControlUI::LoadMacroList() {
    if (m_sMacroFolder.IsEmpty())
        return;
    // An unreadable file, or one whose "MacroInfo" is no list, gives no macros; an entry that is
    // no object, or a name or Guid that is no text, keeps its row with an empty text.
    Json::Value config = CJsonFile::ReadJson(m_sMacroFolder + L"macro.config");
    Json::Value* macros = jsonx::Find(jsonx::IfPresent(config), "MacroInfo");
    CControlUI* found = m_pManager != nullptr ? m_pManager->FindSubControlByName(this, L"macro_name_list") : nullptr;
    auto* list = found != nullptr ? static_cast<CListUI*>(found->GetInterface(L"List")) : nullptr;
    for (int i = 0; i < jsonx::Size(macros); ++i) {
        Json::Value* entry = jsonx::Find(macros, i);
        const CDuiString name = Utf8ToDuiString(jsonx::ToText(jsonx::Find(entry, "MacroName")));
        m_macroNames.push_back(name);
        if (list == nullptr)
            continue;
        auto* row = new CListTextElementUI();
        row->SetFixedHeight(24);
        list->Add(row);
        row->SetText(0, name);
        row->SetUserData(Utf8ToDuiString(jsonx::ToText(jsonx::Find(entry, "Guid"))));
    }
}
