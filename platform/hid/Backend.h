#pragma once
// What the HID functions of Hid.h need of a backend: the present collections' paths, and
// opening one of them.
#include <memory>
#include <string>
#include <vector>

#include "platform/hid/Endpoint.h"
#include "platform/hid/Hid.h"
#include "platform/hid/HidPath.h"
#include "platform/hid/ReportDescriptor.h"

namespace hid {

struct OpenedInterface {
    HIDD_ATTRIBUTES attributes{};
    Collection description;
    int collection = 0;                  // index within the endpoint's descriptor
    std::shared_ptr<Endpoint> endpoint;  // null for an open without access
    // When the system refused to open the node: the node and the errno it gave.
    std::string refusedNode;
    int refusal = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Paths of every present collection; false when the enumeration itself failed.
    virtual bool Enumerate(std::vector<std::wstring>& paths) = 0;
    // Opens the collection the path names, checking that it is still the interface the path was
    // formed for. Without access only that check is made (no endpoint). The error on failure.
    virtual bool Open(const HidPath& path, bool access, OpenedInterface& opened, DWORD& error) = 0;
    // Whether the backend calls NotifyInterfaceChange whenever interfaces may have come or gone.
    virtual bool ReportsChanges() const { return false; }
    // Whether the devices are the virtual bus's models, not the machine's.
    virtual bool IsVirtual() const { return false; }
};

// Sets the events of every InterfaceChangeSubscription.
void NotifyInterfaceChange();

std::shared_ptr<Backend> CurrentBackend();
void InstallBackend(std::shared_ptr<Backend> backend);

class HidrawIo;

std::shared_ptr<Backend> MakeVirtualBackend();
std::shared_ptr<Backend> MakeHidrawBackend(const std::string& sysfsRoot, const std::string& deviceRoot,
                                           std::shared_ptr<HidrawIo> io);

}  // namespace hid
