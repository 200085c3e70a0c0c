/*
 * Holds one process-wide set of name tables, filled from XML through dui::LoadSkinXml and read by
 * id. A mutex guards the tables, and styles and defaults are passed on to CPaintManagerUI. Each
 * replacement of the texts raises a version number, by which holders of looked-up texts notice the
 * change. Loading a language repaints nothing: ReloadText has to follow it.
 */
#include "platform/dui/ResourceManager.h"

#include <pugixml.hpp>

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/SkinFile.h"

CResourceManager* CResourceManager::GetInstance() {
    static CResourceManager instance;
    return &instance;
}

void CResourceManager::Release() {
    {
        std::lock_guard lock(m_mutex);
        m_xmlPaths.clear();
        m_imagePaths.clear();
        m_texts.clear();
        m_sLanguage.Empty();
        m_pQuerypInterface = nullptr;
        ++m_uTextsVersion;
    }
    // The shared styles live in CPaintManagerUI, not in these tables, so they are dropped
    // separately, once the lock is released.
    CPaintManagerUI::RemoveAllSharedStyles();
}

bool CResourceManager::LoadResource(LPCTSTR pstrXml, LPCTSTR) {
    pugi::xml_document doc;
    if (!dui::LoadSkinXml(doc, pstrXml)) return false;
    // The file is parsed before the lock is taken, so lookups do not wait for the disk. Entries
    // are added to those already there, and a repeated name takes the later value.
    std::lock_guard lock(m_mutex);
    for (const pugi::xml_node& node : doc.document_element().children()) {
        const CDuiString tag = dui::Wide(node.name());
        const CDuiString name = dui::Wide(node.attribute("name").value());
        const CDuiString value = dui::Wide(node.attribute("value").value());
        if (name.IsEmpty()) continue;
        if (tag.CompareNoCase(L"Xml") == 0) {
            m_xmlPaths[name] = value;
        } else if (tag.CompareNoCase(L"Image") == 0) {
            m_imagePaths[name] = value;
        } else if (tag.CompareNoCase(L"Style") == 0) {
            CPaintManagerUI::AddSharedStyle(name, value);
        } else if (tag.CompareNoCase(L"Default") == 0) {
            CPaintManagerUI::AddSharedDefaultAttributeList(name, value);
        }
    }
    return true;
}

LPCTSTR CResourceManager::GetXmlPath(LPCTSTR lpstrId) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_xmlPaths.find(CDuiString(lpstrId));
    // The characters belong to the table's entry, so the pointer must not be kept past Release or
    // a load that replaces the entry.
    return it == m_xmlPaths.end() ? nullptr : it->second.GetData();
}

CDuiString CResourceManager::GetImagePath(LPCTSTR lpstrId) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_imagePaths.find(CDuiString(lpstrId));
    return it == m_imagePaths.end() ? CDuiString(lpstrId) : it->second;
}

bool CResourceManager::LoadLanguage(LPCTSTR pstrXml, LPCTSTR) {
    pugi::xml_document doc;
    const bool loaded = dui::LoadSkinXml(doc, pstrXml);
    // The new table is built aside and moved in under the lock, so a reader sees the old language
    // or the new one, not a mixture.
    TextTable texts;
    if (loaded) {
        for (const pugi::xml_node& node : doc.document_element().children("Text")) {
            const CDuiString id = dui::Wide(node.attribute("id").value());
            if (!id.IsEmpty()) texts[id] = dui::Wide(node.attribute("value").value());
        }
    }
    std::lock_guard lock(m_mutex);
    m_texts = std::move(texts);
    // Raised after a failed load too, because the texts have then been emptied and kept ones no
    // longer hold.
    ++m_uTextsVersion;
    return loaded;
}

CDuiString CResourceManager::GetText(LPCTSTR lpstrId, LPCTSTR lpstrType, bool* pbTable) const {
    if (pbTable) *pbTable = false;
    if (!lpstrId || !*lpstrId) return {};
    IQueryControlText* query = nullptr;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_texts.find(std::wstring_view(lpstrId));
        if (it != m_texts.end()) {
            if (pbTable) *pbTable = true;
            return it->second;
        }
        // Only the pointer is read under the lock. The call comes after it is released, so the
        // interface may call GetText itself without deadlock.
        query = m_pQuerypInterface;
    }
    if (query) {
        if (LPCTSTR text = query->QueryControlText(lpstrId, lpstrType)) return text;
    }
    return lpstrId;
}

void CResourceManager::ReloadText() {
    for (CPaintManagerUI* manager : CPaintManagerUI::GetPaintManagers()) {
        manager->NeedUpdate();
        manager->Invalidate();
    }
}
