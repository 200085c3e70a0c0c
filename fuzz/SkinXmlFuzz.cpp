// Skin XML from a skin folder a user copied in: the first part is a page or window (built with
// and without a parent, as the program builds pages and windows), the second a resource index
// read over the program's own res.xml.
#include "fuzz/FuzzSupport.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/VerticalLayoutUI.h"
#include "platform/win/Utf8.h"
#include "tests/support/SourceSkin.h"

namespace {

// Text that does not start with '<' would name a file: only skin text is fed in.
std::wstring SkinText(const std::string& bytes) {
    const std::wstring text = win::Utf8ToWide(bytes);
    return !text.empty() && text[0] == L'<' ? text : std::wstring();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
    testsupport::UseSourceSkin();
    const std::wstring index = SkinText(parts[1]);
    if (!index.empty()) CResourceManager::GetInstance()->LoadResource(index.c_str());
    const std::wstring page = SkinText(parts[0]);
    if (page.empty()) return 0;

    CPaintManagerUI manager;
    CDialogBuilder builder;
    delete builder.Create(page.c_str(), nullptr, nullptr, &manager);
    CVerticalLayoutUI parent;
    builder.Create(page.c_str(), nullptr, nullptr, &manager, &parent);
    return 0;
}
