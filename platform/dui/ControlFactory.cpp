/*
 * Turns a name into a new control by way of a table from lower-case names to creator functions.
 * The table is filled with the toolkit's own classes when the single instance is first asked for,
 * and RegistControl can add to it or replace entries at any time. RegistControl and CreateControl
 * both pass names through MakeKey, so case does not matter, and both hold the one mutex, which
 * guards the table and the key buffer.
 */
#include "platform/dui/ControlFactory.h"

#include <cwctype>

#include "platform/dui/ButtonUI.h"
#include "platform/dui/ColorPaletteUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/HorizontalLayoutUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/ListContainerElementUI.h"
#include "platform/dui/ListExUI.h"
#include "platform/dui/ListLabelElementUI.h"
#include "platform/dui/ListTextElementUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/MenuElementUI.h"
#include "platform/dui/MenuUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/ProgressUI.h"
#include "platform/dui/RichEditUI.h"
#include "platform/dui/SliderUI.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/dui/VerticalLayoutUI.h"

namespace {

// Gives each class a plain function of the CreateClass type. The factory keeps no pointer to the
// new object, so the receiver must own it.
template <class T>
CControlUI* Make() {
    return new T;
}

// Registrations are keyed in lower case.
void MakeKey(std::wstring& name) {
    // Changes letters one for one, so the length stays as it was; CreateControl relies on this
    // when it cuts the tag out of its key.
    for (wchar_t& ch : name) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
}

}  // namespace

CControlFactory* CControlFactory::GetInstance() {
    static CControlFactory factory;
    return &factory;
}

// Goes through the public RegistControl, so these names get the same lower-case keys as the
// program's.
CControlFactory::CControlFactory() {
    RegistControl(L"CControlUI", &Make<CControlUI>);
    RegistControl(L"CContainerUI", &Make<CContainerUI>);
    RegistControl(L"CVerticalLayoutUI", &Make<CVerticalLayoutUI>);
    RegistControl(L"CHorizontalLayoutUI", &Make<CHorizontalLayoutUI>);
    RegistControl(L"CTabLayoutUI", &Make<CTabLayoutUI>);
    RegistControl(L"CLabelUI", &Make<CLabelUI>);
    // A second name for the label class, so the tag "Text" also creates a CLabelUI.
    RegistControl(L"CTextUI", &Make<CLabelUI>);
    RegistControl(L"CButtonUI", &Make<CButtonUI>);
    RegistControl(L"COptionUI", &Make<COptionUI>);
    RegistControl(L"CEditUI", &Make<CEditUI>);
    RegistControl(L"CRichEditUI", &Make<CRichEditUI>);
    RegistControl(L"CProgressUI", &Make<CProgressUI>);
    RegistControl(L"CSliderUI", &Make<CSliderUI>);
    RegistControl(L"CComboUI", &Make<CComboUI>);
    RegistControl(L"CListUI", &Make<CListUI>);
    RegistControl(L"CListExUI", &Make<CListExUI>);
    RegistControl(L"CListElementUI", &Make<CListElementUI>);
    RegistControl(L"CListLabelElementUI", &Make<CListLabelElementUI>);
    RegistControl(L"CListTextElementUI", &Make<CListTextElementUI>);
    RegistControl(L"CListContainerElementUI", &Make<CListContainerElementUI>);
    RegistControl(L"CColorPaletteUI", &Make<CColorPaletteUI>);
    RegistControl(L"CMenuUI", &Make<CMenuUI>);
    RegistControl(L"CMenuElementUI", &Make<CMenuElementUI>);
}

// A null name or function is ignored and leaves an existing entry as it was.
void CControlFactory::RegistControl(LPCTSTR lpszControlName, CreateClass pFunc) {
    if (!lpszControlName || !pFunc) return;
    std::lock_guard lock(m_mutex);
    std::wstring key(lpszControlName);
    MakeKey(key);
    m_controls[std::move(key)] = pFunc;
}

// The creator runs with the mutex held, so a control's constructor must not call the factory.
CControlUI* CControlFactory::CreateControl(LPCTSTR strClassName) const {
    if (!strClassName || !*strClassName) return nullptr;
    const std::wstring_view tag(strClassName);
    std::lock_guard lock(m_mutex);
    // A skin tag is its class's name without "C" and "UI": one key holds both names, the tag
    // within. It is kept between calls, as a skin asks for each of its controls.
    m_key.assign(L"c").append(tag).append(L"ui");
    MakeKey(m_key);
    // The name as given is tried first, then the wrapped one. "Button" makes "cbuttonui": the view
    // of 6 characters from 1 is "button", which is not registered, so the whole key finds the
    // class. "CButtonUI" makes "ccbuttonuiui", whose 9 characters from 1 match at once.
    auto it = m_controls.find(std::wstring_view(m_key).substr(1, tag.size()));
    if (it == m_controls.end()) it = m_controls.find(std::wstring_view(m_key));
    return it == m_controls.end() ? nullptr : it->second();
}
