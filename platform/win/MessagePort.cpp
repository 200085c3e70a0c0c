/*
 * Carries registered window messages between processes of one user over a Unix datagram socket in
 * the private runtime folder. A receiver thread waits on that socket and on an eventfd; it checks
 * each datagram's sender, decodes it by its magic, and records a listener, runs a handler or posts
 * to windows. A query's lParam is replaced by a ticket that leads ReplyToQuery back to the peer
 * that asked. The sending side opens a socket of its own and, where it needs an answer, waits on
 * it until a deadline. Names must be admitted before messages under them are taken.
 */
#include "platform/win/MessagePort.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "platform/win/DebugLog.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/Utf8.h"

namespace win {
namespace {

constexpr unsigned char kMagic[4] = {'S', 'L', 'M', 'P'};
constexpr std::uint32_t kVersion = 1;
// The layout is magic at 0, version at 4, wParam at 8, lParam at 16 and the zero-padded name from
// 24 to the end.
constexpr size_t kVersionAt = 4;
constexpr size_t kWParamAt = 8;
constexpr size_t kLParamAt = 16;
constexpr size_t kNameAt = 24;
static_assert(kNameAt + kPortNameBytes == kPortDatagramSize);

// Written byte by byte, so the form does not depend on the machine's byte order: 0x0102 in 4 bytes
// becomes 02 01 00 00.
void PutLittleEndian(unsigned char* at, std::uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t GetLittleEndian(const unsigned char* at, size_t bytes) {
    std::uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return value;
}

// Names that cross: non-empty, without control characters, and short enough for the datagram.
bool CanCross(const std::wstring& name, const std::string& utf8) {
    // A name that fills the field is refused, because DecodeDatagram needs at least one zero byte
    // to find the end.
    if (name.empty() || utf8.size() >= kPortNameBytes) return false;
    for (const wchar_t ch : name) {
        if (ch < 0x20 || ch == 0x7F) return false;
    }
    return true;
}

// Hook messages carry the address of the hooked event: only this process's own hooks send them.
// Registered names match without regard to ASCII case, and so does this test.
bool IsHookMessage(const std::wstring& name) {
    static constexpr std::wstring_view kPrefix = L"WM_HOOK_";
    // The length test must come first, since the comparison reads as many characters of the name
    // as the prefix has. A lower-case 'w' is raised to 'W' before it is compared, so "wm_hook_x"
    // is caught as well.
    return name.size() >= kPrefix.size()
        && std::equal(kPrefix.begin(), kPrefix.end(), name.begin(), [](wchar_t a, wchar_t b) {
               return a == (b >= L'a' && b <= L'z' ? b - L'a' + L'A' : b);
           });
}

// The registered id of a name that other processes may use; 0 for one that cannot cross.
UINT CrossingId(const wchar_t* name) {
    if (!name) return 0;
    const std::wstring wide(name);
    // Both tests run before the registration, so a refused name is not registered here.
    if (!CanCross(wide, WideToUtf8(wide)) || IsHookMessage(wide)) return 0;
    return RegisterWindowMessage(name);
}

// Peers whose queries wait for a reply, by ticket; the oldest are forgotten past this many.
constexpr size_t kWaitingPeers = 32;
constexpr unsigned char kReplyMagic[4] = {'S', 'L', 'M', 'R'};
// A peer's request for the broadcasts of a name: the message datagram's form under its own magic.
constexpr unsigned char kListenMagic[4] = {'S', 'L', 'M', 'L'};
// Listeners of one name; the oldest are forgotten past this many.
constexpr size_t kListenersPerMessage = 16;
// A message whose sender asks for the port's word on it: the message datagram's form under its
// own magic. The word goes back to the sender's address: "SLMS", version 1, 0 (taken) or 1
// (refused) as a 32-bit little-endian integer, then why it was refused in UTF-8.
constexpr unsigned char kCheckedMagic[4] = {'S', 'L', 'M', 'C'};
constexpr unsigned char kStatusMagic[4] = {'S', 'L', 'M', 'S'};
// Four bytes each for the magic, the version and the code; the reason text starts at 12 and runs
// to the end of the datagram.
constexpr size_t kStatusHeader = 12;
constexpr size_t kStatusReasonBytes = 256;

struct Peer {
    sockaddr_un address{};
    socklen_t length = 0;

    bool operator==(const Peer& other) const {
        // Only the first `length` bytes of an address count. The bytes are compared rather than
        // read as text because an abstract address begins with a zero byte and would look like an
        // empty string.
        return length == other.length && std::memcmp(&address, &other.address, static_cast<size_t>(length)) == 0;
    }
};

// The mutex guards these members. A socket of -1 means the port is closed. The receiver thread is
// handed its two descriptors as arguments and so need not read them from here.
struct Port {
    std::mutex mutex;
    std::set<UINT> allowed;
    std::set<UINT> queries;
    // Tickets only grow and the map is ordered by them, so the first entry is the oldest query.
    std::map<LPARAM, Peer> waiting;
    std::map<UINT, std::function<void(WPARAM, LPARAM)>> handlers;
    std::set<UINT> listenable;
    std::map<UINT, std::vector<Peer>> listeners;
    LPARAM lastTicket = 0;
    int socket = -1;
    int wake = -1;
    std::thread receiver;
    std::string path;
};

Port& ThePort() {
    // Never destroyed: at exit the receiver may still be running, and destroying a joinable
    // std::thread ends the program with std::terminate.
    static auto* port = new Port;
    return *port;
}

// Returns false so that a caller can set the reason and leave in one statement; a null error
// pointer means the reason is not wanted.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// An empty folder stays empty, so that a refusal by PrivateRuntimeFolder is seen by callers and
// does not turn into "/messages" at the root.
std::string PortPathIn(const std::string& folder) { return folder.empty() ? folder : folder + "/messages"; }

bool FillAddress(const std::string& path, sockaddr_un& address, std::string* error) {
    address = {};
    address.sun_family = AF_UNIX;
    // The zeroed address supplies the terminator, so the path must be shorter than the field: with
    // Linux's 108 bytes, at most 107.
    if (path.size() >= sizeof(address.sun_path)) return Fail(error, "socket path too long: " + path);
    path.copy(address.sun_path, path.size());
    return true;
}

bool AnotherProcessListens(const sockaddr_un& address) {
    const int probe = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Without a probe nothing can be learned, so the answer is yes and the caller leaves the
    // existing socket file alone.
    if (probe < 0) return true;
    // Connecting a datagram socket sends nothing. It succeeds while a socket is bound to the path
    // and is refused when only the file of a dead process remains.
    const bool listens = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(probe);
    return listens;
}

// The port's lists of what may cross: let through, answered, listened to.
using Admission = std::set<UINT> Port::*;

// The pointer to member picks which of the port's sets is searched, so one locked lookup serves
// all three lists.
bool IsAdmitted(Admission list, UINT message) {
    auto& port = ThePort();
    std::lock_guard lock(port.mutex);
    return (port.*list).count(message) != 0;
}

bool Admit(Admission list, const wchar_t* name) {
    const UINT id = CrossingId(name);
    if (id == 0) return false;
    auto& port = ThePort();
    std::lock_guard lock(port.mutex);
    (port.*list).insert(id);
    return true;
}

// A ticket for a query from a peer that can be answered (it has an address); 0 for one that has none.
LPARAM TicketFor(const sockaddr_un& address, socklen_t length) {
    // A sender that never bound its socket has no address beyond the family field at most, so
    // there is nowhere to send a reply.
    if (length <= static_cast<socklen_t>(sizeof(sa_family_t))) return 0;
    auto& port = ThePort();
    std::lock_guard lock(port.mutex);
    // The count is raised before use, so the first ticket is 1 and 0 stays free to mean that there
    // is none.
    const LPARAM ticket = ++port.lastTicket;
    port.waiting[ticket] = Peer{address, length};
    while (port.waiting.size() > kWaitingPeers) port.waiting.erase(port.waiting.begin());
    return ticket;
}

void ForgetTicket(LPARAM ticket) {
    auto& port = ThePort();
    std::lock_guard lock(port.mutex);
    port.waiting.erase(ticket);
}

// The sender's user from the credentials the kernel attaches, and its process into *sender;
// descriptors passed along are closed.
bool FromThisUser(msghdr& header, pid_t* sender) {
    // Starts as false, so a datagram that brings no credentials is refused like one from another
    // user.
    bool sameUser = false;
    bool descriptors = false;
    for (cmsghdr* part = CMSG_FIRSTHDR(&header); part; part = CMSG_NXTHDR(&header, part)) {
        if (part->cmsg_level != SOL_SOCKET) continue;
        if (part->cmsg_type == SCM_CREDENTIALS && part->cmsg_len == CMSG_LEN(sizeof(ucred))) {
            ucred credentials;
            std::memcpy(&credentials, CMSG_DATA(part), sizeof(credentials));
            sameUser = credentials.uid == ::geteuid();
            if (sender) *sender = credentials.pid;
        } else if (part->cmsg_type == SCM_RIGHTS) {
            descriptors = true;
            // The length without its header gives the count: two descriptors take 8 bytes, and 8 /
            // 4 is 2. Each is already open in this process by now and would leak if it were not
            // closed here.
            const size_t count = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t i = 0; i < count; ++i) {
                int fd;
                std::memcpy(&fd, CMSG_DATA(part) + i * sizeof(int), sizeof(fd));
                ::close(fd);
            }
        }
    }
    // The verdict waits until the whole list has been walked, so that descriptors are closed even
    // when the credentials have already ruled the datagram out.
    return sameUser && !descriptors;
}

// One whole datagram of this user into the buffer, with the sender's address and process when
// asked for; -1 when there is none, it was cut short, or another user sent it.
ssize_t ReceiveFromThisUser(int socket, unsigned char* buffer, size_t capacity, sockaddr_un* peer = nullptr,
                            socklen_t* peerLength = nullptr, pid_t* sender = nullptr) {
    // Room for the credentials and 16 descriptors. When more are sent the kernel sets MSG_CTRUNC,
    // and the datagram is refused below.
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(16 * sizeof(int))];
    iovec data{buffer, capacity};
    msghdr header{};
    header.msg_name = peer;
    header.msg_namelen = peer ? sizeof(*peer) : 0;
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof(control);
    // With MSG_TRUNC the result is the datagram's real length even when the buffer was smaller.
    // MSG_DONTWAIT matters because a poll may report a datagram that is gone or dropped by the
    // time it is read.
    const ssize_t size = ::recvmsg(socket, &header, MSG_DONTWAIT | MSG_TRUNC | MSG_CMSG_CLOEXEC);
    if (size < 0) return -1;
    // FromThisUser stands first so that it runs for a truncated datagram too and closes the
    // descriptors that came with it.
    if (!FromThisUser(header, sender) || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
        if (DebugOn(DebugChannel::Port))
            DebugPrint(DebugChannel::Port, "refused a datagram of %zd bytes: another user's, cut short or carrying descriptors",
                       size);
        return -1;
    }
    // The kernel has replaced msg_namelen with the sender's actual address length, which the
    // ticket and listener code needs to tell a bound peer from an unbound one.
    if (peerLength) *peerLength = header.msg_namelen;
    return size;
}

std::optional<PortDatagram> EncodeDatagram(const unsigned char (&magic)[4], const PortMessage& message) {
    const std::string name = WideToUtf8(message.name);
    if (!CanCross(message.name, name)) return std::nullopt;
    // The array starts as zeros, which gives the name its terminator and its padding without
    // further writes.
    PortDatagram datagram{};
    std::memcpy(datagram.data(), magic, sizeof(magic));
    PutLittleEndian(datagram.data() + kVersionAt, kVersion, 4);
    PutLittleEndian(datagram.data() + kWParamAt, static_cast<std::uint64_t>(message.wParam), 8);
    PutLittleEndian(datagram.data() + kLParamAt, static_cast<std::uint64_t>(message.lParam), 8);
    name.copy(reinterpret_cast<char*>(datagram.data() + kNameAt), name.size());
    return datagram;
}

std::optional<PortMessage> DecodeDatagram(const unsigned char (&magic)[4], const unsigned char* data, size_t size) {
    if (!data || size != kPortDatagramSize || std::memcmp(data, magic, sizeof(magic)) != 0 ||
        GetLittleEndian(data + kVersionAt, 4) != kVersion) {
        return std::nullopt;
    }
    const unsigned char* field = data + kNameAt;
    const auto* end = static_cast<const unsigned char*>(std::memchr(field, 0, kPortNameBytes));
    if (!end) return std::nullopt;
    // The padding must be all zeros, so nothing can travel unseen behind the name and a message
    // has one valid form only.
    for (const unsigned char* rest = end; rest < field + kPortNameBytes; ++rest) {
        if (*rest != 0) return std::nullopt;
    }
    const std::string utf8(reinterpret_cast<const char*>(field), static_cast<size_t>(end - field));
    PortMessage message{Utf8ToWide(utf8), static_cast<WPARAM>(GetLittleEndian(data + kWParamAt, 8)),
                        static_cast<LPARAM>(GetLittleEndian(data + kLParamAt, 8))};
    // Converting to wide and back must give the same bytes. Text that the conversion had to alter,
    // such as broken UTF-8, is refused instead of matching some other name.
    if (WideToUtf8(message.name) != utf8 || !CanCross(message.name, utf8)) return std::nullopt;
    return message;
}

std::function<void(WPARAM, LPARAM)> HandlerFor(UINT message) {
    auto& port = ThePort();
    std::lock_guard lock(port.mutex);
    const auto found = port.handlers.find(message);
    // A copy is returned, so the caller runs the handler after the lock is gone and the handler
    // may call the port's own functions.
    return found != port.handlers.end() ? found->second : nullptr;
}

// A listen request from a peer that can be sent to (it has an address) for a name that may be listened to.
void AddListener(const unsigned char* data, size_t size, const sockaddr_un& address, socklen_t length) {
    const auto request = DecodeDatagram(kListenMagic, data, size);
    const bool addressed = length > static_cast<socklen_t>(sizeof(sa_family_t));
    // A malformed request gets id 0 and fails the admission test below together with unknown
    // names.
    const UINT id = request ? FindRegisteredMessage(request->name.c_str()) : 0;
    auto& port = ThePort();
    std::lock_guard lock(port.mutex);
    const bool admitted = addressed && id != 0 && port.listenable.count(id) != 0;
    if (DebugOn(DebugChannel::Port))
        DebugPrint(DebugChannel::Port, "listen request for %ls: %s", request ? request->name.c_str() : L"(malformed)",
                   admitted ? "taken" : "refused");
    if (!admitted) return;
    std::vector<Peer>& peers = port.listeners[id];
    const Peer peer{address, length};
    // A repeated request moves the peer to the end: it still gets each broadcast once, and it now
    // counts as the newest when the list is cut.
    std::erase(peers, peer);
    peers.push_back(peer);
    // One peer is added per call, so dropping one is enough: a 17th listener pushes out the one at
    // the front.
    if (peers.size() > kListenersPerMessage) peers.erase(peers.begin());
}

void DeliverToListeners(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto datagram = EncodePortMessage({RegisteredMessageName(message), wParam, lParam});
    if (!datagram) return;
    auto& port = ThePort();
    // Held through the sends, so CloseMessagePort cannot close the socket or clear the list in the
    // middle of the loop.
    std::lock_guard lock(port.mutex);
    const auto found = port.listeners.find(message);
    if (found == port.listeners.end() || port.socket < 0) return;
    // Sending and pruning happen in one pass. A peer whose socket is gone is removed; one whose
    // queue is full loses this broadcast but stays on the list.
    std::erase_if(found->second, [&](const Peer& peer) {
        const ssize_t sent = ::sendto(port.socket, datagram->data(), datagram->size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                                      reinterpret_cast<const sockaddr*>(&peer.address), peer.length);
        return sent < 0 && (errno == ECONNREFUSED || errno == ENOENT);
    });
}

bool HasMagic(const unsigned char* data, ssize_t size, const unsigned char (&magic)[4]) {
    return size >= static_cast<ssize_t>(sizeof(magic)) && std::memcmp(data, magic, sizeof(magic)) == 0;
}

// Tells a sender that asked whether its message was taken (an empty reason) or why not, without
// waiting: a sender that does not read never holds the port up.
void AnswerSender(int socket, const sockaddr_un& peer, socklen_t length, const std::string& refusal) {
    if (length <= static_cast<socklen_t>(sizeof(sa_family_t))) return;
    // A longer reason is cut to 256 bytes, since DecodeStatus turns down a larger status and the
    // sender would then learn nothing.
    const std::string reason = refusal.substr(0, kStatusReasonBytes);
    std::vector<unsigned char> status(kStatusHeader + reason.size());
    std::memcpy(status.data(), kStatusMagic, sizeof(kStatusMagic));
    PutLittleEndian(status.data() + kVersionAt, kVersion, 4);
    PutLittleEndian(status.data() + 8, refusal.empty() ? 0 : 1, 4);
    reason.copy(reinterpret_cast<char*>(status.data() + kStatusHeader), reason.size());
    ::sendto(socket, status.data(), status.size(), MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&peer),
             length);
}

