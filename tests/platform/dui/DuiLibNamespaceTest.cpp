#include "platform/dui/DuiLib.h"

#include <gtest/gtest.h>

// The program declares its own controls in the toolkit's namespace, deriving from its names there.
namespace DuiLib {
class CSampleButtonUI : public CButtonUI {
public:
    LPCTSTR GetClass() const override { return L"SampleButton"; }
};
}  // namespace DuiLib

namespace {

TEST(DuiLibNamespace, NamesTheSameClassesAsTheGlobalOnes) {
    DuiLib::CSampleButtonUI button;
    CControlUI* control = &button;
    EXPECT_STREQ(control->GetClass(), L"SampleButton");
    EXPECT_NE(control->GetInterface(L"Button"), nullptr);
    DuiLib::CPaintManagerUI* manager = nullptr;
    EXPECT_EQ(manager, static_cast<CPaintManagerUI*>(nullptr));
}

}  // namespace
