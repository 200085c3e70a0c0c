// Datagrams that reach the message port from any process of the user.
#include <algorithm>

#include "fuzz/FuzzSupport.h"
#include "platform/win/MessagePort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto message = win::DecodePortMessage(data, size);
    if (!message) return 0;
    const auto datagram = win::EncodePortMessage(*message);
    fuzz::Check(datagram.has_value(), "a message that was received can be sent");
    fuzz::Check(size == datagram->size() && std::equal(datagram->begin(), datagram->end(), data),
                "a received datagram is the one its message encodes to");
    return 0;
}