// Hands the message on; empty when it was taken, else why not.
std::string Deliver(const PortMessage& message, const sockaddr_un& peer, socklen_t peerLength, pid_t sender) {
    const UINT id = FindRegisteredMessage(message.name.c_str());
    const auto handler = id != 0 ? HandlerFor(id) : nullptr;
    // Having a handler admits a name by itself; without one the name must be on the allowed list
    // before a window can get the message.
    const bool allowed = id != 0 && (handler || IsAdmitted(&Port::allowed, id));
    if (DebugOn(DebugChannel::Port))
        DebugPrint(DebugChannel::Port, "request %ls (%llu, %lld) from process %d: %s", message.name.c_str(),
                   static_cast<unsigned long long>(message.wParam), static_cast<long long>(message.lParam),
                   static_cast<int>(sender), allowed ? "taken" : "refused, not a message this program takes");
    if (!allowed) return "it takes no message of that name";
    if (handler) {
        // Runs on the receiver thread without the port's mutex, and no further datagram is read
        // until it returns. It must not call CloseMessagePort, which would wait for this very
        // thread.
        handler(message.wParam, message.lParam);
        return "";
    }
    constexpr const char* kNotPosted = "none of its windows takes the message now";
    // 0 marks this process's own messages; a sender the kernel names no process of stands apart.
    const std::uint32_t from = sender > 0 ? static_cast<std::uint32_t>(sender) : 0x80000000u;
    if (!IsAdmitted(&Port::queries, id))
        return detail::PostToAdmittingWindows(id, message.wParam, message.lParam, from, true) ? "" : kNotPosted;
    // A query that cannot be answered is dropped: the window takes its lParam for a ticket, and
    // the sender's own value could name another waiting peer's.
    const LPARAM ticket = TicketFor(peer, peerLength);
    if (ticket == 0) return "a query needs an address to be answered at";
    // The ticket exists before the message is posted, because a window may answer as soon as it
    // has it. If no window takes the message, the ticket is withdrawn so that it does not use up
    // one of the 32 places.
    if (detail::PostToAdmittingWindows(id, message.wParam, ticket, from, false)) return "";
    ForgetTicket(ticket);
    return kNotPosted;
}

