// The answer to a companion tool's query, sent back to the tool that asked and to no other.
#include <cstdint>

#include "devicelink/DeviceTables.h"
#include "devicelink/WindowMessages.h"
#include "platform/win/MessagePort.h"
#include "shell/MainWnd.h"
#include "shell/ToolWindowPayload.h"

namespace {

// Packs five head integers and three integers for each row of the device table into a fixed-size
// payload and sends it as the reply to the query. Values are stored low byte first whatever the
// machine's own order, and the payload starts zeroed, so places that no row fills stay 0.
void PutInteger(ToolWindowPayload& payload, std::size_t index, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        payload[4 * index + i] = static_cast<unsigned char>(bits >> (8 * i));
}

}  // namespace

ToolWindowPayload BuildToolWindowPayload()
{
    ToolWindowPayload payload{};
    const std::int32_t head[] = {2, 3, 0, 2, DeviceTabTableCount};
    for (std::size_t i = 0; i < std::size(head); ++i)
        PutInteger(payload, i, head[i]);
    for (std::size_t row = 0; row < DeviceTabTable.size(); ++row) {
        // Rows follow the five head integers: row 2 fills integers 11, 12 and 13, which are bytes
        // 44 to 55.
        PutInteger(payload, 5 + 3 * row, DeviceTabTable[row].VendorId);
        PutInteger(payload, 6 + 3 * row, DeviceTabTable[row].ProductId);
        PutInteger(payload, 7 + 3 * row, DeviceTabTable[row].Kind);
    }
    return payload;
}

void CMainWnd::SendToolWindowData(LPARAM query)
{
    const ToolWindowPayload payload = BuildToolWindowPayload();
    win::ReplyToQuery(query, COPYDATA_TOOL_WINDOW, payload.data(), payload.size());
}
