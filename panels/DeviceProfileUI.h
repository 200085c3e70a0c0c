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
    CDuiString GetNameEditText();
    // The selected row's name; empty with none selected.
    CDuiString GetSelectedProfileName();
    void SetNameEditText(const CDuiString& text);
    // The name edit back to the selected row's name.
    void SyncNameEdit();
    // The further commands in the name commands' place, their button pressed in while they show.
    void ShowProfileMenu(bool show);
    bool IsProfileMenuVisible();
    // Reads the list afresh; GetProfileFilePath then names the files of that reading (empty for
    // an entry without an id of the time-stamp form).
    int GetProfileCount();
    CDuiString GetProfileFilePath(int index);
    // Selects function tab n (1-8) without an event and clears the other seven.
    void SelectFunctionTab(int number);

    // The list edits. At kMaxProfiles rows add, copy and import tell the limit and do nothing.
    static constexpr int kMaxProfiles = 50;
    // A new profile "profileN" (the smallest free N) from the default template; the list names
    // it as selected, the combo keeps its row. False when the limit stopped it.
    bool AddProfile();
    // The selected profile's document under its name followed by "_copy" (then "_copy2", ...),
    // shortened until the name passes RefusedName as a rename must.
    void CopyProfile();
    // A profile document from outside, named after its file; nothing when ReadImportDocument
    // refuses it.
    void ImportProfile(const CDuiString& path);
    void ExportProfile(const CDuiString& destination);
    // Removes the selected profile and its file and selects the row before it (the first when it
    // was the first). Nothing with one row left. True when a profile went.
    bool DeleteProfile();
    // 1 renamed, 2 blank, 0 refused (another row has the name, or none is selected).
    int RenameProfile(const CDuiString& text);
    // The selected profile's file back to the default template, keeping its name and id.
    void ResetProfile();

    // A profile document read from outside, or null when it is too big, not JSON, or not an
    // object holding "profilename", "profileUUID" and a "Device" array.
    static Json::Value ReadImportDocument(const CDuiString& path);
    // The one rule for profile names, of a rename as of a copy: the text id that refuses the name,
    // or nullptr when it may be used. Not empty, at most kMaxNameBytes in the double-byte code
    // page the device's tools count in, and none of the characters file names refuse.
    static const wchar_t* RefusedName(const CDuiString& name);
    static constexpr std::size_t kMaxNameBytes = 16;
    // Whether such a document is a profile of this bar's device kind: its first device holds every
    // member the kind's default profile has, as a profile of another kind does not.
    bool IsProfileOfThisKind(const Json::Value& document) const;
    static constexpr long kMaxImportBytes = 1 << 20;

private:
    CComboUI* Combo();
    CControlUI* Find(const wchar_t* name);
    CDuiString ListPath() const { return m_sDataFolder + L"ProfileList.ini"; }
    // The file of a list entry; empty when the entry holds no id of the time-stamp form.
    CDuiString ProfileFile(Json::Value* entry) const;
    void HideTabsForKind();
    // An unreadable list is kept beside it before the one-profile list replaces it.
    void KeepUnreadableList() const;
    void AppendRow(const CDuiString& name);
    // True when a row other than except has the name, compared without regard to case.
    bool HasRowNamed(const CDuiString& name, int except = -1);
    // True (and the limit told) when the list is full.
    bool TellLimit();
    // Whether the typed name fits; the first character refused since one fitted says why.
    bool NameFits(const CDuiString& typed);
    // The notice over the owner, at the window's scale.
    void TellNotice(const wchar_t* textId);
    // An id of the time-stamp form that neither the list nor the data folder holds yet.
    std::string NewProfileId();
    // Appends a row and its list entry, and writes document as its file under the new name and
    // id; the entry becomes the list's selection when selectIt is set.
    void AppendProfile(const CDuiString& name, Json::Value document, bool selectIt);
    // The list entry of the selected row, read afresh; null without one.
    Json::Value* SelectedEntry();

    HWND m_hOwner = nullptr;
    bool m_bNameLimitTold = false;
    int m_nKind = 0;
    CDuiString m_sDataFolder;
    CDuiString m_sDefaultProfilePath;
    CDuiString m_sSelectedUUID;
    Json::Value m_list;
    Json::Value m_countList;
    CComboUI* m_pCombo = nullptr;
};