void HandleDatagram(int socket) {
    // The spare byte lets a datagram that is one byte too long arrive whole and fail the exact
    // size test; anything longer is refused as truncated.
    unsigned char buffer[kPortDatagramSize + 1];
    sockaddr_un peer{};
    socklen_t peerLength = 0;
    pid_t sender = 0;
    const ssize_t size = ReceiveFromThisUser(socket, buffer, sizeof(buffer), &peer, &peerLength, &sender);
    if (size < 0) return;
    // Listen requests are sorted out first because they change a list and reach no window. Their
    // sender gets no status back, whether or not it was admitted.
    if (HasMagic(buffer, size, kListenMagic)) {
        AddListener(buffer, static_cast<size_t>(size), peer, peerLength);
        return;
    }
    const bool checked = HasMagic(buffer, size, kCheckedMagic);
    // Both magics share one layout and differ only in whether the sender expects a word on the
    // outcome.
    const auto message = checked ? DecodeDatagram(kCheckedMagic, buffer, static_cast<size_t>(size))
                                 : DecodePortMessage(buffer, static_cast<size_t>(size));
    if (!message) {
        if (DebugOn(DebugChannel::Port)) DebugPrint(DebugChannel::Port, "refused a malformed datagram of %zd bytes", size);
        // A datagram under the checked magic has a sender waiting for a status, so even an
        // unreadable one is answered; other senders are not waiting.
        if (checked) AnswerSender(socket, peer, peerLength, "the request is malformed");
        return;
    }
    const std::string refusal = Deliver(*message, peer, peerLength, sender);
    if (checked) AnswerSender(socket, peer, peerLength, refusal);
}

