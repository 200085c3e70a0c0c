// Language files of the skin folder, read from a file as the program reads them, and the texts
// looked up by id.
#include "fuzz/FuzzSupport.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string skin = fuzz::PrivateRoot() + "/skin";
    static const bool made = (fuzz::MakeFolder(skin + "/lang"), true);
    (void)made;
    CPaintManagerUI::SetResourcePath(win::Utf8ToWide(skin + "/").c_str());
    fuzz::WriteFile(skin + "/lang/fuzz.xml", std::string_view(reinterpret_cast<const char*>(data), size));
    CResourceManager& resources = *CResourceManager::GetInstance();
    resources.LoadLanguage(L"lang/fuzz.xml");
    for (const wchar_t* id : {L"message_text_30", L"title", L"", L"text_1"}) resources.GetText(id);
    return 0;
}
