/*
 * Sets out the interfaces through which a program answers farcon traffic. A server subclass fills
 * in the pure virtual hooks, while a file server subclass supplies handler objects through
 * openForRead and openForWrite. A handler keeps its stream in a unique_ptr and ends its own life
 * in finished(), so it must be created with new and not touched after that call. The two bases
 * don't derive from each other, so a class can join the file-serving one to a different listener.
 */
#pragma once
// The event handler of a registered farcon server (ServerImplementation),
// the file-serving base (FileServerImplementation) and the block readers and
// writers the library drives.

#include "framework/io/memory_stream.h"
#include "framework/io/stream.h"
#include "platform/farcon/farcon.h"
#include "ui/services/farcon_message.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Korvanta::Farcon {

class ServerImplementation : public IEventHandler {
public:
    ServerImplementation(INetworkManager* network = FarconGetNetworkManager(),
                         IFileTransferManager* files = FarconGetFileTransferManager());
    // Not copyable: m_serverId stands for one registration, and a copy would be a second object
    // carrying the same id.
    ServerImplementation(const ServerImplementation&) = delete;
    ServerImplementation& operator=(const ServerImplementation&) = delete;

    std::int32_t handleEvent(void* context, const MessageHeader& message) override;
    virtual ~ServerImplementation();
    // The hooks from here to afterEvent() have no default, so a concrete server must define each
    // of them, with an empty body where a message doesn't matter to it.
    virtual void handleMachineInfo(const MessageHeader& message) = 0;
    virtual void handleTimeCode(const MessageHeader& message) = 0;
    virtual void handleFileRequest(const MessageHeader& message) = 0;
    virtual void handleBounce(const MessageHeader& message) = 0;
    virtual void handleAttributeMessage(const MessageHeader& message) = 0;
    virtual void handlePlayerMessage(const MessageHeader& message) = 0;
    virtual void handleUnused(const MessageHeader& message) = 0;
    virtual void afterEvent() = 0;

    std::int32_t serverId() const { return m_serverId.load(); }

protected:
    // Written by a registration, which may run on another thread.
    std::atomic<std::int32_t> m_serverId{0};
    INetworkManager* m_serverNetwork;
    IFileTransferManager* m_serverFiles;
};

// A handler that owns its stream; finished() deletes the handler.
class FileRequestHandler : public IFileRequestHandler {
public:
    explicit FileRequestHandler(Core::IO::Stream* stream) : m_stream(stream) {}
    // Both block calls refuse by default, so a reader needs to override readBlock alone and a
    // writer writeBlock alone.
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
    // Takes over the stream. The size is a signed 32-bit count, so the caller must first rule out
    // files above 2,147,483,647 bytes.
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
    // The managers come in the opposite order to ServerImplementation: files first, then network.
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
    // Plain pointers that the defaulted destructor leaves alone, so both managers must outlive the
    // requests handled here.
    IFileTransferManager* m_files;
    // Where the answers to refused and finished requests go.
    INetworkManager* m_answers;
};

}  // namespace Korvanta::Farcon