// The thread body. It sleeps in poll without a timeout, so a write to the wake descriptor is what
// ends it in the normal course.
void Receive(int socket, int wake) {
    pollfd watched[2] = {{socket, POLLIN, 0}, {wake, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Tested before the socket, so a close takes effect at once and datagrams still queued are
        // not handled.
        if (watched[1].revents) return;
        if (watched[0].revents & POLLIN) {
            HandleDatagram(socket);
        } else if (watched[0].revents) {
            // An error state without readable data would make every later poll return at once, so
            // the thread ends here instead of spinning.
            return;
        }
    }
}

}  // namespace

bool AllowCrossProcess(const wchar_t* name) { return Admit(&Port::allowed, name); }

// A query needs a place on both lists, because Deliver tests the allowed list first and only then
// looks whether the message is a query.
bool AllowCrossProcessQuery(const wchar_t* name) { return AllowCrossProcess(name) && Admit(&Port::queries, name); }

bool HandleCrossProcess(const wchar_t* name, std::function<void(WPARAM, LPARAM)> handler) {
    // An empty handler is turned down before the name is registered; stored, it would look the
    // same as having no handler.
    const UINT id = handler ? CrossingId(name) : 0;
    if (id == 0) return false;
    auto& port = ThePort();
    std::lock_guard lock(port.mutex);
    // A second handler for a name replaces the first. Deliver prefers it to the windows, so
    // posting stops for that name.
    port.handlers[id] = std::move(handler);
    return true;
}

