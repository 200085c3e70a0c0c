// The registry stand-in's file as a user may have edited it (the first part, also with a value of
// every JSON type at each place), then read and written through the registry calls under a key
// path, a value name and a text taken from the further parts. A value written must read back as
// written, and a value of a plain name is always written.
#include <cwchar>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/JsonVariants.h"
#include "platform/win/Folders.h"
#include "platform/win/Registry.h"
#include "platform/win/Utf8.h"

namespace {

std::wstring Wide(const std::string& bytes) { return win::Utf8ToWide(bytes); }

void Query(HKEY key, const wchar_t* name) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
    std::vector<BYTE> small(size / 2 + 1);
    DWORD smallSize = static_cast<DWORD>(small.size());
    RegQueryValueEx(key, name, nullptr, &type, small.data(), &smallSize);
}

std::wstring ReadString(HKEY key, const wchar_t* name, LSTATUS& status) {
    DWORD size = 0;
    DWORD type = REG_NONE;
    status = RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS || type != REG_SZ) return {};
    std::wstring text(size / sizeof(wchar_t), L'\0');
    status = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    text.resize(std::wcslen(text.c_str()));
    return text;
}

void Run(const std::vector<std::string>& parts, DWORD number) {
    const std::string folder = win::ConfigFolder() + "/" + win::kProductName;
    const std::string file = folder + "/registry.json";
    fuzz::MakeFolder(folder);
    fuzz::RemoveFile(file + ".broken");
    fuzz::WriteFile(file, parts[0]);

    const std::wstring subKey = Wide(parts[1]);
    const std::wstring name = Wide(parts[2]);
    const std::wstring text = Wide(parts[3]);
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        Query(key, name.c_str());
        Query(key, L"LANGUAGE");
        RegCloseKey(key);
    }
    if (RegCreateKeyEx(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const LSTATUS set = RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                      static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    if (set == ERROR_SUCCESS) {
        LSTATUS read = ERROR_SUCCESS;
        const std::wstring back = ReadString(key, name.c_str(), read);
        fuzz::Check(read == ERROR_SUCCESS && back == std::wstring(text.c_str()), "a text written reads back");
    }
    // Whatever the file held, the language choice is saved.
    const std::wstring language = L"en";
    fuzz::Check(RegSetValueEx(key, L"LANGUAGE", 0, REG_SZ, reinterpret_cast<const BYTE*>(language.c_str()),
                              static_cast<DWORD>((language.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS,
                "a value of a plain name is written");
    if (RegSetValueEx(key, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number)) ==
        ERROR_SUCCESS) {
        DWORD back = 0;
        DWORD backSize = sizeof(back);
        DWORD type = REG_NONE;
        fuzz::Check(RegQueryValueEx(key, L"Count", nullptr, &type, reinterpret_cast<BYTE*>(&back), &backSize) ==
                            ERROR_SUCCESS &&
                        type == REG_DWORD && back == number,
                    "a number written reads back");
    }
    RegCloseKey(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::UseJumpingClock();
    fuzz::PrivateRoot();   // the registry file of this process, not the user's
    fuzz::ForEachVariant(fuzz::SplitParts(data, size, 4),
                         [size](const std::vector<std::string>& parts) { Run(parts, static_cast<DWORD>(size)); });
    return 0;
}
