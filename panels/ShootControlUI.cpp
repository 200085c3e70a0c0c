/*
 * Edits the mouse moves of each bullet of a gun, kept in one JSON file per gun. InitShootControls
 * has to run first: it finds the controls the other methods fill and read, and has the default
 * file copied for a gun without data. SelectGun and SelectBullet choose the current pair,
 * LoadBullet fills the fields from the file and SaveBullet writes them back, so the data lives in
 * the file and not in the class. Import, export and reset copy whole gun files; import and reset
 * then reload the fields.
 */
#include "panels/ShootControlUI.h"

#include <algorithm>

#include "panels/ShootGunFile.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/MsgBox.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/win/Utf8.h"
#include "profile/JsonAccess.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"

namespace {

// Each bullet owns six events: click down and up, the horizontal and vertical moves, and two
// moves of 0; the editor shows the two moves.
using shootfile::kEventsPerBullet;
// Offsets within a bullet's own events, counted from 0. LoadBullet reads at these places, so they
// must agree with the order in which SaveBullet stores.
constexpr int kHorizontalMove = 2;
constexpr int kVerticalMove = 3;
constexpr int kLeftButton = 1;
// Values of an event's "Type". Button presses and the two axes each have their own, and both the
// real move and the move of 0 on an axis use that axis's type.
constexpr int kClickType = 1;
constexpr int kHorizontalType = 4;
constexpr int kVerticalType = 5;

bool IsDown(Json::Value* move) {
    return CDuiString(win::Utf8ToWide(jsonx::ToText(jsonx::Find(move, "Action")))).CompareNoCase(L"down") == 0;
}

bool IsSelected(COptionUI* option) { return option != nullptr && option->IsSelected(); }

// The edit's number within what the mouse takes, shown back in the edit, so that the editor never
// shows another number than the one the mouse gets.
int ReadNumber(CEditUI* edit, int largest) {
    // A skin without this edit saves 0 for its number.
    if (edit == nullptr)
        return 0;
    // A number below 0 becomes 0 and one above the limit becomes the limit, so the value stored is
    // always within range.
    const int number = std::clamp(LeadingDecimal(edit->GetText().str()), 0, largest);
    if (const CDuiString shown(std::to_wstring(number)); edit->GetText() != shown)
        edit->SetText(shown);
    return number;
}

// "Button" has two meanings: the mouse button in a click event, and the distance in a move event.
void StoreEvent(Json::Value* events, int index, const char* action, int button, int delay, int type) {
    Json::Value* event = jsonx::Slot(events, index);
    jsonx::Store(jsonx::Slot(event, "Action"), action);
    jsonx::Store(jsonx::Slot(event, "Button"), button);
    jsonx::Store(jsonx::Slot(event, "Delay"), delay);
    jsonx::Store(jsonx::Slot(event, "Type"), type);
}

}  // namespace

CControlUI* CShootControlUI::CreateControl() { return new CShootControlUI(); }

CDuiString CShootControlUI::GunFileName(const CDuiString& folder, int gun) {
    CDuiString name;
    // The folder is joined without a separator, so it must end with one: "data/" and gun 2 give
    // "data/ShootData_2.Shoot".
    name.Format(L"%sShootData_%d.Shoot", folder.GetData(), gun);
    return name;
}

template <class T>
T* CShootControlUI::Find(const wchar_t* name, const wchar_t* interfaceName) {
    CControlUI* control = m_pManager != nullptr ? m_pManager->FindSubControlByName(this, name) : nullptr;
    // GetInterface gives an untyped pointer, so the interface name must be the one that belongs to
    // T; the compiler cannot check the pair.
    return control != nullptr ? static_cast<T*>(control->GetInterface(interfaceName)) : nullptr;
}

void CShootControlUI::InitShootControls() {
    for (int gun = 0; gun < kGunCount; ++gun) {
        CDuiString name;
        name.Format(L"shoot_gun_op_%d", gun);
        // An option the skin lacks stays null here, and SelectGun and SelectBullet skip it.
        m_pGunOptions[static_cast<std::size_t>(gun)] = Find<COptionUI>(name, L"Option");
    }
    for (int bullet = 0; bullet < kBulletCount; ++bullet) {
        CDuiString name;
        name.Format(L"bullet_op_%d", bullet);
        m_pBulletOptions[static_cast<std::size_t>(bullet)] = Find<COptionUI>(name, L"Option");
    }
    m_pGunImages = Find<CTabLayoutUI>(L"shoot_image_display_switch", L"TabLayout");
    m_pBulletIndex = Find<CLabelUI>(L"bullet_select_index", L"Label");
    m_pXDirection = Find<COptionUI>(L"bullet_x_check", L"Option");
    m_pYDirection = Find<COptionUI>(L"bullet_y_check", L"Option");
    m_pXDistance = Find<CEditUI>(L"bullet_x_eidt", L"Edit");
    m_pYDistance = Find<CEditUI>(L"bullet_y_eidt", L"Edit");
    m_pDelay = Find<CEditUI>(L"bullet_delay_eidt", L"Edit");
    // Comes after the lookups, because ResetShootData also refreshes the bullet fields through
    // SelectBullet. Both folders must be set by then. Only a file that reads as null is replaced
    // by the default; any other keeps its data and goes through PadGunFile.
    for (int gun = 0; gun < kGunCount; ++gun)
        if (CJsonFile::ReadJson(GunFileName(m_sShootDataDir, gun)).isNull())
            ResetShootData(gun);
        else
            shootfile::PadGunFile(GunFileName(m_sShootDataDir, gun));
}