bool AllowCrossProcessListen(const wchar_t* name) { return Admit(&Port::listenable, name); }

bool ReplyToQuery(LPARAM ticket, ULONG_PTR kind, const void* data, size_t size) {
    const auto reply = EncodePortReply(
        {kind, std::vector<unsigned char>(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size)});
    // A reply over the size bound fails before the ticket is looked up, so the same query can
    // still be answered with less data.
    if (!reply) return false;
    auto& port = ThePort();
    std::lock_guard lock(port.mutex);
    const auto peer = port.waiting.find(ticket);
    if (peer == port.waiting.end() || port.socket < 0) return false;
    const Peer to = peer->second;
    // The ticket is used up before the send, so a query gets at most one reply, and a failed send
    // cannot be tried again with it.
    port.waiting.erase(peer);
    // A peer that does not read never holds the program up: its reply is dropped.
    return ::sendto(port.socket, reply->data(), reply->size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                    reinterpret_cast<const sockaddr*>(&to.address), to.length) == static_cast<ssize_t>(reply->size());
}

// Called with create off, so asking for the path does not make the folder.
std::string MessagePortPath() { return PortPathIn(PrivateRuntimeFolder(nullptr, false)); }

bool OpenMessagePort(std::string* error) {
    auto& port = ThePort();
    std::lock_guard lock(port.mutex);
    // A second open succeeds and changes nothing; the mutex is held throughout, so two threads
    // cannot both start a receiver.
    if (port.socket >= 0) return true;
    std::string why;
    const std::string path = PortPathIn(PrivateRuntimeFolder(&why));
    if (path.empty()) return Fail(error, why);
    sockaddr_un address;
    if (!FillAddress(path, address, error)) return false;

    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return Fail(error, std::string("cannot make a socket: ") + std::strerror(errno));
    const int on = 1;
    const auto bindPort = [&] {
        return ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    };
    // SO_PASSCRED is set before the bind, so no datagram can arrive without credentials and be
    // refused for the lack of them.
    bool bound = ::setsockopt(socket, SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) == 0 && bindPort();
    // The path being in use may mean a running copy or just a file left behind. The file is
    // removed and the bind tried again only when the probe finds nobody there.
    if (!bound && errno == EADDRINUSE && !AnotherProcessListens(address)) {
        ::unlink(path.c_str());  // left by a copy that died
        bound = bindPort();
    }
    if (!bound) {
        const std::string reason = errno == EADDRINUSE ? "another process holds " + path
                                                       : "cannot bind " + path + ": " + std::strerror(errno);
        ::close(socket);
        return Fail(error, reason);
    }
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    if (wake < 0) {
        ::close(socket);
        ::unlink(path.c_str());
        return Fail(error, std::string("cannot make an event: ") + std::strerror(errno));
    }
    // The members are filled only after the steps above have succeeded, so a failed open leaves
    // the port marked as closed and can be tried again.
    port.socket = socket;
    port.wake = wake;
    port.path = path;
    port.receiver = std::thread(Receive, socket, wake);
    return true;
}

