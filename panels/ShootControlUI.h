#pragma once
// The shoot data editor of the mouse page: four guns of thirty bullets, each bullet a left click
// followed by a horizontal and a vertical move that the mouse plays against recoil. One gun file
// ("ShootData_<gun>.Shoot") per gun in the device's folder, with factory copies in the default
// data folder; the editor shows and saves one bullet at a time straight in its gun's file.
// Imports, exports and resets copy whole gun files, checked first (panels/ShootGunFile.h); one
// that fails says so in a message box and leaves every file as it was.
#include <array>

#include "platform/dui/HorizontalLayoutUI.h"

class CEditUI;
class CLabelUI;
class COptionUI;
class CTabLayoutUI;

class CShootControlUI : public CHorizontalLayoutUI {
public:
    static constexpr int kGunCount = 4;
    static constexpr int kBulletCount = 30;

    static CControlUI* CreateControl();

    // Both folders end with '/'.
    void SetShootDataDir(const CDuiString& folder) { m_sShootDataDir = folder; }
    void SetDefaultShootDataDir(const CDuiString& folder) { m_sDefaultShootDataDir = folder; }
    // Looks up the panel's controls; a gun whose file is missing or not JSON gets the factory copy.
    void InitShootControls();
    // Gun and bullet choices, clamped to their ranges, without notifications. A new gun shows its
    // bullet only once the current bullet is loaded again.
    void SelectGun(int gun);
    void SelectBullet(int bullet);
    int GetCurrentBullet() const { return m_nCurrentBullet; }
    int GetCurrentGun() const { return m_nCurrentGun; }
    void PrevBullet() { SelectBullet(m_nCurrentBullet - 1); }
    void NextBullet() { SelectBullet(m_nCurrentBullet + 1); }
    // Shows a bullet of a gun's file: directions, distances and the delay after the move.
    void LoadCurrentBullet();
    void LoadBullet(int gun, int bullet);
    // Writes the bullet shown into a gun's file: its six events, the rest of the file kept.
    void SaveCurrentBullet();
    void SaveBullet(int gun, int bullet);
    // The direction options' texts after the user has ticked or cleared them.
    void UpdateXDirectionText();
    void UpdateYDirectionText();

    // Whole gun files; an empty path does nothing. Import replaces the current gun's file by the
    // chosen one and shows the current bullet again; export copies the current gun's file out.
    // False when the file was refused or could not be written (the user has been told).
    bool ImportShootData(const CDuiString& path);
    bool ExportShootData(const CDuiString& path);
    bool ResetCurrentGun();
    // Replaces the gun's file by its factory copy, then shows the current bullet again. A factory
    // copy that cannot be read or is not a gun file leaves the gun's file as it is (false).
    bool ResetShootData(int gun);

private:
    static CDuiString GunFileName(const CDuiString& folder, int gun);
    CDuiString CurrentGunFile() const { return GunFileName(m_sShootDataDir, m_nCurrentGun); }
    // A notice naming what failed, over the window that holds the panel.
    void ReportFailure(const wchar_t* textId) const;
    template <class T>
    T* Find(const wchar_t* name, const wchar_t* interfaceName);
    void ShowDirection(COptionUI* option, bool selected, const wchar_t* selectedText, const wchar_t* clearedText);
    static void ShowNumber(CEditUI* edit, int value);

    CDuiString m_sShootDataDir;
    CDuiString m_sDefaultShootDataDir;
    int m_nCurrentGun = 0;
    int m_nCurrentBullet = -1;
    std::array<COptionUI*, kGunCount> m_pGunOptions{};
    std::array<COptionUI*, kBulletCount> m_pBulletOptions{};
    CTabLayoutUI* m_pGunImages = nullptr;
    CLabelUI* m_pBulletIndex = nullptr;
    COptionUI* m_pXDirection = nullptr;
    COptionUI* m_pYDirection = nullptr;
    CEditUI* m_pXDistance = nullptr;
    CEditUI* m_pYDistance = nullptr;
    CEditUI* m_pDelay = nullptr;
};
