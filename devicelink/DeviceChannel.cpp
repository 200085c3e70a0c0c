/*
 * Carries commands to a device as fixed-size packets, each a write followed by at most two reads.
 * SingleCommand and Chunked build the packets, ExchangePacket takes the caller's lock and turns
 * the reply's status byte into a result, and Exchange does the input and output; Transact and
 * TransactQuick enter at Exchange, so their callers see the raw reply. Atomics carry the open,
 * link and answering state between threads. A wait that runs out leads through SetAnswering to
 * StartProbe, whose thread runs until the device answers or StopProbe ends it.
 */
#include "devicelink/DeviceChannel.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/win/Clock.h"
#include "platform/win/DebugLog.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"

namespace {

constexpr std::uint8_t kReceiverNoAnswer = 0xAA;
constexpr int kMaxReads = 2;
// More than an interface queues, so that a device streaming reports cannot hold the drain.
constexpr std::size_t kMaxDrainedReports = 64;
// Sent many times a second while a light effect plays: the debug output leaves it out.
constexpr std::uint8_t kLightFrameCommand = 0x12;

const char* ResultName(int result)
{
    switch (result) {
    case kChannelDone: return "done";
    case kChannelNoReply: return "no reply";
    case kChannelStatusError: return "status error";
    case kChannelStatusRejected: return "refused by the device";
    default: return "failed";
    }
}

}  // namespace