void CloseMessagePort() {
    auto& port = ThePort();
    std::thread receiver;
    {
        std::lock_guard lock(port.mutex);
        if (port.socket < 0) return;
        const std::uint64_t one = 1;
        [[maybe_unused]] const bool woken = ::write(port.wake, &one, sizeof(one)) == sizeof(one);
        // The thread is moved out under the lock but joined after it is released: the receiver
        // takes the same mutex while it handles a datagram, and joining with it held could
        // deadlock.
        receiver = std::move(port.receiver);
    }
    receiver.join();
    // The descriptors are closed only after the join. Closed earlier, their numbers could be
    // reused while the receiver still polls or reads them.
    std::lock_guard lock(port.mutex);
    ::close(port.socket);
    ::close(port.wake);
    ::unlink(port.path.c_str());
    port.socket = port.wake = -1;
    port.path.clear();
    // Peers belong to this opening and are forgotten, while admitted names and handlers stay for
    // the next one. lastTicket is not reset, so an old ticket cannot match a new query.
    port.waiting.clear();
    port.listeners.clear();
}

bool MessagePortIsOpen() {
    auto& port = ThePort();
    std::lock_guard lock(port.mutex);
    return port.socket >= 0;
}

namespace {

// Sends the datagram of the magic from the socket to the port; false with the reason.
bool SendFrom(int socket, const unsigned char (&magic)[4], const wchar_t* name, WPARAM wParam, LPARAM lParam,
              std::string* error) {
    if (!name) return Fail(error, "no message name");
    const auto datagram = EncodeDatagram(magic, {name, wParam, lParam});
    if (!datagram) return Fail(error, "the message name cannot cross between processes");
    std::string why;
    // The folder is not created when sending: if it is absent, no copy can have its port there,
    // and that is the reason given.
    const std::string path = PortPathIn(PrivateRuntimeFolder(&why, false));
    if (path.empty()) return Fail(error, "no running copy receives messages (" + why + ")");
    sockaddr_un address;
    if (!FillAddress(path, address, error)) return false;
    // Sent without waiting, so a port whose queue is full fails the send at once instead of
    // stalling the caller.
    const ssize_t sent = ::sendto(socket, datagram->data(), datagram->size(), MSG_DONTWAIT,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    const int cause = errno;
    if (sent == static_cast<ssize_t>(datagram->size())) return true;
    // ENOENT means there is no socket file, ECONNREFUSED a file that no socket is bound to any
    // more; to the caller both mean that nothing is running.
    return Fail(error, cause == ENOENT || cause == ECONNREFUSED ? "no running copy receives messages"
                                                                : std::string("cannot send: ") + std::strerror(cause));
}

// One datagram from a process of this user that decodes, waiting until the deadline.
template <class Decode>
auto ReceiveDecoded(int socket, std::chrono::steady_clock::time_point deadline, size_t capacity, Decode decode)
    -> decltype(decode(nullptr, 0)) {
    for (;;) {
        // Worked out again on each turn against a fixed deadline, so interruptions and unwanted
        // datagrams do not lengthen the wait. A remainder under one millisecond is cut to 0 and
        // counts as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd watched{socket, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        // One byte more than the largest valid datagram, so an oversized one shows by its length
        // and fails to decode instead of passing as a shorter one.
        std::vector<unsigned char> buffer(capacity + 1);
        const ssize_t size = ReceiveFromThisUser(socket, buffer.data(), buffer.size());
        if (size < 0) continue;
        if (auto decoded = decode(buffer.data(), static_cast<size_t>(size))) return decoded;
    }
}

// A socket with an address of its own (the kernel picks an abstract name), so that an answer can
// come back to it; -1 with the reason.
int OpenAnswerSocket(std::string* error) {
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        Fail(error, std::string("cannot make a socket: ") + std::strerror(errno));
        return -1;
    }
    // Only the family is passed to bind, with its own length of 2 bytes; Linux takes that as a
    // request to choose a unique abstract address.
    const sa_family_t family = AF_UNIX;
    const int on = 1;
    if (::setsockopt(socket, SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) != 0 ||
        ::bind(socket, reinterpret_cast<const sockaddr*>(&family), sizeof(family)) != 0) {
        Fail(error, std::string("cannot bind a reply address: ") + std::strerror(errno));
        ::close(socket);
        return -1;
    }
    return socket;
}

// The port's word on a checked message: empty when it was taken, else why it was refused.
std::optional<std::string> DecodeStatus(const unsigned char* data, size_t size) {
    if (!data || size < kStatusHeader || size > kStatusHeader + kStatusReasonBytes ||
        std::memcmp(data, kStatusMagic, sizeof(kStatusMagic)) != 0 || GetLittleEndian(data + kVersionAt, 4) != kVersion)
        return std::nullopt;
    const std::uint64_t code = GetLittleEndian(data + 8, 4);
    // Codes other than 0 and 1 are no valid status, so the caller goes on waiting as it does for
    // any datagram that does not decode.
    if (code > 1) return std::nullopt;
    const std::string reason(reinterpret_cast<const char*>(data + kStatusHeader), size - kStatusHeader);
    if (code == 0) return std::string();
    // An empty string means taken, so a refusal that came without text is given one here to keep
    // the two apart.
    return reason.empty() ? std::string("refused") : reason;
}

}  // namespace

