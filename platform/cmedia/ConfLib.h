#pragma once
// The headset vendor's configuration library as the program calls it: start-up, the audio
// devices by flow, and named properties read as wide decimal text or written as a 32-bit int or
// float. Every entry point answers 0 on success.
#include <cstddef>
#include <cstdint>
#include <memory>

struct ConfLibDeviceInfo {
    uint32_t Word0 = 0;
    uint32_t Type = 0;
    uint32_t Word2 = 0;
    uint32_t State = 0;
};

inline constexpr int kConfFlowRender = 0;
inline constexpr int kConfFlowCapture = 1;
inline constexpr int kConfPropertyRead = 0;
inline constexpr int kConfPropertyWrite = 1;
// Size of the buffers a property value and its extra block are exchanged in.
inline constexpr std::size_t kConfPropertyBufferSize = 1024;

namespace cmedia {

class ConfLibrary {
public:
    virtual ~ConfLibrary() = default;
    virtual int ConfLibInit() = 0;
    virtual int CreateDeviceList() = 0;
    virtual int GetDeviceCount(int flow, unsigned* count) = 0;
    virtual int GetDeviceById(int flow, unsigned index, ConfLibDeviceInfo* out) = 0;
    // value points at the pointer to a property buffer: a read fills it with wide decimal text, a
    // write takes an int or a float from its first four bytes. extra is null or points at the
    // pointer to a block whose first int is the channel (-1 all, 0, 1).
    virtual int PropertyControl(ConfLibDeviceInfo device, const wchar_t* name, void** value, void** extra,
                                int op) = 0;
};

// The process's library, started on the first call: the installed one, else the backend for the
// headset's USB sound card. Null when it cannot start; the program then goes on without it.
ConfLibrary* LoadConfLibrary();
// The loaded library, or one whose every call fails when none could be loaded.
ConfLibrary& CurrentConfLibrary();
// Replaces the process's library (tests install a fake); nullptr lets the next load start the
// backend again.
void InstallConfLibrary(std::unique_ptr<ConfLibrary> library);

}  // namespace cmedia
