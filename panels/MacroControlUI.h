#pragma once
// The macro editor of the keyboard and mouse pages: the device's named macros ("macro.config"
// and one ".mac" file per macro in the device's folder) and the selected macro's actions, edited
// by hand, recorded from the keyboard and mouse hooks, imported and exported. Sub-controls are
// looked up by name on every use.
#include <string>
#include <vector>

#include <json/value.h>

#include "platform/dui/HorizontalLayoutUI.h"
#include "platform/win/Types.h"

class CEditUI;
class CListUI;

class CMacroControlUI : public CHorizontalLayoutUI {
public:
    static constexpr int kMaxMacros = 50;
    static constexpr int kMaxActions = 250;
    static constexpr UINT kScrollTimer = 4101;
    // Delay modes of a recording.
    static constexpr int kDelayRecorded = 1;
    static constexpr int kDelayFixed = 2;
    static constexpr int kDelayNone = 3;

    static CControlUI* CreateControl();
    ~CMacroControlUI() override;
    // Enter on a row of the action list opens the row's delay for typing.
    void DoEvent(TEventUI& event) override;
    void OnScrollTimer(UINT_PTR id);

    // The folder ends with '/'.
    void SetMacroFolder(const CDuiString& folder) { m_sMacroFolder = folder; }
    const CDuiString& GetMacroFolder() const { return m_sMacroFolder; }
    void SetOwnerWindow(HWND window) { m_hOwner = window; }
    // Appends one row per "macro.config" entry to the macro list and its name to the name list.
    void LoadMacroList();
    std::vector<CDuiString> GetMacroNames() const { return m_macroNames; }

    // The macro list.
    void OnMacroSelected();
    int GetSelectedMacroIndex();
    // The selected row's name; empty with none selected.
    CDuiString GetSelectedMacroName();
    // The new macro's name; empty when refused.
    CDuiString AddMacro();
    // The list entry of an imported macro whose file is already stored under guid.
    CDuiString AddImportedMacro(const std::string& guid);
    // The new name, or (index -2, or the index of a clash) "message_text_34", "IsEmpty" or
    // "message_text_5"; index -1 without a selection.
    CDuiString RenameMacro(int& index);
    void ShowSelectedMacroName();
    // The deleted macro's index, or -1.
    int DeleteMacro();

    // Recording as far as the panel takes part: the delay rule, the reference time, the lock.
    void StartRecord(int delayMode);
    void StopRecord();
    int GetDelayMode() const { return m_nDelayMode; }
    int GetFixedDelay() const { return m_nFixedDelay; }

    // Macro files.
    int LoadMacroFile(const CDuiString& path);
    void OnSaveMacro();
    void SaveSelectedMacro();
    void WriteMacroFile(const CDuiString& path);
    void ReloadSelectedMacro();
    // The imported macro's name; empty when nothing was imported.
    CDuiString ImportMacro(const CDuiString& sourcePath);
    // Keeps the first 250 events of a parsed import, with a notice when there were more.
    void LimitImportedMacro(Json::Value& document);
    void ExportMacro(const CDuiString& destinationPath);

    // The action list.
    void MoveActionToTop();
    void MoveActionToBottom();
    void MoveActionUp();
    void MoveActionDown();
    void DeleteAction();
    void DeleteAllActions();

    // Recorders: wParam is the keyboard or mouse message, lParam the hook's event record.
    void RecordKeyboardEvent(WPARAM wParam, LPARAM lParam);
    void InsertKeyboardEventBefore(WPARAM wParam, LPARAM lParam);
    void InsertKeyboardEventAfter(WPARAM wParam, LPARAM lParam);
    void ReplaceKeyboardEvent(WPARAM wParam, LPARAM lParam);
    void RecordMouseEvent(WPARAM wParam, LPARAM lParam);
    void InsertMouseEventBefore(WPARAM wParam, LPARAM lParam);
    void InsertMouseEventAfter(WPARAM wParam, LPARAM lParam);
    void ReplaceMouseEvent(WPARAM wParam, LPARAM lParam);

    // Manual actions: message WM_LBUTTONDOWN ... WM_XBUTTONUP or WM_MOUSEMOVE; the variant picks
    // the X button (0 forward, 1 back) or the move (0 left, 1 right, 2 up, 3 down).
    void InsertMouseAction(UINT message, int variant);
    void InsertLeftDown();
    void InsertLeftUp();
    void InsertRightDown();
    void InsertRightUp();
    void InsertMiddleDown();
    void InsertMiddleUp();
    void InsertForwardDown();
    void InsertForwardUp();
    void InsertBackDown();
    void InsertBackUp();
    void InsertMouseMoveX(bool left);
    void InsertMouseMoveY(bool up);
    void EnableMacroEditing(bool enable);
    bool IsFixedDelayChecked();
    void ApplyFixedDelay();

private:
    // A recorded event before it becomes a row: "Action", "Button", "Type" and its name's text id.
    struct RecordedEvent {
        bool down = false;
        int button = 0;
        int type = 0;
        const wchar_t* name = nullptr;
        DWORD time = 0;   // when it happened, from the hook's record (GetTickCount's scale)
    };
    enum class Placement { Append, Before, After };

    CControlUI* Find(const wchar_t* name) const;
    // Focuses the selected action row's delay edit, all selected, when sender lies in the action
    // list; false otherwise.
    bool OpenSelectedDelay(CControlUI* sender);
    CListUI* NameList() const;
    CListUI* ActionList() const;
    void ShowNotice(const wchar_t* textId) const;
    // The folder's file of a Guid; empty unless the Guid has the time-stamp form.
    CDuiString MacroFilePath(const CDuiString& guid) const;
    CDuiString SelectedMacroPath();
    CDuiString ConfigPath() const { return m_sMacroFolder + L"macro.config"; }
    // The index document, and its write: an unreadable one is first kept beside it as ".bak".
    Json::Value ReadConfig() const;
    bool WriteConfig(const Json::Value& config) const;
    // A new Guid used by no file of the folder and no entry of the index.
    std::string NewGuid() const;
    // Adds the index entry, then the row, and selects it; false (nothing added) when the index
    // cannot be written.
    bool AddMacroEntry(const CDuiString& name, const std::string& guid);
    void EnableEditingArea(bool enable);
    // The empty action list says what is missing: a macro, the choice of one, or its actions.
    void ShowActionsEmptyText();

    // Moves action row from to position to, then shows row visible (below 0: the top; at or past
    // the end: the end).
    void MoveAction(CListUI& list, int from, int to, int visible);

    bool ReadKeyEvent(WPARAM wParam, LPARAM lParam, int memory, RecordedEvent& event);
    bool ReadMouseEvent(WPARAM wParam, LPARAM lParam, int memory, RecordedEvent& event);
    // The list step of the append and insert recorders.
    void PlaceRecordedEvent(const RecordedEvent& event, Placement placement, const wchar_t* nameStyle);
    void ReplaceSelectedEvent(const RecordedEvent& event, const wchar_t* nameStyle);
    // True (one empty row appended) when the list is full.
    bool AddOverflowRowWhenFull(CListUI& list);
    // A move distance edit's value, clamped to 0-255 and shown as clamped.
    int MoveDistance(const wchar_t* editName);

    HWND m_hOwner = nullptr;
    int m_nDelayMode = 10;
    int m_nRecordedBefore = 0;
    int m_nFixedDelay = 50;
    DWORD m_dwReferenceTime = 0;   // GetTickCount's scale, which the hooks' event times share
    CDuiString m_sMacroFolder;
    std::vector<CDuiString> m_macroNames;
    CDuiString m_sImportPath;
};
