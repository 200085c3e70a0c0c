/*
 * Prepares the surroundings of a fuzz run and turns its input into files. The private root and the
 * jumping clock are function statics, set up on first call and shared by all later inputs of the
 * process. SplitParts cuts the input into strings, and WriteFile puts one at a path, first
 * clearing what an earlier input left there. Check ends the process when an invariant fails.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

#include "platform/win/AtomicFile.h"
#include "platform/win/Clock.h"

namespace fuzz {
namespace {

class Root {
public:
    // mkdtemp replaces the X's inside the string itself, so path_ is taken only afterwards. The
    // three variables are overwritten even if already set; code that read them before the first
    // PrivateRoot call has the old folders.
    Root() {
        const char* temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/sela-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a folder under " + pattern);
        path_ = pattern;
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
            const std::string folder = path_ + "/" + name;
            ::mkdir(folder.c_str(), 0700);
            ::setenv(name, folder.c_str(), 1);
        }
    }
    ~Root() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t count) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    size_t at = 0;
    // Stops one short of count so that the last part keeps any further separators: with a count of
    // 2, "a", "b" and "c" joined by separators give "a" and "b", separator, "c".
    while (parts.size() + 1 < count) {
        const size_t next = input.find(kPartSeparator, at);
        if (next == std::string_view::npos) break;
        parts.emplace_back(input.substr(at, next - at));
        at = next + kPartSeparator.size();
    }
    parts.emplace_back(input.substr(std::min(at, input.size())));
    parts.resize(count);
    return parts;
}

const std::string& PrivateRoot() {
    static const Root root;
    return root.Path();
}

void MakeFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
}

void WriteFile(const std::string& path, std::string_view bytes) {
    // RemoveFile also drops a waiting write; remove_all then clears a folder with its contents. A
    // link is removed itself, not its target.
    RemoveFile(path);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    if (bytes == kFolderPart) {
        std::filesystem::create_directory(path, ignored);
        return;
    }
    if (bytes == kFifoPart) {
        ::mkfifo(path.c_str(), 0600);
        return;
    }
    if (bytes == kEndlessPart) {
        std::filesystem::create_symlink("/dev/zero", path, ignored);
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A write of the last input's that failed and waits is dropped with the file.
void RemoveFile(const std::string& path) { win::RemoveFile(path); }

void UseJumpingClock() {
    static win::FakeClock clock;
    static const bool installed = [] {
        clock.SetAutoAdvance(true);
        win::InstallClock(&clock);
        win::WaitForCondition([] { return true; }, std::nullopt);   // counts this thread among the clock's
        return true;
    }();
    (void)installed;
}

void Check(bool holds, const char* what) {
    if (holds) return;
    // abort runs no static destructors, so the private folder stays on disk after a failed check.
    std::fprintf(stderr, "fuzz invariant does not hold: %s\n", what);
    std::abort();
}

}  // namespace fuzz
