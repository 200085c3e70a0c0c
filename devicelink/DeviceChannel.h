#pragma once
// A device's request/reply command channel over its cable and receiver command interfaces.
// Every exchange drops the replies still queued from earlier requests, writes one 64-byte request
// and reads the reply matched on the command byte; larger transfers go as one packet per chunk,
// whose reply must also repeat the chunk's data length and offset.
//
// A device that lets a reply's wait run out is marked not answering: one wait is all a silent
// device costs the caller, and while the mark is on every request fails at once with
// kChannelNoReply. A probe on a thread of its own asks the device again every probe period, with
// the full time-out, and clears the mark once the device answers; opening an interface or
// switching the link clears it too. A device that answers slowly but within the wait is never
// marked.
//
// Locks: the command lock (or, for the streaming operations, the stream lock) is taken before
// the transport lock, never after it, and no operation holds the command and stream locks
// together. The transport lock also guards the interfaces while the device manager opens,
// closes or switches them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "devicelink/ChannelPacket.h"
#include "devicelink/HidDevice.h"

// Results of the command operations.
inline constexpr int kChannelDone = 1;
inline constexpr int kChannelNoReply = 0;            // channel not open (nothing sent), or no reply read
inline constexpr int kChannelWriteFailed = -1;
inline constexpr int kChannelReceiverBusy = -101;    // the receiver answered 0xAA: its device did not
inline constexpr int kChannelStatusError = -102;     // reply status 0xFF
inline constexpr int kChannelStatusRejected = -103;  // reply status 0xFE
inline constexpr int kChannelBadBank = -201;         // key table asked for a bank other than 0

// Connection type that routes exchanges through the receiver; any other value selects the cable.
inline constexpr int kConnectionReceiver = 2;

class CDeviceChannel {
public:
    using Lock = std::recursive_mutex;

    static constexpr std::uint16_t kMaxBlockSize = 512;
    static constexpr std::uint8_t kCableChunkSize = 56;
    static constexpr std::uint8_t kReceiverChunkSize = 24;
    static constexpr std::uint32_t kCableTimeoutMs = 1000;
    static constexpr std::uint32_t kReceiverTimeoutMs = 5000;
    static constexpr std::uint32_t kReceiverQuickTimeoutMs = 500;
    // From the start of one probe to the start of the next.
    static constexpr std::uint32_t kProbePeriodMs = 1000;

    CDeviceChannel();
    ~CDeviceChannel();
    CDeviceChannel(const CDeviceChannel&) = delete;
    CDeviceChannel& operator=(const CDeviceChannel&) = delete;

    int IsOpen() const { return open_.load(); }
    // The device manager sets this, holding the transport lock, once it has opened an interface.
    // Opening clears the not-answering mark.
    void SetOpen(int open);
    int IsWireless() const { return wireless_.load(); }
    void SetConnectionType(int type);
    bool SetBlockSize(std::uint16_t size);
    std::uint16_t GetBlockSize() const { return blockSize_.load(); }
    std::uint8_t GetChunkSize() const { return chunkSize_.load(); }
    bool IsBusy() const { return busy_.load(); }
    // Kept for the light-sync logic and the device's light thread; the channel does not use it.
    int GetLightSync() const { return lightSync_.load(); }
    void SetLightSync(int on) { lightSync_.store(on != 0 ? 1 : 0); }

    // False while the device is marked not answering.
    bool IsAnswering() const { return answering_.load(); }
    // Told of every change of the mark, with the new state: on the thread of the request whose
    // wait ran out, on the probe's thread, or on the one that opened or switched the interface.
    // It must not call into the channel.
    using AnsweringHandler = std::function<void(bool answering)>;
    void SetAnsweringHandler(AnsweringHandler handler);

    CHidDevice& CableInterface() { return cable_; }
    CHidDevice& ReceiverInterface() { return receiver_; }
    Lock& TransportLock() { return transportLock_; }
    // Held by the device objects while they open or close their listen channel's receiver interface.
    Lock& ReceiverInputLock() { return receiverInputLock_; }

    // One exchange: 1000 ms on the cable, 5000 ms (quick: 500 ms) through the receiver. The reply
    // buffer must hold a whole packet.
    int Transact(const std::uint8_t* request, std::size_t requestLength, std::uint8_t* reply,
                 std::size_t replyLength, std::uint32_t* bytesRead);
    int TransactQuick(const std::uint8_t* request, std::size_t requestLength, std::uint8_t* reply,
                      std::size_t replyLength, std::uint32_t* bytesRead);

