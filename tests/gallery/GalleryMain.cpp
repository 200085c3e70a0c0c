// Writes the gallery's pictures into a folder (the first argument; build/screenshots by default).
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/gallery/Gallery.h"

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "build/screenshots";
    // With an error code the call reports failure here instead of throwing; a folder that already
    // exists is no error.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        std::fprintf(stderr, "sela-gallery: cannot make %s: %s\n", folder.c_str(), made.message().c_str());
        return 1;
    }
    int written = 0;
    bool saved = true;
    std::string error;
    // Each picture is saved inside the callback, while its surface is still valid.
    const bool rendered = gallery::RenderGallery(
        [&](const gallery::Shot& shot) {
            std::string why;
            const std::string path = (folder / shot.FileName()).string();
            if (shot.picture->SaveAsPng(path, &why)) {
                ++written;
            } else {
                // One failed save does not stop the run: the remaining pictures are still tried,
                // and the exit code becomes 1 at the end.
                saved = false;
                std::fprintf(stderr, "sela-gallery: %s: %s\n", path.c_str(), why.c_str());
            }
        },
        error);
    if (!rendered) std::fprintf(stderr, "sela-gallery: %s\n", error.c_str());
    std::printf("%d pictures in %s\n", written, folder.c_str());
    return rendered && saved ? 0 : 1;
}
