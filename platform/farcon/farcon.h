#pragma once
// The remote-control network: discovery of servers, messages between
// registered handlers, and file transfers block by block. Its records are
// handed over as laid out here (every offset is part of the interface).
//
// Transports: sockets in an owner-only folder under $XDG_RUNTIME_DIR that
// only processes of the same user may reach (the default), or this process
// alone (tests). process() delivers only to what the calling thread
// registered.

#include <cstddef>
#include <cstdint>

namespace Korvanta::Farcon {

// A two-character type or a four-character command, the first character in
// the highest byte used.
constexpr std::int32_t fourCC(const char (&text)[3])
{
    return (std::int32_t(std::uint8_t(text[0])) << 8) | std::uint8_t(text[1]);
}
constexpr std::int32_t fourCC(const char (&text)[5])
{
    return std::int32_t((std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
                        (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint8_t(text[3]));
}

inline constexpr std::int32_t kTypeJsonMessage = fourCC("JM");
inline constexpr std::int32_t kTypeBinaryMessage = fourCC("UB");
inline constexpr std::int32_t kTypeZippedJsonMessage = fourCC("ZM");
inline constexpr std::int32_t kTypeZippedBinaryMessage = fourCC("ZB");
inline constexpr std::int32_t kTypeFileRequest = fourCC("FR");
inline constexpr std::int32_t kTypeFileData = fourCC("FD");
inline constexpr std::int32_t kTypeFileAck = fourCC("FA");
inline constexpr std::int32_t kTypeFileStatus = fourCC("FS");
inline constexpr std::int32_t kTypeKeepAlive = fourCC("KA");
inline constexpr std::int32_t kTypeText = fourCC("DB");

inline constexpr std::int32_t kCommandRetrieve = fourCC("Retr");
inline constexpr std::int32_t kCommandRetrieveZipped = fourCC("ZRtr");
inline constexpr std::int32_t kCommandStore = fourCC("Stor");
inline constexpr std::int32_t kCommandStoreZipped = fourCC("ZStr");
inline constexpr std::int32_t kCommandList = fourCC("List");
inline constexpr std::int32_t kCommandDelete = fourCC("Dele");
inline constexpr std::int32_t kCommandRename = fourCC("Rena");

bool isAttributeMessageType(std::int32_t type);

struct MessageHeader {
    std::int32_t type = 0;
    // Header and fixed part, without an attribute payload.
    std::int32_t size = 0;
    std::int32_t sender = 0;
    std::int32_t receiver = 0;
};
static_assert(sizeof(MessageHeader) == 16);

struct AttributeMessageRecord {
    MessageHeader header;
    const std::uint8_t* payload = nullptr;
    std::int32_t length = 0;
    std::int32_t padding = 0;
};
static_assert(sizeof(AttributeMessageRecord) == 32);

inline constexpr std::size_t kPathFieldSize = 256;

struct FileRequestRecord {
    MessageHeader header;
    std::int32_t transferId = 0;
    std::int32_t command = 0;
    char path[kPathFieldSize] = {};
    char secondPath[kPathFieldSize] = {};
};
static_assert(sizeof(FileRequestRecord) == 536);

inline constexpr std::size_t kFileBlockSize = 4096;
inline constexpr std::int16_t kBlockLast = 0;
inline constexpr std::int16_t kBlockMore = 1;
inline constexpr std::int16_t kBlockReadError = 2;
inline constexpr std::int16_t kBlockFailed = 3;

struct FileDataRecord {
    MessageHeader header;
    std::int32_t transferId = 0;
    std::int32_t offset = 0;
    std::int32_t total = 0;
    std::int16_t status = 0;
    std::uint16_t length = 0;
    std::uint8_t data[kFileBlockSize] = {};
};
static_assert(sizeof(FileDataRecord) == 4128);

inline constexpr std::size_t kTextFieldSize = 1024;

struct TextMessageRecord {
    MessageHeader header;
    char text[kTextFieldSize] = {};
};
static_assert(sizeof(TextMessageRecord) == 1040);

// The fixed size of a record of the type, or 0 for types whose size the
// record itself gives (16 at least).
std::int32_t recordSizeOf(std::int32_t type);

// Header-only record of the type, addressed.
MessageHeader makeHeader(std::int32_t type, std::int32_t sender, std::int32_t receiver);
FileRequestRecord makeFileRequest(std::int32_t sender, std::int32_t receiver, std::int32_t command, const char* path,
                                  const char* secondPath);
// The answer to a refused, failed or finished request: the request's ends
// swapped, its transfer id, no data, the status.
FileDataRecord makeFileAnswer(const FileRequestRecord& request, std::int16_t status);
// Cut to 1023 bytes (never inside a UTF-8 sequence).
TextMessageRecord makeTextMessage(std::int32_t sender, std::int32_t receiver, const char* text);
// Copies text (null: none) into a field of capacity bytes, zero-filled and cut
// on a UTF-8 character boundary so that the field always ends in NUL.
void copyTextField(char* field, std::size_t capacity, const char* text);

struct ServerDescription {
    std::int32_t size = sizeof(ServerDescription);
    std::int32_t reserved = 0;
    const char* name = nullptr;
    const char* cat = nullptr;
    const char* cid = nullptr;
    const char* pid = nullptr;
    std::int32_t flags = 0;
    std::int32_t padding = 0;
};
static_assert(sizeof(ServerDescription) == 48);

inline constexpr std::size_t kInfoTextSize = 64;

struct ServerInfo {
    std::int32_t size = sizeof(ServerInfo);
    // 1: the server runs on this computer.
    std::int32_t location = 0;
    char libraryText[kInfoTextSize] = {};
    char computerName[kInfoTextSize] = {};
    std::uint16_t port = 0;
    std::uint8_t padding[2] = {};
};
static_assert(sizeof(ServerInfo) == 140);

struct ErrorInfo {
    std::int32_t reserved = 0;
    std::int32_t error = 0;
    const char* host = nullptr;
    std::uint16_t port = 0;
};

class INetworkListener {
public:
    virtual void serverAvailable(std::int32_t serverId, const ServerDescription& description) = 0;
    virtual void serverUnavailable(std::int32_t serverId) = 0;
    virtual void serverChanged(std::int32_t serverId) = 0;

protected:
    ~INetworkListener() = default;
};

class INetworkErrorReporter {
public:
    virtual void reportError(const ErrorInfo& error) = 0;

protected:
    ~INetworkErrorReporter() = default;
};

class IEventHandler {
public:
    virtual std::int32_t handleEvent(void* context, const MessageHeader& message) = 0;

protected:
    ~IEventHandler() = default;
};

// Driven block by block by the transfer manager, which calls finished()
// once when the transfer ends; finished() may delete the handler.
class IFileRequestHandler {
public:
    virtual bool readBlock(FileDataRecord& block) = 0;
    virtual bool writeBlock(const FileDataRecord& block) = 0;
    virtual void finished() = 0;
    virtual ~IFileRequestHandler() = default;
};

// Results: 0 on success.
inline constexpr std::int32_t kResultOk = 0;
inline constexpr std::int32_t kErrorNotStarted = 1;
inline constexpr std::int32_t kErrorBadArgument = 2;
inline constexpr std::int32_t kErrorUnknownHandler = 3;
inline constexpr std::int32_t kErrorNoRoute = 4;
inline constexpr std::int32_t kErrorTransport = 5;
inline constexpr std::int32_t kErrorUnknownServer = 6;

class INetworkManager {
public:
    virtual std::int32_t handleEvent(void* context, const MessageHeader& message) = 0;
    virtual std::int32_t startup(std::int32_t flags) = 0;
    virtual std::int32_t shutdown() = 0;
    virtual std::int32_t setLocalName(const char* name) = 0;
    virtual std::int32_t addListener(INetworkListener* listener) = 0;
    virtual std::int32_t removeListener(INetworkListener* listener) = 0;
    virtual std::int32_t registerServer(std::int32_t* id, IEventHandler* handler, const ServerDescription& description,
                                        std::int32_t flags) = 0;
    virtual std::int32_t unregisterServer(IEventHandler* handler) = 0;
    virtual std::int32_t registerEventHandler(std::int32_t* id, IEventHandler* handler) = 0;
    virtual std::int32_t unregisterEventHandler(IEventHandler* handler) = 0;
    // The record (with its payload) is copied before the call returns.
    virtual std::int32_t sendMessage(const MessageHeader& message, std::int32_t flags) = 0;
    virtual std::int32_t process() = 0;
    virtual std::int32_t getServerInfo(ServerInfo& info, std::int32_t serverId) = 0;
    virtual std::int32_t addErrorReporter(INetworkErrorReporter* reporter) = 0;
    virtual std::int32_t removeErrorReporter(INetworkErrorReporter* reporter) = 0;

protected:
    ~INetworkManager() = default;
};

inline constexpr std::int32_t kTransferSend = 0;
inline constexpr std::int32_t kTransferReceive = 1;

class IFileTransferManager {
public:
    virtual std::int32_t handleEvent(void* context, const MessageHeader& message) = 0;
    // Sends the request (its transfer id filled in) and hands the blocks of
    // the answer to handler.
    virtual std::int32_t requestFile(FileRequestRecord& request, IFileRequestHandler* handler, std::int32_t flags) = 0;
    virtual std::int32_t startTransfer(IFileRequestHandler* handler, std::int32_t direction,
                                       const FileRequestRecord& request) = 0;
    virtual std::int32_t cancelTransfers(std::int32_t peerId, std::int32_t flags) = 0;
    virtual bool isBusy() = 0;

protected:
    ~IFileTransferManager() = default;
};

// How the manager reaches other processes. The program always uses local;
// inProcess, which tests choose before the first startup, keeps every message
// within this process.
enum class Transport : std::uint8_t { local, inProcess };
// With the local transport, also reach other computers over the network on
// this IPv4 address ("a.b.c.d" or "a.b.c.d:port"); empty: none. Peers prove
// the pairing secret (pairing::secretPath()) before anything they send is
// read, and seal every frame after that. Every socket binds this address but
// the one that hears announcements, which binds its subnet's broadcast
// address; an address of no subnet of this computer is refused. Takes effect
// at the first startup.
void setNetworkAddress(const char* address);

// From now on the handler's messages are delivered by the calling thread's
// process(), whichever thread registers it (pin); unpinned, a handler's
// thread is the one that registered it first while it stays registered.
void setHandlerThread(IEventHandler* handler, bool pin);

// The largest payload of an attribute message that is sent or taken.
inline constexpr std::int32_t kMaxPayloadBytes = 16 * 1024 * 1024;

}  // namespace Korvanta::Farcon

Korvanta::Farcon::INetworkManager* FarconGetNetworkManager();
Korvanta::Farcon::IFileTransferManager* FarconGetFileTransferManager();
// printf-style; level 0 is a report of the library's work.
void FarconReportMessage(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Where reports go (null: the crash log).
using FarconReportSink = void (*)(int level, const char* text);
void FarconSetReportSink(FarconReportSink sink);
