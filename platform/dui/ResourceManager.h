#pragma once
// The skin's resource index (res.xml: layout files, images, shared styles) and the language texts.
#include <atomic>
#include <map>
#include <mutex>
#include <string_view>

#include "platform/dui/DuiString.h"
#include "platform/dui/UIInterfaces.h"

class CResourceManager {
public:
    static CResourceManager* GetInstance();
    // Forgets the resource index and the language.
    void Release();

    // Reads the resource index from a file under the skin folder ("res.xml"). Entries:
    // <Xml name value/>, <Image name value/>, <Style name value/>, <Default name value/>.
    bool LoadResource(LPCTSTR pstrXml, LPCTSTR pstrType = nullptr);
    // The file a layout resource name stands for, or null when the name is not an entry.
    LPCTSTR GetXmlPath(LPCTSTR lpstrId) const;
    // The file of an image entry, or the name itself.
    CDuiString GetImagePath(LPCTSTR lpstrId) const;

    // Languages. A language file lies under the skin folder and holds one <Text id value/> per
    // text id (UTF-8). Loading replaces the texts in force; a file that cannot be read leaves none.
    void SetLanguage(LPCTSTR pstrLanguage) { m_sLanguage = pstrLanguage; }
    CDuiString GetLanguage() const { return m_sLanguage; }
    bool LoadLanguage(LPCTSTR pstrXml, LPCTSTR pstrType = nullptr);
    // The text of an id in the language in force; then the query interface's; else the id itself.
    // pbTable, when given, says whether it is the language's, which stands until GetTextsVersion
    // changes (the query interface's may change at any time).
    CDuiString GetText(LPCTSTR lpstrId, LPCTSTR lpstrType = nullptr, bool* pbTable = nullptr) const;
    // Makes every window show its texts in the language now in force.
    void ReloadText();
    void SetTextQueryInterface(IQueryControlText* pInterface) { m_pQuerypInterface = pInterface; }
    // Changes whenever the language's texts change, so one looked up may be kept until it does.
    unsigned GetTextsVersion() const { return m_uTextsVersion.load(); }

private:
    CResourceManager() = default;

    // Orders texts by their characters, so that an id is looked up without making a string of it.
    struct TextOrder {
        using is_transparent = void;
        static std::wstring_view View(const CDuiString& text) { return text.str(); }
        static std::wstring_view View(std::wstring_view text) { return text; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const { return View(a) < View(b); }
    };
    using TextTable = std::map<CDuiString, CDuiString, TextOrder>;

    mutable std::mutex m_mutex;
    std::map<CDuiString, CDuiString> m_xmlPaths;
    std::map<CDuiString, CDuiString> m_imagePaths;
    TextTable m_texts;
    CDuiString m_sLanguage;
    IQueryControlText* m_pQuerypInterface = nullptr;
    std::atomic<unsigned> m_uTextsVersion{1};
};
