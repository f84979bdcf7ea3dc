#pragma once
// The event handler of a registered farcon server with its attached clients
// and their time-outs (ServerImplementation), the file-serving base
// (FileServerImplementation) and the block readers and writers the
// library drives.

#include "framework/io/memory_stream.h"
#include "framework/io/stream.h"
#include "platform/farcon/farcon.h"
#include "ui/services/farcon_message.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Korvanta::Farcon {

struct ClientSubscription {
    std::int32_t id = 0;
    std::int64_t lastSeen = 0;
    bool marked = false;
    std::int32_t value = 0;
    char texts[6][64] = {};
};

class ServerImplementation : public IEventHandler {
public:
    static constexpr std::int32_t kClientTimeoutMs = 6000;
    static constexpr std::int64_t kCheckIntervalMs = 1500;
    static constexpr std::int64_t kStallMs = 3000;

    ServerImplementation(INetworkManager* network = FarconGetNetworkManager(),
                         IFileTransferManager* files = FarconGetFileTransferManager());
    ServerImplementation(const ServerImplementation&) = delete;
    ServerImplementation& operator=(const ServerImplementation&) = delete;

    std::int32_t handleEvent(void* context, const MessageHeader& message) override;
    virtual ~ServerImplementation();
    // Milliseconds.
    virtual std::int64_t currentTime() = 0;
    virtual void handleMachineInfo(const MessageHeader& message) = 0;
    virtual void handleTimeCode(const MessageHeader& message) = 0;
    virtual void handleFileRequest(const MessageHeader& message) = 0;
    virtual void handleBounce(const MessageHeader& message) = 0;
    virtual void handleAttributeMessage(const MessageHeader& message) = 0;
    virtual void handlePlayerMessage(const MessageHeader& message) = 0;
    virtual void handleUnused(const MessageHeader& message) = 0;
    virtual void clientTimedOut(ClientSubscription& client) = 0;
    virtual void clientsChanged() = 0;
    virtual void afterEvent() = 0;

    ClientSubscription* attachClient(std::int32_t clientId);
    bool removeClient(std::int32_t clientId);
    void checkTimeouts();
    void removeMarkedClients();
    bool hasClients() const { return !m_clients.empty(); }
    bool isAttached(std::int32_t clientId) const { return findClient(clientId) != nullptr; }
    ClientSubscription* findClient(std::int32_t clientId) const;
    void touchClient(const MessageHeader& message);
    // The sender becomes the server's id; afterEvent when flags is 0.
    std::int32_t sendMessage(MessageHeader& message, std::int32_t flags);
    std::int32_t sendMessageWithoutHook(MessageHeader& message, std::int32_t flags);
    std::int32_t broadcast(MessageHeader& message, std::int32_t flags);
    // To the client, or to every client for id 0.
    void sendText(const char* text, std::int32_t clientId);

    std::int32_t serverId() const { return m_serverId.load(); }
    std::int64_t lastTimeoutCheck() const { return m_lastCheck; }
    std::size_t clientCount() const { return m_clients.size(); }
    ClientSubscription* clientAt(std::size_t index) const { return m_clients[index].get(); }

protected:
    // Removes the clients that pass the test, as a time-out does.
    template <typename Test>
    void removeWhere(Test test, bool report);

    // Written by a registration, which may run on another thread.
    std::atomic<std::int32_t> m_serverId{0};
    std::int32_t m_clientTimeout = kClientTimeoutMs;
    INetworkManager* m_serverNetwork;
    IFileTransferManager* m_serverFiles;
    std::vector<std::unique_ptr<ClientSubscription>> m_clients;
    std::int64_t m_lastCheck = 0;
};

// A handler that owns its stream; finished() deletes the handler.
class FileRequestHandler : public IFileRequestHandler {
public:
    explicit FileRequestHandler(Core::IO::Stream* stream) : m_stream(stream) {}
    bool readBlock(FileDataRecord&) override { return false; }
    bool writeBlock(const FileDataRecord&) override { return false; }
    void finished() override { delete this; }
    ~FileRequestHandler() override = default;
    Core::IO::Stream* stream() const { return m_stream.get(); }

protected:
    std::unique_ptr<Core::IO::Stream> m_stream;
};

class FileReader : public FileRequestHandler {
public:
    FileReader(Core::IO::Stream* stream, std::int32_t totalSize) : FileRequestHandler(stream), m_total(totalSize) {}
    bool readBlock(FileDataRecord& block) override;

private:
    std::int32_t m_total;
    std::int32_t m_position = 0;
};

class FileWriter : public FileRequestHandler {
public:
    explicit FileWriter(Core::IO::Stream* stream) : FileRequestHandler(stream) {}
    bool writeBlock(const FileDataRecord& block) override;
    bool received() const { return m_received; }

protected:
    bool m_received = false;
};

class FileServerImplementation {
public:
    explicit FileServerImplementation(IFileTransferManager* files = FarconGetFileTransferManager(),
                                      INetworkManager* network = FarconGetNetworkManager())
        : m_files(files), m_answers(network)
    {}
    virtual void handleRequest(const FileRequestRecord& request);
    virtual ~FileServerImplementation() = default;
    // Null: nothing served.
    virtual IFileRequestHandler* openForRead(const char*, bool) { return nullptr; }
    virtual bool serveRead(const FileRequestRecord& request);
    virtual IFileRequestHandler* openForWrite(const char* path, bool compressed) = 0;
    virtual bool serveWrite(const FileRequestRecord& request);
    virtual IFileRequestHandler* listDirectory(const char* path, const char* pattern) = 0;
    virtual bool deleteFile(const char* path) = 0;
    virtual bool renameFile(const char* path, const char* newPath) = 0;

protected:
    IFileTransferManager* m_files;
    // Where the answers to refused and finished requests go.
    INetworkManager* m_answers;
};

// Receives a listing; owned by the operation that fills it.
class ListingTarget {
public:
    virtual ~ListingTarget() = default;
    // Null when no data arrived.
    virtual void receive(Core::IO::MemoryStream* listing) = 0;
};

class ClientFileOperations {
public:
    ClientFileOperations(std::int32_t ownId, IFileTransferManager* files = FarconGetFileTransferManager())
        : m_id(ownId), m_files(files)
    {}
    class ListDirectoryOperation : public FileWriter {
    public:
        explicit ListDirectoryOperation(ListingTarget* target);
        void finished() override;

    private:
        Core::IO::MemoryStream* m_memory;
        std::unique_ptr<ListingTarget> m_target;
    };
    // Takes target.
    std::int32_t listDirectory(std::int32_t remoteId, const char* path, const char* pattern, ListingTarget* target);

private:
    std::int32_t m_id;
    IFileTransferManager* m_files;
};

}  // namespace Korvanta::Farcon
