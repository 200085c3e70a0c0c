#pragma once
// A scripted library for tests: device lists per flow, the feature text per device type,
// property values as text, failing properties, and a log of every property call.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/cmedia/ConfLib.h"

namespace cmedia {

class FakeConfLibrary final : public ConfLibrary {
public:
    struct Call {
        ConfLibDeviceInfo device;
        std::wstring name;
        int op = kConfPropertyRead;
        // Writes: the value's first four bytes as an int and as a float.
        int intValue = 0;
        float floatValue = 0.0f;
        // The extra block's ints (empty without one): the channel first.
        std::vector<int> extra;
    };

    int ConfLibInit() override;
    int CreateDeviceList() override;
    int GetDeviceCount(int flow, unsigned* count) override;
    int GetDeviceById(int flow, unsigned index, ConfLibDeviceInfo* out) override;
    int PropertyControl(ConfLibDeviceInfo device, const wchar_t* name, void** value, void** extra, int op) override;

    // Script.
    void SetInitResult(int result) { initResult_ = result; }
    void SetDevices(int flow, std::vector<ConfLibDeviceInfo> devices) { devices_[flow & 1] = std::move(devices); }
    // "GetSupportFeature" of the devices of this type; without one the read fails.
    void SetSupportFeature(uint32_t deviceType, std::wstring text) { features_[deviceType] = std::move(text); }
    // A read answers this text; a write replaces it with the written int (or the float for
    // properties marked with SetFloatProperty). Unset properties fail to read.
    void SetProperty(const std::wstring& name, std::wstring text) { values_[name] = std::move(text); }
    void SetFloatProperty(const std::wstring& name) { floats_.insert(name); }
    void ClearProperty(const std::wstring& name) { values_.erase(name); }
    void FailProperty(const std::wstring& name, bool fail = true);

    // Observation.
    bool Initialised() const { return initCalls_ > 0; }
    int DeviceListCalls() const { return listCalls_; }
    std::optional<std::wstring> Property(const std::wstring& name) const;
    const std::vector<Call>& Calls() const { return calls_; }
    std::vector<Call> Writes() const;
    void ClearCalls() { calls_.clear(); }

private:
    int initResult_ = 0;
    int initCalls_ = 0;
    int listCalls_ = 0;
    std::vector<ConfLibDeviceInfo> devices_[2];
    std::map<uint32_t, std::wstring> features_;
    std::map<std::wstring, std::wstring> values_;
    std::set<std::wstring> floats_;
    std::set<std::wstring> failing_;
    std::vector<Call> calls_;
};

}  // namespace cmedia