// Changes the gun and its picture but not the bullet fields, which show the former gun until
// SelectBullet or LoadCurrentBullet runs. A save in between would write those old values into the
// new gun's file.
void CShootControlUI::SelectGun(int gun) {
    for (COptionUI* option : m_pGunOptions)
        if (option != nullptr)
            option->Selected(false, false);
    // A gun outside the range is moved to the nearest end, so the index below is valid: -1 selects
    // gun 0.
    m_nCurrentGun = std::clamp(gun, 0, kGunCount - 1);
    if (COptionUI* option = m_pGunOptions[static_cast<std::size_t>(m_nCurrentGun)])
        option->Selected(true, false);
    if (m_pGunImages != nullptr)
        m_pGunImages->SelectItem(m_nCurrentGun, false);
}

// Nothing is saved here: loading the new bullet overwrites the fields, so edits worth keeping need
// SaveCurrentBullet first.
void CShootControlUI::SelectBullet(int bullet) {
    for (COptionUI* option : m_pBulletOptions)
        if (option != nullptr)
            option->Selected(false, false);
    m_nCurrentBullet = std::clamp(bullet, 0, kBulletCount - 1);
    if (COptionUI* option = m_pBulletOptions[static_cast<std::size_t>(m_nCurrentBullet)])
        option->Selected(true, false);
    if (m_pBulletIndex != nullptr) {
        CDuiString number;
        // Bullets count from 0 inside and from 1 on screen: bullet 0 shows as 1.
        number.Format(L"%d", m_nCurrentBullet + 1);
        m_pBulletIndex->SetText(number);
    }
    LoadCurrentBullet();
}

void CShootControlUI::LoadCurrentBullet() { LoadBullet(m_nCurrentGun, m_nCurrentBullet); }

void CShootControlUI::LoadBullet(int gun, int bullet) {
    if (gun < 0 || gun >= kGunCount || bullet < 0 || bullet >= kBulletCount)
        return;
    Json::Value document = CJsonFile::ReadJson(GunFileName(m_sShootDataDir, gun));
    Json::Value* events = jsonx::Find(&document, "Events");
    // With six events a bullet, bullet 3 starts at event 18, so its horizontal move is event 20
    // and its vertical move event 21.
    Json::Value* horizontal = jsonx::Find(events, kEventsPerBullet * bullet + kHorizontalMove);
    Json::Value* vertical = jsonx::Find(events, kEventsPerBullet * bullet + kVerticalMove);
    // In a move event "down" means left or up, and anything else shows as right or down.
    ShowDirection(m_pXDirection, IsDown(horizontal), L"mouse_move_to_left_text", L"mouse_move_to_right_text");
    ShowDirection(m_pYDirection, IsDown(vertical), L"mouse_move_to_up_text", L"mouse_move_to_down_text");
    ShowNumber(m_pXDistance, jsonx::ToInt(jsonx::Find(horizontal, "Button")));
    ShowNumber(m_pYDistance, jsonx::ToInt(jsonx::Find(vertical, "Button")));
    // The delay of a gun event may be decimal text, which the mouse plays as its number; a broken
    // event shows zeros, as the next save replaces it.
    const bool readable = vertical != nullptr && shootfile::IsWellFormedEvent(*vertical);
    // One delay is shown per bullet, and it is the one kept in the vertical move; the other
    // events' delays are fixed when saving.
    ShowNumber(m_pDelay, readable ? LeadingDecimal(win::Utf8ToWide(jsonx::ToText(jsonx::Find(vertical, "Delay")))) : 0);
}

void CShootControlUI::SaveCurrentBullet() { SaveBullet(m_nCurrentGun, m_nCurrentBullet); }