bool SendCrossProcess(const wchar_t* name, WPARAM wParam, LPARAM lParam, std::string* error) {
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return Fail(error, std::string("cannot make a socket: ") + std::strerror(errno));
    // This socket is not bound and the plain magic is used, so no answer can come: true means the
    // datagram was queued at the port, not that the message was taken.
    const bool sent = SendFrom(socket, kMagic, name, wParam, lParam, error);
    ::close(socket);
    return sent;
}

bool DeliverCrossProcess(const wchar_t* name, WPARAM wParam, LPARAM lParam, std::chrono::milliseconds wait,
                         std::string* error) {
    const int socket = OpenAnswerSocket(error);
    if (socket < 0) return false;
    bool taken = false;
    if (SendFrom(socket, kCheckedMagic, name, wParam, lParam, error)) {
        const auto refusal = ReceiveDecoded(socket, std::chrono::steady_clock::now() + wait,
                                            kStatusHeader + kStatusReasonBytes, DecodeStatus);
        // No value means silence until the deadline, an empty string means taken, and other text
        // is the reason for the refusal. After a silence the message may still have been taken, so
        // sending it again could deliver it twice.
        taken = refusal && refusal->empty();
        if (!refusal) Fail(error, "the program gave no word on it");
        else if (!taken) Fail(error, "the program refused it: " + *refusal);
    }
    ::close(socket);
    return taken;
}