CDeviceChannel::CDeviceChannel() : probeStop_(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CDeviceChannel::~CDeviceChannel()
{
    // The probe's thread uses this object and both interfaces, so it has to be gone before the
    // event and the interfaces are closed.
    StopProbe();
    CloseHandle(probeStop_);
    std::lock_guard<Lock> guard(transportLock_);
    open_.store(0);
    cable_.Close();
    receiver_.Close();
}

void CDeviceChannel::SetOpen(int open)
{
    // Closing leaves the answering mark as it was; only an opening gives the device a fresh
    // chance.
    open_.store(open != 0 ? 1 : 0);
    if (open != 0)
        SetAnswering(true);
}

void CDeviceChannel::SetConnectionType(int type)
{
    const bool receiver = type == kConnectionReceiver;
    wireless_.store(receiver ? 1 : 0);
    // The chunk size follows the link: 24 bytes through the receiver, 56 on the cable, which is
    // the whole data area of a packet.
    chunkSize_.store(receiver ? kReceiverChunkSize : kCableChunkSize);
    SetAnswering(true);
}

void CDeviceChannel::SetAnsweringHandler(AnsweringHandler handler)
{
    std::lock_guard<std::mutex> guard(handlerMutex_);
    answeringHandler_ = std::move(handler);
}

void CDeviceChannel::SetAnswering(bool answering)
{
    // The exchange hands back the old state, so when several threads report the same change, one
    // of them acts on it and the others return here.
    if (answering_.exchange(answering) == answering)
        return;
    if (!answering)
        StartProbe();
    {
        // The handler runs with this mutex held. Once SetAnsweringHandler has returned on another
        // thread, the old handler is no longer running, but a handler that tried to replace itself
        // would lock up.
        std::lock_guard<std::mutex> guard(handlerMutex_);
        if (answeringHandler_)
            answeringHandler_(answering);
    }
    win::WakeWaiters();
}

void CDeviceChannel::StartProbe()
{
    std::lock_guard<std::mutex> guard(probeMutex_);
    // The mark is set before this test, and ProbeLoop rechecks it under the same mutex before it
    // gives up. So either the running thread sees the new mark and goes on, or it has cleared
    // probeRunning_ and a new thread starts here; a mark cannot slip between the two.
    if (probeRunning_)
        return;
    if (probeThread_ != nullptr) {
        // It has seen the device answer and is on its way out.
        WaitForSingleObject(probeThread_, INFINITE);
        CloseHandle(probeThread_);
    }
    probeRunning_ = true;
    probeThread_ = win::StartThread([this] { ProbeLoop(); });
}

void CDeviceChannel::StopProbe()
{
    HANDLE thread = nullptr;
    {
        std::lock_guard<std::mutex> guard(probeMutex_);
        // Taking the handle out under the mutex leaves one caller to wait for it and close it. The
        // wait itself is made without the mutex, which ProbeLoop may need in order to finish.
        std::swap(thread, probeThread_);
        if (thread == nullptr)
            return;
        SetEvent(probeStop_);
    }
    // The event is seen only between probes; the aborts break off a read under way, which could
    // otherwise last up to 5 seconds through the receiver.
    cable_.Abort();
    receiver_.Abort();
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    // An abort that found no wait under way must not cost a later request its reply.
    cable_.ClearAbort();
    receiver_.ClearAbort();
    std::lock_guard<std::mutex> guard(probeMutex_);
    probeRunning_ = false;
    ResetEvent(probeStop_);
}

void CDeviceChannel::ProbeLoop()
{
    win::NameCurrentThread("channel probe");
    auto next = win::Now() + std::chrono::milliseconds(kProbePeriodMs);
    for (;;) {
        // Rounding up keeps a remainder of 0.4 ms from becoming a zero wait and an early probe.
        // After a probe that took longer than the period the remainder is negative and is raised
        // to 0, so the next one follows at once.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - win::Now()).count();
        if (WaitForSingleObject(probeStop_, static_cast<DWORD>(std::max<decltype(left)>(left, 0))) == WAIT_OBJECT_0)
            return;
        next = win::Now() + std::chrono::milliseconds(kProbePeriodMs);
        if (answering_.load() || ProbeOnce()) {
            std::lock_guard<std::mutex> guard(probeMutex_);
            // A request that timed out since the answer marks the device again: probe on.
            if (answering_.load()) {
                probeRunning_ = false;
                return;
            }
        }
    }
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
    // Each read has a wait of 0, so an empty queue ends the loop immediately and draining costs no
    // time.
    std::uint8_t stale[ChannelPacket::kSize];
    for (std::size_t i = 0; i < kMaxDrainedReports && device.Read(stale, sizeof stale, nullptr, 0) != 0; ++i) {
    }
}

int CDeviceChannel::Exchange(const std::uint8_t* request, std::size_t requestLength, std::uint8_t* reply,
                             std::size_t replyLength, std::uint32_t* bytesRead, std::uint32_t receiverTimeoutMs,
                             bool matchEcho, bool probe)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    // A marked device costs no wait here and busy_ stays untouched; a probe passes, as it is the
    // one that finds out whether the device is back.
    if (!probe && !answering_.load())
        return kChannelNoReply;
    busy_.store(true);
    int result = kChannelNoReply;
    bool silent = false;
    if (open_.load() != 0 && reply != nullptr && replyLength >= ChannelPacket::kSize) {
        ChannelPacket packet;
        // A short request is filled up with zeros and a long one is cut at 64 bytes. The check sum
        // is not computed here: the bytes go out as the caller prepared them.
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
            // The caller's time-out counts only through the receiver, so a quick request on the
            // cable still waits up to 1000 ms.
            timeoutMs = wireless ? receiverTimeoutMs : kCableTimeoutMs;
            // Draining has to come before the write, since afterwards it could throw away the very
            // reply being waited for.
            DrainQueuedReplies(*device);
            written = device->Write(packet.bytes.data(), ChannelPacket::kSize, nullptr, timeoutMs) != 0;
        }
        if (!written) {
            result = kChannelWriteFailed;
        } else {
            std::unique_lock<Lock> guard(transportLock_, std::defer_lock);
            if (!probe)
                guard.lock();
            bool echoed = false;
            // The second read is there for one stray or late report ahead of the real reply. When
            // chunk 0x0038 is answered first by a late reply for offset 0x0000 with the same
            // command, byte 5 differs, and the next read gets its chance.
            for (int read = 0; read < kMaxReads; ++read) {
                std::uint32_t got = 0;
                if (device->Read(reply, static_cast<std::uint32_t>(ChannelPacket::kSize), &got, timeoutMs) == 0) {
                    // Nothing came within the wait: a second wait would only double what a silent
                    // device costs.
                    result = kChannelNoReply;
                    silent = true;
                    break;
                }
                result = kChannelDone;
                if (bytesRead != nullptr)
                    *bytesRead = got;
                if (reply[3] == packet.Command()) {
                    // A late reply to an earlier chunk of the same command is no answer to this one.
                    echoed = !matchEcho || (reply[4] == packet.DataLength() && reply[5] == packet.bytes[5] &&
                                            reply[6] == packet.bytes[6]);
                    if (echoed)
                        break;
                    continue;
                }
                echoed = false;
                // Only the receiver uses this byte to say its device was silent. No second read
                // follows, and since a report did arrive, the device is not marked.
                if (wireless && reply[3] == kReceiverNoAnswer) {
                    result = kChannelReceiverBusy;
                    break;
                }
            }
            // Two reports that both fail to match must not pass as success, or Chunked would copy
            // another chunk's data to this chunk's place.
            if (matchEcho && result == kChannelDone && !echoed)
                result = kChannelNoReply;
            // Any report clears the mark, whatever its command, because the probe asks only
            // whether something answers. A failed write or a wait that ran out does not get this
            // far with silent false.
            if (probe && !silent)
                SetAnswering(true);
        }
    }
    busy_.store(false);
    // By now the transport lock taken above is released, so the handler does not run under it. A
    // failed write does not mark the device; only a reply that stayed away does.
    if (silent && !probe)
        SetAnswering(false);
    return result;
}

