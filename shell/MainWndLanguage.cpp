// The language in force: the row of the language list, kept in the registry, applied through the
// resource manager with the font table, and announced to the open secondary windows.
#include <json/value.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "devicelink/WindowMessages.h"
#include "platform/dui/ControlUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/Registry.h"
#include "platform/win/Window.h"
#include "profile/JsonAccess.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"
#include "shell/MainWnd.h"
#include "shell/ProgramNames.h"

namespace {

constexpr DWORD kDefaultLanguageId = 520;
constexpr DWORD kChineseLanguageId = 2052;
constexpr const wchar_t* kLanguageValue = L"LANGUAGE";
// Every language is drawn with one face; the first row of the font table stands in for it.
constexpr const wchar_t* kUiFace = L"微软雅黑";
// The keyboard picture's legends are printed in a narrow keycap face at the small size, so that
// "Home", "Pause" or "PgUp" fit a one-unit key whole; characters it lacks come from the UI face.
constexpr const wchar_t* kLegendFace = L"Nimbus Sans Narrow";
constexpr int kLegendFontId = 12;
constexpr int kLegendFontSize = 11;

struct UiFont {
    int id;
    int size;
    bool underline;
    bool bold;
};
constexpr UiFont kUiFonts[] = {{1, 14, true, false},  {2, 18, false, false}, {3, 30, false, false},
                               {4, 16, false, false}, {5, 20, false, false}, {6, 22, false, false},
                               {7, 14, false, false}, {8, 12, false, false}, {9, 11, false, false},
                               {10, 10, false, false}, {11, 28, false, false}, {50, 18, false, true}};

CDuiString ProductKey() { return CDuiString(L"SOFTWARE\\") + kProductName; }

CDuiString LanguageListPath() { return CPaintManagerUI::GetInstancePath() + L"DefaultData/Language.config"; }

// What an installer would have stored: the language of the locale's messages (the first of LC_ALL,
// LC_MESSAGES and LANG that is set), Chinese for a zh locale, else the default.
DWORD LocaleLanguageId()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0')
            continue;
        const std::string locale = value;
        const bool chinese = locale.rfind("zh", 0) == 0 && (locale.size() == 2 || std::strchr("_.@", locale[2]) != nullptr);
        return chinese ? kChineseLanguageId : kDefaultLanguageId;
    }
    return kDefaultLanguageId;
}

// The rows of the language list; null when the file is missing, invalid or has no list.
Json::Value* LanguageRows(Json::Value& document)
{
    Json::Value* rows = jsonx::Find(&document, "Language");
    return rows != nullptr && rows->isArray() ? rows : nullptr;
}

}  // namespace

int CMainWnd::ReadLanguageIndex() const
{
    // Nothing stored yet (no key, or no value in it): the locale's language. A stored value wins,
    // and one that is not an id stands for the default.
    DWORD id = LocaleLanguageId();
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, ProductKey().GetData(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD stored = 0;
        DWORD type = 0;
        DWORD size = sizeof(stored);
        const LSTATUS status =
            RegQueryValueEx(key, kLanguageValue, nullptr, &type, reinterpret_cast<LPBYTE>(&stored), &size);
        if (status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(stored))
            id = stored;
        else if (status != ERROR_FILE_NOT_FOUND)
            id = kDefaultLanguageId;
        RegCloseKey(key);
    }
    Json::Value document = CJsonFile::ReadJson(LanguageListPath());
    Json::Value* rows = LanguageRows(document);
    for (int i = 0; i < jsonx::Size(rows); ++i)
        if (jsonx::ToInt(jsonx::Find(jsonx::Find(rows, i), "Language_ID")) == static_cast<int>(id))
            return i;
    return 0;
}

void CMainWnd::WriteLanguageId(int id) const
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, ProductKey().GetData(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        return;
    const DWORD value = static_cast<DWORD>(id);
    RegSetValueEx(key, kLanguageValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

void CMainWnd::ApplyLanguage(int index)
{
    if (index == languageIndex_)
        return;
    // Without a readable list, or for a row it lacks, the language in force stays and nothing is saved.
    Json::Value document = CJsonFile::ReadJson(LanguageListPath());
    Json::Value* row = jsonx::Find(LanguageRows(document), index);
    if (row == nullptr || !row->isObject())
        return;
    SetUIFont(kUiFace);
    languageIndex_ = index;
    CResourceManager* resources = CResourceManager::GetInstance();
    resources->SetLanguage(Utf8ToDuiString(jsonx::ToText(jsonx::Find(row, "Language_name"))).GetData());
    resources->LoadLanguage(Utf8ToDuiString(jsonx::ToText(jsonx::Find(row, "Language_file"))).GetData());
    resources->ReloadText();
    WriteLanguageId(jsonx::ToInt(jsonx::Find(row, "Language_ID")));
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    for (HWND popup : {GetSettingsWindow(), GetAboutWindow(), GetColorWindow()})
        if (popup != nullptr)
            ::SendMessage(popup, WM_LANGUAGE_CHANGED, 0, 0);
    if (CControlUI* root = m_pm.GetRoot(); root != nullptr)
        root->NeedUpdate();
    m_pm.NeedUpdate();
}

void CMainWnd::SetUIFont(LPCTSTR face)
{
    m_pm.RemoveAllFonts(true);
    m_pm.RemoveAllFonts(false);
    m_pm.AddFont(0, face, 15, false, false, false, true);
    m_pm.SetDefaultFont(face, 12, false, false, false, true);
    for (const UiFont& font : kUiFonts)
        m_pm.AddFont(font.id, face, font.size, font.bold, font.underline, false, true);
    m_pm.AddFont(kLegendFontId, kLegendFace, kLegendFontSize, false, false, false, true);
}
