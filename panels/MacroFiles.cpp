// The macro files: the selected macro's actions loaded from and saved to its ".mac" file, and
// macro files imported from and exported to anywhere. A file from outside is checked whole
// before anything of it is stored; every write replaces its target through a temporary file.
#include <algorithm>
#include <cstdio>

#include "panels/MacroActionRow.h"
#include "panels/MacroControlUI.h"
#include "panels/ShootGunFile.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/ListContainerElementUI.h"
#include "platform/dui/ListTextElementUI.h"
#include "platform/dui/ListUI.h"
#include "platform/win/AtomicFile.h"
#include "profile/JsonAccess.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"

namespace {

constexpr int kMacroFileVersion = 64;

bool IsMacroEvent(const Json::Value& event) {
    if (!shootfile::IsWellFormedEvent(event))
        return false;
    const int button = event["Button"].asInt();
    return button >= 0 && button <= 255;
}

// The document of a macro file's text, or null when it is none: an object whose "Events", when
// present, is a list of well-formed events.
Json::Value ParseMacroDocument(const std::string& text) {
    Json::Value document = CJsonFile::ParseJson(text);
    if (!document.isObject())
        return Json::Value();
    if (document.isMember("Events")) {
        const Json::Value& events = document["Events"];
        if (!events.isArray() || !std::all_of(events.begin(), events.end(), IsMacroEvent))
            return Json::Value();
    }
    return document;
}

// A macro file's document as the editor writes it, before its events: the row's name and Guid.
Json::Value MacroDocument(CControlUI* nameRow) {
    auto* text = static_cast<CListTextElementUI*>(nameRow->GetInterface(L"ListTextElement"));
    Json::Value document(Json::objectValue);
    document["MacroName"] = WideToUtf8(text != nullptr ? text->GetText(0).GetData() : L"");
    document["Guid"] = WideToUtf8(nameRow->GetUserData().GetData());
    return document;
}

}  // namespace

int CMacroControlUI::LoadMacroFile(const CDuiString& path) {
    CListUI* list = ActionList();
    if (list == nullptr)
        return 1;
    list->RemoveAll();
    if (path.IsEmpty())
        return 1;
    const Json::Value document = CJsonFile::ReadJson(path);
    if (!document.isObject() || !document["Events"].isArray())
        return 1;
    for (const Json::Value& event : document["Events"]) {
        CListContainerElementUI* row = macrorow::CreateRow(m_pManager, true);
        list->Add(row);
        macrorow::ShowEvent(row, event);
        row->SetUserData(macrorow::EventText(event));
    }
    return 1;
}

void CMacroControlUI::OnSaveMacro() { SaveSelectedMacro(); }

void CMacroControlUI::SaveSelectedMacro() {
    if (const CDuiString path = SelectedMacroPath(); !path.IsEmpty())
        WriteMacroFile(path);
}

void CMacroControlUI::WriteMacroFile(const CDuiString& path) {
    CListUI* names = NameList();
    const int selected = names != nullptr ? names->GetCurSel() : -1;
    CListUI* list = ActionList();
    if (selected == -1 || list == nullptr || path.IsEmpty())
        return;
    CControlUI* nameRow = names->GetItemAt(selected);
    if (nameRow->GetUserData().IsEmpty())
        return;
    Json::Value document = MacroDocument(nameRow);
    if (list->GetCount() > kMaxActions) {
        while (list->GetCount() > kMaxActions)
            list->RemoveAt(kMaxActions);
        ShowNotice(L"message_text_17");
    }
    for (int j = 0; j < list->GetCount(); ++j) {
        CControlUI* row = list->GetItemAt(j);
        CEditUI* delayEdit = macrorow::DelayEdit(row);
        CDuiString delay = delayEdit != nullptr ? delayEdit->GetText() : CDuiString();
        if (delay.IsEmpty())
            delay = L"10";
        delay = macrorow::Decimal(std::max(LeadingDecimal(delay.str()), macrorow::kShortestDelay));
        if (delayEdit != nullptr)
            delayEdit->SetText(delay);
        if (row->GetUserData().IsEmpty())
            break;
        Json::Value event = macrorow::ParseEvent(row->GetUserData());
        event["Delay"] = WideToUtf8(delay.GetData());
        // A row of a damaged file whose event the import would refuse is not written back, so that
        // the file stays one that exports and imports.
        if (IsMacroEvent(event))
            document["Events"].append(event);
        row->SetUserData(macrorow::EventText(event));
    }
    document["Version"] = kMacroFileVersion;
    CJsonFile::WriteJson(path, document);
}

void CMacroControlUI::ReloadSelectedMacro() { OnMacroSelected(); }

void CMacroControlUI::LimitImportedMacro(Json::Value& document) {
    // Looked up without inserting: a file without "Events" stays one, not one whose "Events" is null.
    if (jsonx::Size(jsonx::Get(&document, "Events")) <= kMaxActions)
        return;
    Json::Value& events = document["Events"];
    ShowNotice(L"message_text_33");
    Json::Value kept(Json::arrayValue);
    for (int i = 0; i < kMaxActions; ++i)
        kept.append(events[i]);
    events = kept;
}

CDuiString CMacroControlUI::ImportMacro(const CDuiString& sourcePath) {
    CListUI* list = NameList();
    if (sourcePath.IsEmpty() || list == nullptr || m_sMacroFolder.IsEmpty())
        return CDuiString();
    if (list->GetCount() >= kMaxMacros) {
        ShowNotice(L"message_text_30");
        return CDuiString();
    }
    Json::Value document = ParseMacroDocument(CJsonFile::readjsonFile(sourcePath));
    if (document.isNull()) {
        ShowNotice(L"message_text_32");
        return CDuiString();
    }
    LimitImportedMacro(document);
    const std::string guid = NewGuid();
    const CDuiString stored = MacroFilePath(Utf8ToDuiString(guid));
    m_sImportPath = sourcePath;
    CDuiString name;
    if (CJsonFile::WriteJson(stored, document) == 0) {
        name = AddImportedMacro(guid);
        if (name.IsEmpty())
            win::RemoveFile(WideToUtf8(stored.GetData()));
    }
    if (name.IsEmpty()) {
        ShowNotice(L"message_text_32");
        return CDuiString();
    }
    OnMacroSelected();
    return name;
}

void CMacroControlUI::ExportMacro(const CDuiString& destinationPath) {
    CListUI* list = NameList();
    const int selected = list != nullptr ? list->GetCurSel() : -1;
    if (destinationPath.IsEmpty() || selected == -1)
        return;
    const CDuiString source = SelectedMacroPath();
    const std::string bytes = source.IsEmpty() ? std::string() : CJsonFile::readjsonFile(source);
    if (!ParseMacroDocument(bytes).isNull()) {
        win::WriteFileAtomically(WideToUtf8(destinationPath.GetData()), bytes);
        return;
    }
    // A macro never saved has no file yet: it goes out as the document of a macro without actions.
    Json::Value document = MacroDocument(list->GetItemAt(selected));
    document["Version"] = kMacroFileVersion;
    CJsonFile::WriteJson(destinationPath, document);
}
