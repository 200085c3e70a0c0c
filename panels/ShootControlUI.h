#pragma once
// The shoot data editor of the mouse page: four guns of thirty bullets, each bullet a left click
// followed by a horizontal and a vertical move that the mouse plays against recoil. One gun file
// ("ShootData_<gun>.Shoot") per gun in the device's folder, with factory copies in the default
// data folder; the editor shows one bullet at a time straight from its gun's file.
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
    // Shows a bullet of a gun's file: directions, distances and the delay after the move.
    void LoadCurrentBullet();
    void LoadBullet(int gun, int bullet);
    // Replaces the gun's file by its factory copy, then shows the current bullet again. A factory
    // copy that cannot be read leaves the gun's file as it is.
    void ResetShootData(int gun);

private:
    static CDuiString GunFileName(const CDuiString& folder, int gun);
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
