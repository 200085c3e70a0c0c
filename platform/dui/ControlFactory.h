#pragma once
// Creates controls by class name: the toolkit's own ("CButtonUI") and the program's registrations.
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/dui/DuiString.h"

class CControlUI;

using CreateClass = CControlUI* (*)();

class CControlFactory {
public:
    static CControlFactory* GetInstance();

    // A later registration under the same name replaces the earlier one.
    void RegistControl(LPCTSTR lpszControlName, CreateClass pFunc);
    // By the registered name, or by a skin tag: "Button" finds "CButtonUI". Null when unknown.
    CControlUI* CreateControl(LPCTSTR strClassName) const;

private:
    CControlFactory();

    // Found by a view of the name, as a skin's every control asks by its tag.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::wstring_view key) const { return std::hash<std::wstring_view>{}(key); }
    };

    mutable std::mutex m_mutex;
    std::unordered_map<std::wstring, CreateClass, KeyHash, std::equal_to<>> m_controls;   // keys in lower case
    mutable std::wstring m_key;   // the key a lookup is making
};
