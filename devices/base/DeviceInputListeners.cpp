// The consumer-control listeners by interface kind; a kind without a listener is passed over.
#include "devices/base/ConsumerListener.h"
#include "devices/base/ZelvaronUSBDevice.h"

// Returns null for every kind, so with this body the five calls below find no listener and do
// nothing.
CConsumerListener* CZelvaronUSBDevice::Listener(int) { return nullptr; }

void CZelvaronUSBDevice::OpenInputInterface(const CDuiString& path, int kind) {
    if (CConsumerListener* listener = Listener(kind))
        listener->Open(path);
}

void CZelvaronUSBDevice::CloseInputInterface(int kind) {
    if (CConsumerListener* listener = Listener(kind))
        listener->Close();
}

// The close comes first because it joins the reader before the interface goes. Open alone would
// close the interface while the old reader still used it, stopping that reader only afterwards.
void CZelvaronUSBDevice::ReopenInputInterface(const CDuiString& path, int kind) {
    if (CConsumerListener* listener = Listener(kind)) {
        listener->Close();
        listener->Open(path);
    }
}

void CZelvaronUSBDevice::StartInputThread(int kind) {
    if (CConsumerListener* listener = Listener(kind))
        listener->Start();
}

void CZelvaronUSBDevice::StopInputThread(int kind) {
    if (CConsumerListener* listener = Listener(kind))
        listener->Stop();
}
