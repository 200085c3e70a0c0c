// The command set of the device protocol, one operation per command code.
#include <algorithm>
#include <cstring>

#include "devicelink/DeviceChannel.h"
#include "devicelink/DeviceInfoBlock.h"
#include "platform/win/Tick.h"

namespace {

// These values are the command codes put into the request packets, so they are fixed by the
// device's protocol and cannot be renumbered. The sequence has gaps, and a write is not always its
// read plus one: the key table is read with 0x07 but written with 0x09.
enum Command : std::uint8_t {
    kCmdBegin = 0x01,
    kCmdEnd = 0x02,
    kCmdReadInfoBlock = 0x03,
    kCmdWriteInfoBlock = 0x04,
    kCmdReadProfileMemory = 0x05,
    kCmdWriteProfileMemory = 0x06,
    kCmdReadKeyTable = 0x07,
    kCmdWriteKeyTable = 0x09,
    kCmdReadKeyColorBank = 0x0A,
    kCmdWriteKeyColorBank = 0x0B,
    kCmdWriteLightFrame = 0x12,
    kCmdWriteMacroImage = 0x15,
    kCmdWriteShootImage = 0x17,
    kCmdReadPowerStatus = 0x1A,
    kCmdReadKeyPositions = 0x1B,
    kCmdHostLighting = 0x1C,
    kCmdWriteKeyTableB = 0x27,
    kCmdQueryLink = 0xAA,
};

// Milliseconds that CmdEnd lets pass before it sends the closing command.
constexpr std::uint32_t kEndSettleMs = 10;
constexpr std::uint8_t kLinkUpByte = 0xFF;

}  // namespace

int CDeviceChannel::CmdBegin() { return SingleCommand(kCmdBegin, 0, 0); }

// The int argument is ignored. Only the pause depends on answering_: SingleCommand is called
// either way and its result is returned.
int CDeviceChannel::CmdEnd(int)
{
    // A device marked not answering is sent nothing: there is no series to let it finish.
    if (answering_.load())
        Sleep(kEndSettleMs);
    return SingleCommand(kCmdEnd, 0, 0);
}

int CDeviceChannel::CmdHostLighting() { return SingleCommand(kCmdHostLighting, 0, 0); }

int CDeviceChannel::ReadInfoBlock(std::uint8_t* destination)
{
    // The read goes into a local block and is copied out only on kChannelDone, so a transfer that
    // fails halfway leaves the caller's buffer as it was. On success, destination must have room
    // for DeviceInfoBlock::kSize bytes.
    DeviceInfoBlock block;
    const int result = Chunked(commandLock_, {.command = kCmdReadInfoBlock,
                                              .length = static_cast<int>(DeviceInfoBlock::kSize),
                                              .chunkSize = GetChunkSize(),
                                              .destination = block.bytes.data()});
    if (result == kChannelDone)
        std::memcpy(destination, block.bytes.data(), DeviceInfoBlock::kSize);
    return result;
}

// Tells whether anything answers at all, not whether the read worked: a reply that Exchange
// reports as some other error still counts as true. Only silence or a failed write gives false.
bool CDeviceChannel::ProbeOnce()
{
    // The first packet of the information block: a plain read that every model answers.
    const ChannelPacket request = ChannelPacket::Request(
        kCmdReadInfoBlock, std::min<std::size_t>(GetChunkSize(), DeviceInfoBlock::kSize), 0, nullptr);
    ChannelPacket reply;
    // Exchange is called directly here, so the lock has to be taken by hand; the other commands
    // pass it to Chunked or ExchangePacket.
    std::lock_guard<Lock> guard(commandLock_);
    const int result = Exchange(request.bytes.data(), ChannelPacket::kSize, reply.bytes.data(), ChannelPacket::kSize,
                                nullptr, kReceiverTimeoutMs, false, true);
    return result != kChannelNoReply && result != kChannelWriteFailed;
}

int CDeviceChannel::WriteInfoBlock(const std::uint8_t* source)
{
    // Unlike the read, which is split into chunks, the whole block is handed over as one command
    // at offset 0.
    return SingleCommand(kCmdWriteInfoBlock, DeviceInfoBlock::kSize, 0, nullptr, source);
}

int CDeviceChannel::ReadKeyTable(std::uint8_t* destination)
{
    // The destination must hold GetBlockSize() bytes, since that is the length requested whatever
    // the caller expected.
    return Chunked(commandLock_, {.command = kCmdReadKeyTable, .length = GetBlockSize(),
                                  .chunkSize = GetChunkSize(), .destination = destination});
}

// Shared body of the two key table writes, which differ only in the command code. Bank 0 is the
// only one accepted; another bank returns kChannelBadBank before anything is sent.
int CDeviceChannel::WriteKeyTableWith(std::uint8_t command, const std::uint8_t* source, int bank)
{
    if (bank != 0)
        return kChannelBadBank;
    return Chunked(commandLock_, {.command = command, .length = GetBlockSize(), .chunkSize = GetChunkSize(),
                                  .source = source});
}

