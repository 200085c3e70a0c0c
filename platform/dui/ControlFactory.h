#pragma once
// Creates controls by class name: the toolkit's own ("CButtonUI") and the program's registrations.
#include <map>
#include <mutex>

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

    mutable std::mutex m_mutex;
    std::map<CDuiString, CreateClass> m_controls;   // keys in lower case
};