void CShootControlUI::SaveBullet(int gun, int bullet) {
    if (gun < 0 || gun >= kGunCount || bullet < 0 || bullet >= kBulletCount)
        return;
    const CDuiString path = GunFileName(m_sShootDataDir, gun);
    // The whole document is read, changed and written back, so that the gun's other bullets are
    // kept.
    Json::Value document = CJsonFile::ReadJson(path);
    // A ticked option stands for left or up; this is the reverse of what LoadBullet shows.
    const char* horizontal = IsSelected(m_pXDirection) ? "down" : "up";
    const char* vertical = IsSelected(m_pYDirection) ? "down" : "up";
    Json::Value* events = jsonx::Slot(&document, "Events");
    const int first = kEventsPerBullet * bullet;
    // No gap and no event the reader refuses: the file stays one the import, the export and the
    // mouse read as the editor shows it.
    shootfile::RepairEvents(*events, first);
    // Stored after the repair, which needs to see the list before this bullet's six events are
    // written over it.
    StoreEvent(events, first, "down", kLeftButton, 10, kClickType);
    StoreEvent(events, first + 1, "up", kLeftButton, 0, kClickType);
    // The horizontal move has a fixed delay of 5; the delay the user enters goes into the vertical
    // move that follows.
    StoreEvent(events, first + 2, horizontal, ReadNumber(m_pXDistance, shootfile::kLargestDistance), 5,
               kHorizontalType);
    StoreEvent(events, first + 3, vertical, ReadNumber(m_pYDistance, shootfile::kLargestDistance),
               ReadNumber(m_pDelay, shootfile::kLongestDelay), kVerticalType);
    // The closing moves repeat the directions chosen above, with a distance and a delay of 0.
    StoreEvent(events, first + 4, horizontal, 0, 0, kHorizontalType);
    StoreEvent(events, first + 5, vertical, 0, 0, kVerticalType);
    CJsonFile::WriteJson(path, document);
}

// Sets the caption from the option's present state, so it has to run after the tick has changed.
// The text names must stay the same as those LoadBullet passes to ShowDirection.
void CShootControlUI::UpdateXDirectionText() {
    if (m_pXDirection != nullptr)
        m_pXDirection->SetText(m_pXDirection->IsSelected() ? L"mouse_move_to_left_text" : L"mouse_move_to_right_text");
}

void CShootControlUI::UpdateYDirectionText() {
    if (m_pYDirection != nullptr)
        m_pYDirection->SetText(m_pYDirection->IsSelected() ? L"mouse_move_to_up_text" : L"mouse_move_to_down_text");
}

bool CShootControlUI::ImportShootData(const CDuiString& path) {
    // An empty path returns false without a message, unlike a copy that fails.
    if (path.IsEmpty())
        return false;
    if (!shootfile::CopyGunFile(path, CurrentGunFile())) {
        ReportFailure(L"shoot_import_failed_text");
        return false;
    }
    // Selecting the same bullet again reloads the fields, which still show the data from before
    // the import.
    SelectBullet(m_nCurrentBullet);
    return true;
}

bool CShootControlUI::ExportShootData(const CDuiString& path) {
    if (path.IsEmpty())
        return false;
    if (!shootfile::CopyGunFile(CurrentGunFile(), path)) {
        ReportFailure(L"shoot_export_failed_text");
        return false;
    }
    return true;
}

bool CShootControlUI::ResetCurrentGun() {
    if (!ResetShootData(m_nCurrentGun)) {
        ReportFailure(L"shoot_reset_failed_text");
        return false;
    }
    return true;
}

// Shows no message itself: ResetCurrentGun reports a failure, while InitShootControls ignores the
// result.
bool CShootControlUI::ResetShootData(int gun) {
    if (gun < 0 || gun >= kGunCount)
        return false;
    const bool copied = shootfile::CopyGunFile(GunFileName(m_sDefaultShootDataDir, gun), GunFileName(m_sShootDataDir, gun));
    // Reloads the current gun's bullet, whichever gun was reset, and does so even when the copy
    // failed.
    SelectBullet(m_nCurrentBullet);
    return copied;
}

void CShootControlUI::ReportFailure(const wchar_t* textId) const {
    const HWND owner = m_pManager != nullptr ? m_pManager->GetPaintWindow() : nullptr;
    // A scale of 150 percent gives 96 * 1.5 = 144; every other scale, and a panel without a
    // manager, uses 96.
    const int dpi = m_pManager != nullptr && m_pManager->GetDPIObj()->GetScale() == 150 ? 144 : 96;
    ShowMsgBox(owner, nullptr, textId, dpi, 1, 0);
}

void CShootControlUI::ShowDirection(COptionUI* option, bool selected, const wchar_t* selectedText,
                                    const wchar_t* clearedText) {
    if (option == nullptr)
        return;
    // The tick and the caption are set together, since setting the tick from code does not go
    // through the methods that update the caption.
    option->Selected(selected, false);
    option->SetText(selected ? selectedText : clearedText);
}

void CShootControlUI::ShowNumber(CEditUI* edit, int value) {
    if (edit == nullptr)
        return;
    CDuiString text;
    text.Format(L"%d", value);
    edit->SetText(text);
}