int CDeviceChannel::WriteKeyTable(const std::uint8_t* source, int bank)
{
    return WriteKeyTableWith(kCmdWriteKeyTable, source, bank);
}

int CDeviceChannel::WriteKeyTableB(const std::uint8_t* source, int bank)
{
    return WriteKeyTableWith(kCmdWriteKeyTableB, source, bank);
}

int CDeviceChannel::ReadKeyPositions(std::uint8_t* destination)
{
    // One third of the key table's length, by integer division: a block size of 384 would ask for
    // 128 bytes.
    return Chunked(commandLock_, {.command = kCmdReadKeyPositions, .length = GetBlockSize() / 3,
                                  .chunkSize = GetChunkSize(), .destination = destination});
}

int CDeviceChannel::ReadKeyColorBank(std::uint8_t* destination, int n, int bank, int bankSize)
{
    // Banks lie one after another, so the start is bank times bankSize: bank 2 with a bankSize of
    // 512 starts at 1024. The length n is separate and may be shorter than a bank.
    return Chunked(commandLock_, {.command = kCmdReadKeyColorBank, .length = n, .baseOffset = bank * bankSize,
                                  .chunkSize = GetChunkSize(), .destination = destination});
}

int CDeviceChannel::WriteKeyColorBank(const std::uint8_t* source, int n, int bank, int bankSize)
{
    // Uses streamLock_, shared with WriteLightFrame, while the matching read uses commandLock_.
    return Chunked(streamLock_, {.command = kCmdWriteKeyColorBank, .length = n, .baseOffset = bank * bankSize,
                                 .chunkSize = GetChunkSize(), .source = source});
}

int CDeviceChannel::WriteLightFrame(const std::uint8_t* frame, int n)
{
    // The only command here that sets quick and dropWhileBusy, so callers should not count on each
    // frame reaching the device.
    return Chunked(streamLock_, {.command = kCmdWriteLightFrame, .length = n, .chunkSize = GetChunkSize(),
                                 .source = frame, .quick = true, .dropWhileBusy = true});
}

int CDeviceChannel::WriteMacroImage(const std::uint8_t* source, int n)
{
    return Chunked(commandLock_, {.command = kCmdWriteMacroImage, .length = n, .chunkSize = GetChunkSize(),
                                  .source = source});
}

int CDeviceChannel::WriteShootImage(const std::uint8_t* source, int n)
{
    // The chunk size is the constant kCableChunkSize, not GetChunkSize() as in the other chunked
    // transfers.
    return Chunked(commandLock_, {.command = kCmdWriteShootImage, .length = n, .chunkSize = kCableChunkSize,
                                  .source = source});
}

int CDeviceChannel::WriteProfileMemory(const std::uint8_t* source, int n, int offset)
{
    return Chunked(commandLock_, {.command = kCmdWriteProfileMemory, .length = n, .baseOffset = offset,
                                  .chunkSize = GetChunkSize(), .source = source});
}

int CDeviceChannel::ReadProfileMemory(std::uint8_t* destination, int n, int offset)
{
    return Chunked(commandLock_, {.command = kCmdReadProfileMemory, .length = n, .baseOffset = offset,
                                  .chunkSize = GetChunkSize(), .destination = destination});
}

int CDeviceChannel::ReadPowerStatus(std::uint8_t* destination, int n, int offset)
{
    // The copy is bounded by the packet's data area whatever the caller asks for.
    const std::size_t length = n > 0 ? static_cast<std::size_t>(n) : 0;
    // A negative n has become 0 by now. The offset is narrowed to 16 bits, so it must lie between
    // 0 and 65535.
    return SingleCommand(kCmdReadPowerStatus, length, static_cast<std::uint16_t>(offset), destination);
}

// Folds three states into two: kLinkUnknown gives false just as kLinkDown does. Callers that must
// tell silence from a reported loss need QueryLinkState.
bool CDeviceChannel::QueryLink() { return QueryLinkState() == kLinkUp; }

CDeviceChannel::LinkState CDeviceChannel::QueryLinkState()
{
    // Without a wireless connection there is no radio link to ask about, so the answer is up and
    // no packet is sent.
    if (wireless_.load() == 0)
        return kLinkUp;
    const ChannelPacket request = ChannelPacket::Request(kCmdQueryLink, 0, 0, nullptr);
    ChannelPacket reply;
    const int result = ExchangePacket(commandLock_, request, reply, false, false);
    if (result == kChannelNoReply || result == kChannelWriteFailed)
        return kLinkUnknown;
    // Up needs both a completed exchange and 0xFF as the first data byte. A first byte of 0x00, or
    // an error other than the two handled above, counts as down.
    return result == kChannelDone && reply.Data()[0] == kLinkUpByte ? kLinkUp : kLinkDown;
}