int CDeviceChannel::ExchangePacket(Lock& lock, const ChannelPacket& request, ChannelPacket& reply, bool quick,
                                   bool matchEcho)
{
    // Checked before the lock, which a probe of a silent device may hold for a whole wait.
    if (!answering_.load())
        return kChannelNoReply;
    int result = kChannelNoReply;
    {
        std::lock_guard<Lock> guard(lock);
        result = Exchange(request.bytes.data(), ChannelPacket::kSize, reply.bytes.data(), ChannelPacket::kSize, nullptr,
                          quick ? kReceiverQuickTimeoutMs : kReceiverTimeoutMs, matchEcho);
    }
    // The status byte is looked at only after a successful exchange, because otherwise reply may
    // still hold an earlier chunk's packet.
    if (result == kChannelDone && reply.Status() == ChannelPacket::kStatusError)
        result = kChannelStatusError;
    else if (result == kChannelDone && reply.Status() == ChannelPacket::kStatusRejected)
        result = kChannelStatusRejected;
    if (win::DebugOn(win::DebugChannel::Hid) && request.Command() != kLightFrameCommand)
        win::DebugPrint(win::DebugChannel::Hid, "command 0x%02X length %u offset 0x%04X: %s", request.Command(),
                        static_cast<unsigned>(request.DataLength()), static_cast<unsigned>(request.Offset()),
                        ResultName(result));
    return result;
}

int CDeviceChannel::SingleCommand(std::uint8_t command, std::size_t length, std::uint16_t offset,
                                  std::uint8_t* destination, const std::uint8_t* source)
{
    const ChannelPacket request = ChannelPacket::Request(command, length, offset, source);
    ChannelPacket reply;
    const int result = ExchangePacket(commandLock_, request, reply, false, false);
    // The number copied is the request's length after the cut to 56, not the length the device
    // reports, so destination needs room for that many: a length of 100 copies 56 bytes.
    if (result == kChannelDone && destination != nullptr)
        std::memcpy(destination, reply.Data(), request.DataLength());
    return result;
}

// Sends 512 bytes in chunks of 56 as nine full packets and one of 8, at offsets base + 0, 56 and
// so on up to 504. chunkSize must be 1 to 56: with 0 the loop would not advance, and with more the
// packet would carry less than is counted as done. A length of 0 sends nothing and gives
// kChannelDone.
int CDeviceChannel::Chunked(Lock& lock, const Transfer& transfer)
{
    ChannelPacket reply;   // reused for every chunk: a lost reply is told from an earlier one by its command
    for (int done = 0; done < transfer.length;) {
        const std::size_t count = std::min(transfer.chunkSize, static_cast<std::size_t>(transfer.length - done));
        // The chunk is skipped but counted, so a stream keeps its pace while another exchange
        // runs. For such a transfer kChannelDone does not mean that every chunk went out.
        if (transfer.dropWhileBusy && busy_.load()) {
            done += static_cast<int>(count);
            continue;
        }
        const auto offset = static_cast<std::uint16_t>(transfer.baseOffset + done);
        const std::uint8_t* data = transfer.source != nullptr ? transfer.source + done : nullptr;
        const ChannelPacket request = ChannelPacket::Request(transfer.command, count, offset, data);
        const int result = ExchangePacket(lock, request, reply, transfer.quick, true);
        // The first failure ends the transfer, with the chunks before it already sent or already
        // copied to destination; a caller must not take a partly filled buffer for a whole one.
        if (result != kChannelDone)
            return result;
        if (transfer.destination != nullptr)
            std::memcpy(transfer.destination + done, reply.Data(), count);
        done += static_cast<int>(count);
    }
    return kChannelDone;
}
