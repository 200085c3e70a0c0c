// Who is told when interfaces come or go: the events of the scans waiting for that.
#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/hid/Backend.h"
#include "platform/win/Sync.h"

namespace hid {
namespace {

std::mutex subscribersMutex;
std::vector<HANDLE>& Subscribers() {
    static auto* events = new std::vector<HANDLE>;   // outlives the statics that may still notify
    return *events;
}

}  // namespace

InterfaceChangeSubscription::InterfaceChangeSubscription(HANDLE event) : event_(event) {
    std::lock_guard lock(subscribersMutex);
    Subscribers().push_back(event_);
}

InterfaceChangeSubscription::~InterfaceChangeSubscription() {
    std::lock_guard lock(subscribersMutex);
    auto& events = Subscribers();
    events.erase(std::find(events.begin(), events.end(), event_));
}

bool ReportsInterfaceChanges() { return CurrentBackend()->ReportsChanges(); }

void NotifyInterfaceChange() {
    std::lock_guard lock(subscribersMutex);
    for (HANDLE event : Subscribers()) SetEvent(event);
}

}  // namespace hid
