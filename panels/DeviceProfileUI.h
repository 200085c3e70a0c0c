#pragma once
// The profile bar of a device page: the device's profile list ("ProfileList.ini" and one
// profile file per entry) shown in a combo box, and the page's row of function tabs.
#include <json/value.h>

#include "platform/dui/HorizontalLayoutUI.h"
#include "profile/JsonFile.h"

class CComboUI;

class CDeviceProfileUI : public CHorizontalLayoutUI {
public:
    static CControlUI* CreateControl();
    ~CDeviceProfileUI() override;

    void SetDeviceKind(int kind) { m_nKind = kind; }
    // The folder ends with '/'.
    void SetPaths(const CDuiString& dataFolder, const CDuiString& defaultProfilePath);
    void SetOwnerWindow(HWND window) { m_hOwner = window; }
    void LoadProfileList();
    void SelectProfile(int row, bool raiseEvent);
    int GetSelectedIndex();
    const CDuiString& GetSelectedProfileUUID() const { return m_sSelectedUUID; }
    // Selects function tab n (1-8) without an event and clears the other seven.
    void SelectFunctionTab(int number);
    // The selected profile's file back to the default template, keeping its name and id.
    void ResetProfile();

private:
    CComboUI* Combo();
    CControlUI* Find(const wchar_t* name);
    CDuiString ListPath() const { return m_sDataFolder + L"ProfileList.ini"; }
    // The file of a list entry; empty when the entry holds no id of the time-stamp form.
    CDuiString ProfileFile(Json::Value* entry) const;
    void HideTabsForKind();

    HWND m_hOwner = nullptr;
    int m_nKind = 0;
    CDuiString m_sDataFolder;
    CDuiString m_sDefaultProfilePath;
    CDuiString m_sSelectedUUID;
    Json::Value m_list;
    CComboUI* m_pCombo = nullptr;
};