    int CmdBegin();
    // Waits 10 ms first, letting the device finish the series it closes; the flag is not read.
    int CmdEnd(int flag = 0);
    int CmdHostLighting();
    int ReadInfoBlock(std::uint8_t* destination);          // 34 bytes, filled only when all went through
    int WriteInfoBlock(const std::uint8_t* source);        // 34 bytes in one packet
    int ReadKeyTable(std::uint8_t* destination);           // block-size bytes
    int WriteKeyTable(const std::uint8_t* source, int bank);
    int WriteKeyTableB(const std::uint8_t* source, int bank);
    int ReadKeyPositions(std::uint8_t* destination);       // block size / 3 bytes
    int ReadKeyColorBank(std::uint8_t* destination, int n, int bank, int bankSize);
    int WriteKeyColorBank(const std::uint8_t* source, int n, int bank, int bankSize);
    int WriteLightFrame(const std::uint8_t* frame, int n);
    int WriteMacroImage(const std::uint8_t* source, int n);
    int WriteShootImage(const std::uint8_t* source, int n);
    int WriteProfileMemory(const std::uint8_t* source, int n, int offset);
    int ReadProfileMemory(std::uint8_t* destination, int n, int offset);
    int ReadPowerStatus(std::uint8_t* destination, int n, int offset);   // at most the 56 data bytes
    bool QueryLink();
    // The receiver's link: kLinkUp, kLinkDown, or kLinkUnknown when the exchange itself failed
    // (nothing written or no reply), so that a caller waiting for the link can give up.
    enum LinkState { kLinkUnknown = -1, kLinkDown = 0, kLinkUp = 1 };
    LinkState QueryLinkState();

private:
    // One chunked transfer: exactly one of source and destination is set.
    struct Transfer {
        std::uint8_t command = 0;
        int length = 0;
        int baseOffset = 0;
        std::size_t chunkSize = 0;
        const std::uint8_t* source = nullptr;
        std::uint8_t* destination = nullptr;
        bool quick = false;
        bool dropWhileBusy = false;
    };

    // Sets or clears the mark and tells the handler when that changed it.
    void SetAnswering(bool answering);
    // The probe's thread: one exchange every probe period that goes out whatever the mark, until
    // the device answers or the probe is stopped. Its reads wait without the transport lock, so
    // that the device manager can open, close or switch the interfaces meanwhile (which breaks
    // the wait off).
    void StartProbe();
    void StopProbe();
    void ProbeLoop();
    bool ProbeOnce();

    // Input reports queued on the interface before a request are answers to earlier ones that
    // came too late: they are dropped.
    static void DrainQueuedReplies(CHidDevice& device);
    // matchEcho: the reply must repeat the request's data length and offset as well as its
    // command; else it counts as no reply (chunks, where the command alone cannot tell them apart).
    int Exchange(const std::uint8_t* request, std::size_t requestLength, std::uint8_t* reply,
                 std::size_t replyLength, std::uint32_t* bytesRead, std::uint32_t receiverTimeoutMs, bool matchEcho,
                 bool probe = false);
    // One packet under the given lock, with the status mapped to its code.
    int ExchangePacket(Lock& lock, const ChannelPacket& request, ChannelPacket& reply, bool quick, bool matchEcho);
    int SingleCommand(std::uint8_t command, std::size_t length, std::uint16_t offset,
                      std::uint8_t* destination = nullptr, const std::uint8_t* source = nullptr);
    int Chunked(Lock& lock, const Transfer& transfer);
    int WriteKeyTableWith(std::uint8_t command, const std::uint8_t* source, int bank);

    std::atomic<std::uint16_t> blockSize_{kMaxBlockSize};
    std::atomic<bool> busy_{false};
    std::atomic<int> open_{0};
    std::atomic<int> lightSync_{0};
    CHidDevice cable_;
    CHidDevice receiver_;
    Lock transportLock_;
    Lock receiverInputLock_;
    Lock commandLock_;
    Lock streamLock_;
    std::atomic<int> wireless_{0};
    std::atomic<std::uint8_t> chunkSize_{kReceiverChunkSize};
    std::atomic<bool> answering_{true};
    std::mutex handlerMutex_;
    AnsweringHandler answeringHandler_;
    // The probe's thread and its manual-reset stop event, under probeMutex_.
    std::mutex probeMutex_;
    HANDLE probeThread_ = nullptr;
    bool probeRunning_ = false;
    HANDLE probeStop_ = nullptr;
};
