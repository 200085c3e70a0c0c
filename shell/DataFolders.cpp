/*
 * Builds both folder paths ready for a file name to be appended; the defaults' path is put
 * together without creating anything.
 */
#include "shell/DataFolders.h"

#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Folders.h"
#include "platform/win/Utf8.h"

CDuiString GetUserDataFolder()
{
    const std::string product = win::LocalAppDataFolder() + "/" + win::kProductName;
    // Parent first, since the product's folder lies inside it.
    win::EnsureFolder(win::LocalAppDataFolder());
    win::EnsureFolder(product);
    return CDuiString(win::Utf8ToWide(product + "/"));
}

CDuiString GetDefaultDataFolder() { return CPaintManagerUI::GetInstancePath() + L"DefaultData/"; }
