/*
 * Checks that an installed library is the one handed out to the whole process, and that with none
 * installed there is still an object to call, whose calls fail without touching their outputs.
 */
#include "platform/cmedia/ConfLib.h"

#include <gtest/gtest.h>

#include "platform/cmedia/FakeConfLibrary.h"

namespace {

TEST(ConfLibLoad, InstalledLibraryIsTheProcesssLibrary) {
    auto fake = std::make_unique<cmedia::FakeConfLibrary>();
    cmedia::FakeConfLibrary* installed = fake.get();
    cmedia::InstallConfLibrary(std::move(fake));
    EXPECT_EQ(cmedia::LoadConfLibrary(), installed);
    EXPECT_EQ(&cmedia::CurrentConfLibrary(), installed);
    // The installed library is shared by the process, so it is taken out again to keep this fake
    // from reaching later tests.
    cmedia::InstallConfLibrary(nullptr);
}

TEST(ConfLibLoad, WithoutALibraryEveryCallFails) {
    cmedia::InstallConfLibrary(nullptr);
    cmedia::ConfLibrary& library = cmedia::CurrentConfLibrary();
    unsigned count = 3;
    ConfLibDeviceInfo info{};
    wchar_t buffer[kConfPropertyBufferSize / sizeof(wchar_t)] = {};
    void* value = buffer;
    EXPECT_NE(library.ConfLibInit(), 0);
    EXPECT_NE(library.CreateDeviceList(), 0);
    EXPECT_NE(library.GetDeviceCount(kConfFlowRender, &count), 0);
    EXPECT_EQ(count, 3u);
    EXPECT_NE(library.GetDeviceById(kConfFlowRender, 0, &info), 0);
    EXPECT_NE(library.PropertyControl(info, L"MuteControl", &value, nullptr, kConfPropertyRead), 0);
}

}  // namespace
