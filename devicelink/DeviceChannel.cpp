#include "devicelink/DeviceChannel.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kReceiverNoAnswer = 0xAA;
constexpr int kMaxReads = 2;
// More than an interface queues, so that a device streaming reports cannot hold the drain.
constexpr std::size_t kMaxDrainedReports = 64;

}  // namespace

CDeviceChannel::~CDeviceChannel()
{
    std::lock_guard<Lock> guard(transportLock_);
    open_.store(0);
    cable_.Close();
    receiver_.Close();
}

void CDeviceChannel::SetConnectionType(int type)
{
    const bool receiver = type == kConnectionReceiver;
    wireless_.store(receiver ? 1 : 0);
    chunkSize_.store(receiver ? kReceiverChunkSize : kCableChunkSize);
}

bool CDeviceChannel::SetBlockSize(std::uint16_t size)
{
    if (size > kMaxBlockSize)
        return false;
    blockSize_.store(size);
    return true;
}

int CDeviceChannel::Transact(const std::uint8_t* request, std::size_t requestLength, std::uint8_t* reply,
                             std::size_t replyLength, std::uint32_t* bytesRead)
{
    return Exchange(request, requestLength, reply, replyLength, bytesRead, kReceiverTimeoutMs, false);
}

int CDeviceChannel::TransactQuick(const std::uint8_t* request, std::size_t requestLength, std::uint8_t* reply,
                                  std::size_t replyLength, std::uint32_t* bytesRead)
{
    return Exchange(request, requestLength, reply, replyLength, bytesRead, kReceiverQuickTimeoutMs, false);
}

void CDeviceChannel::DrainQueuedReplies(CHidDevice& device)
{
    std::uint8_t stale[ChannelPacket::kSize];
    for (std::size_t i = 0; i < kMaxDrainedReports && device.Read(stale, sizeof stale, nullptr, 0) != 0; ++i) {
    }
}

int CDeviceChannel::Exchange(const std::uint8_t* request, std::size_t requestLength, std::uint8_t* reply,
                             std::size_t replyLength, std::uint32_t* bytesRead, std::uint32_t receiverTimeoutMs,
                             bool matchEcho)
{
    busy_.store(true);
    if (bytesRead != nullptr)
        *bytesRead = 0;
    int result = kChannelNoReply;
    if (open_.load() != 0 && reply != nullptr && replyLength >= ChannelPacket::kSize) {
        ChannelPacket packet;
        std::memcpy(packet.bytes.data(), request, std::min(requestLength, ChannelPacket::kSize));

        // The interface chosen for the write also takes the reads, even if the link is switched between.
        CHidDevice* device = nullptr;
        std::uint32_t timeoutMs = 0;
        bool wireless = false;
        bool written = false;
        {
            std::lock_guard<Lock> guard(transportLock_);
            wireless = wireless_.load() != 0;
            device = wireless ? &receiver_ : &cable_;
            timeoutMs = wireless ? receiverTimeoutMs : kCableTimeoutMs;
            DrainQueuedReplies(*device);
            written = device->Write(packet.bytes.data(), ChannelPacket::kSize, nullptr, timeoutMs) != 0;
        }
        if (!written) {
            result = kChannelWriteFailed;
        } else {
            std::lock_guard<Lock> guard(transportLock_);
            bool echoed = false;
            for (int read = 0; read < kMaxReads; ++read) {
                std::uint32_t got = 0;
                const bool completed =
                    device->Read(reply, static_cast<std::uint32_t>(ChannelPacket::kSize), &got, timeoutMs) != 0;
                result = completed ? kChannelDone : kChannelNoReply;
                if (completed && bytesRead != nullptr)
                    *bytesRead = got;
                if (reply[3] == packet.Command()) {
                    // A late reply to an earlier chunk of the same command is no answer to this one.
                    echoed = !matchEcho || (reply[4] == packet.DataLength() && reply[5] == packet.bytes[5] &&
                                            reply[6] == packet.bytes[6]);
                    if (echoed || !completed)
                        break;
                    continue;
                }
                echoed = false;
                if (wireless && reply[3] == kReceiverNoAnswer) {
                    result = kChannelReceiverBusy;
                    break;
                }
            }
            if (matchEcho && result == kChannelDone && !echoed)
                result = kChannelNoReply;
        }
    }
    busy_.store(false);
    return result;
}

int CDeviceChannel::ExchangePacket(Lock& lock, const ChannelPacket& request, ChannelPacket& reply, bool quick,
                                   bool matchEcho)
{
    int result = kChannelNoReply;
    {
        std::lock_guard<Lock> guard(lock);
        result = Exchange(request.bytes.data(), ChannelPacket::kSize, reply.bytes.data(), ChannelPacket::kSize, nullptr,
                          quick ? kReceiverQuickTimeoutMs : kReceiverTimeoutMs, matchEcho);
    }
    if (result != kChannelDone)
        return result;
    if (reply.Status() == ChannelPacket::kStatusError)
        return kChannelStatusError;
    if (reply.Status() == ChannelPacket::kStatusRejected)
        return kChannelStatusRejected;
    return kChannelDone;
}

int CDeviceChannel::SingleCommand(std::uint8_t command, std::size_t length, std::uint16_t offset,
                                  std::uint8_t* destination, const std::uint8_t* source)
{
    const ChannelPacket request = ChannelPacket::Request(command, length, offset, source);
    ChannelPacket reply;
    const int result = ExchangePacket(commandLock_, request, reply, false, false);
    if (result == kChannelDone && destination != nullptr)
        std::memcpy(destination, reply.Data(), request.DataLength());
    return result;
}

int CDeviceChannel::Chunked(Lock& lock, const Transfer& transfer)
{
    ChannelPacket reply;   // reused for every chunk: a lost reply is told from an earlier one by its command
    for (int done = 0; done < transfer.length;) {
        const std::size_t count = std::min(transfer.chunkSize, static_cast<std::size_t>(transfer.length - done));
        if (transfer.dropWhileBusy && busy_.load()) {
            done += static_cast<int>(count);
            continue;
        }
        const auto offset = static_cast<std::uint16_t>(transfer.baseOffset + done);
        const std::uint8_t* data = transfer.source != nullptr ? transfer.source + done : nullptr;
        const ChannelPacket request = ChannelPacket::Request(transfer.command, count, offset, data);
        const int result = ExchangePacket(lock, request, reply, transfer.quick, true);
        if (result != kChannelDone)
            return result;
        if (transfer.destination != nullptr)
            std::memcpy(transfer.destination + done, reply.Data(), count);
        done += static_cast<int>(count);
    }
    return kChannelDone;
}