std::optional<PortReply> AskCrossProcess(const wchar_t* name, WPARAM wParam, LPARAM lParam,
                                         std::chrono::milliseconds wait, std::string* error) {
    const int socket = OpenAnswerSocket(error);
    if (socket < 0) return std::nullopt;
    // The reply, or the port's refusal of the query; its word that the query was taken is passed over.
    struct Answer {
        std::optional<PortReply> reply;
        std::string refusal;
    };
    // The status and the reply come to the same socket and are told apart by their magic. A
    // "taken" status decodes to nothing here, which makes ReceiveDecoded wait on for the reply
    // within the same deadline.
    const auto decode = [](const unsigned char* data, size_t size) -> std::optional<Answer> {
        if (auto reply = DecodePortReply(data, size)) return Answer{std::move(reply), ""};
        const auto status = DecodeStatus(data, size);
        if (!status || status->empty()) return std::nullopt;
        return Answer{std::nullopt, *status};
    };
    std::optional<PortReply> reply;
    // Sent under the checked magic so that a refusal ends the wait at once; under the plain one a
    // refused query would run to the deadline.
    if (SendFrom(socket, kCheckedMagic, name, wParam, lParam, error)) {
        const auto answer = ReceiveDecoded(socket, std::chrono::steady_clock::now() + wait,
                                           kPortReplyHeader + kPortReplyBytes, decode);
        if (!answer) Fail(error, "no reply came");
        else if (!answer->reply) Fail(error, "the program refused it: " + answer->refusal);
        else reply = answer->reply;
    }
    ::close(socket);
    return reply;
}

std::optional<std::vector<unsigned char>> EncodePortReply(const PortReply& reply) {
    if (reply.data.size() > kPortReplyBytes) return std::nullopt;
    std::vector<unsigned char> bytes(kPortReplyHeader + reply.data.size());
    std::memcpy(bytes.data(), kReplyMagic, sizeof(kReplyMagic));
    PutLittleEndian(bytes.data() + kVersionAt, kVersion, 4);
    PutLittleEndian(bytes.data() + 8, static_cast<std::uint64_t>(reply.kind), 8);
    // The data pointer of an empty vector may be null, which memcpy does not accept even for zero
    // bytes.
    if (!reply.data.empty()) std::memcpy(bytes.data() + kPortReplyHeader, reply.data.data(), reply.data.size());
    return bytes;
}

std::optional<PortReply> DecodePortReply(const unsigned char* data, size_t size) {
    // There is no length field: the data is whatever follows the header, so a datagram of exactly
    // the header's size is a valid reply with no data.
    if (!data || size < kPortReplyHeader || size > kPortReplyHeader + kPortReplyBytes ||
        std::memcmp(data, kReplyMagic, sizeof(kReplyMagic)) != 0 || GetLittleEndian(data + kVersionAt, 4) != kVersion) {
        return std::nullopt;
    }
    return PortReply{static_cast<ULONG_PTR>(GetLittleEndian(data + 8, 8)),
                     std::vector<unsigned char>(data + kPortReplyHeader, data + size)};
}

CrossProcessListener::CrossProcessListener(const wchar_t* name, std::string* error) {
    socket_ = OpenAnswerSocket(error);
    // Success means that the request was sent, not that the port admitted it. A refused name shows
    // only in Next, which then times out each time.
    if (socket_ >= 0 && !SendFrom(socket_, kListenMagic, name, 0, 0, error)) {
        ::close(socket_);
        // With -1 in place Next returns nothing at once and the destructor has nothing to close.
        socket_ = -1;
    }
}

CrossProcessListener::~CrossProcessListener() {
    if (socket_ >= 0) ::close(socket_);
}

std::optional<PortMessage> CrossProcessListener::Next(std::chrono::milliseconds wait) {
    if (socket_ < 0) return std::nullopt;
    // Broadcasts use the plain message form, so other kinds of datagram are skipped. Those that
    // arrive between calls wait in the socket's queue, and each call takes one.
    return ReceiveDecoded(socket_, std::chrono::steady_clock::now() + wait, kPortDatagramSize,
                          DecodePortMessage);
}

std::optional<PortDatagram> EncodePortMessage(const PortMessage& message) { return EncodeDatagram(kMagic, message); }

std::optional<PortMessage> DecodePortMessage(const unsigned char* data, size_t size) {
    return DecodeDatagram(kMagic, data, size);
}

namespace detail {

void ForwardBroadcast(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::wstring name = RegisteredMessageName(message);
    // Datagrams carry the name and not the id, so a message without a registered name has no form
    // in which it could cross.
    if (name.empty()) return;
    // The port's holder is the program itself: its broadcasts go to the peers that listen.
    if (MessagePortIsOpen())
        DeliverToListeners(message, wParam, lParam);
    else
        SendCrossProcess(name.c_str(), wParam, lParam);
}

}  // namespace detail
}  // namespace win
