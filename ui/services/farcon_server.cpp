#include "ui/services/farcon_server.h"

#include <algorithm>
#include <cstring>

namespace Korvanta::Farcon {

namespace {

bool isPlayerType(std::int32_t type)
{
    return type == fourCC("PC") || type == fourCC("PE") || type == fourCC("PI") || type == fourCC("PM") ||
           type == fourCC("PS") || type == fourCC("PV");
}

}  // namespace

ServerImplementation::ServerImplementation(INetworkManager* network, IFileTransferManager* files)
    : m_serverNetwork(network), m_serverFiles(files)
{
    m_clients.reserve(5);
}

ServerImplementation::~ServerImplementation() = default;

std::int32_t ServerImplementation::handleEvent(void* context, const MessageHeader& message)
{
    std::int32_t result = 0;
    const std::int32_t type = message.type;
    if (type == kTypeFileAck || type == kTypeFileData || type == kTypeFileStatus) {
        touchClient(message);
        result = m_serverFiles->handleEvent(context, message);
    } else if (type == kTypeKeepAlive) {
        touchClient(message);
    } else if (type == kTypeFileRequest) {
        handleFileRequest(message);
    } else if (type == fourCC("MI")) {
        handleMachineInfo(message);
    } else if (type == fourCC("TC")) {
        handleTimeCode(message);
    } else if (type == fourCC("BO")) {
        handleBounce(message);
    } else if (isAttributeMessageType(type)) {
        handleAttributeMessage(message);
    } else if (isPlayerType(type)) {
        handlePlayerMessage(message);
    } else {
        result = m_serverNetwork->handleEvent(context, message);
    }
    afterEvent();
    return result;
}

ClientSubscription* ServerImplementation::findClient(std::int32_t clientId) const
{
    for (const auto& client : m_clients)
        if (client->id == clientId)
            return client.get();
    return nullptr;
}

ClientSubscription* ServerImplementation::attachClient(std::int32_t clientId)
{
    if (clientId == 0)
        return nullptr;
    if (ClientSubscription* known = findClient(clientId))
        return known;
    FarconReportMessage(0, "Client %d attached to server %d", clientId, m_serverId.load());
    auto client = std::make_unique<ClientSubscription>();
    client->id = clientId;
    client->lastSeen = currentTime();
    m_clients.push_back(std::move(client));
    return m_clients.back().get();
}

bool ServerImplementation::removeClient(std::int32_t clientId)
{
    const auto it =
        std::find_if(m_clients.begin(), m_clients.end(), [&](const auto& client) { return client->id == clientId; });
    if (it == m_clients.end())
        return false;
    FarconReportMessage(0, "Client %d removed from server %d", clientId, m_serverId.load());
    m_serverFiles->cancelTransfers(clientId, 0);
    m_clients.erase(it);
    if (m_clients.empty())
        m_lastCheck = 0;
    clientsChanged();
    return true;
}

template <typename Test>
void ServerImplementation::removeWhere(Test test, bool)
{
    bool removed = false;
    for (std::size_t k = 0; k < m_clients.size();) {
        if (!test(*m_clients[k])) {
            ++k;
            continue;
        }
        std::unique_ptr<ClientSubscription> client = std::move(m_clients[k]);
        m_clients.erase(m_clients.begin() + std::ptrdiff_t(k));
        FarconReportMessage(0, "Client %d removed from server %d - TIMED OUT!", client->id, m_serverId.load());
        clientTimedOut(*client);
        m_serverFiles->cancelTransfers(client->id, 1);
        removed = true;
    }
    if (removed) {
        if (m_clients.empty())
            m_lastCheck = 0;
        clientsChanged();
    }
}

void ServerImplementation::checkTimeouts()
{
    if (m_clients.empty())
        return;
    const std::int64_t now = currentTime();
    if (now - m_lastCheck < kCheckIntervalMs)
        return;
    if (m_lastCheck != 0 && now - m_lastCheck >= kStallMs) {
        FarconReportMessage(0, "Extending client time out");
        for (auto& client : m_clients)
            client->lastSeen = now;
    }
    m_lastCheck = now;
    removeWhere([&](const ClientSubscription& c) { return now - c.lastSeen >= m_clientTimeout; }, true);
}

void ServerImplementation::removeMarkedClients()
{
    removeWhere([](const ClientSubscription& c) { return c.marked; }, true);
}

void ServerImplementation::touchClient(const MessageHeader& message)
{
    if (ClientSubscription* client = findClient(message.sender))
        client->lastSeen = currentTime();
}

std::int32_t ServerImplementation::sendMessageWithoutHook(MessageHeader& message, std::int32_t flags)
{
    message.sender = m_serverId;
    return m_serverNetwork->sendMessage(message, flags);
}

std::int32_t ServerImplementation::sendMessage(MessageHeader& message, std::int32_t flags)
{
    const std::int32_t result = sendMessageWithoutHook(message, flags);
    if (flags == 0)
        afterEvent();
    return result;
}

std::int32_t ServerImplementation::broadcast(MessageHeader& message, std::int32_t flags)
{
    std::int32_t result = 0;
    for (const auto& client : m_clients) {
        message.receiver = client->id;
        result = sendMessageWithoutHook(message, flags);
    }
    if (flags == 0)
        afterEvent();
    return result;
}

void ServerImplementation::sendText(const char* text, std::int32_t clientId)
{
    TextMessageRecord record = makeTextMessage(m_serverId, clientId, text);
    if (clientId != 0)
        sendMessageWithoutHook(record.header, 0);
    else
        for (const auto& client : m_clients) {
            record.header.receiver = client->id;
            sendMessageWithoutHook(record.header, 0);
        }
    afterEvent();
}

bool FileReader::readBlock(FileDataRecord& block)
{
    block.offset = m_position;
    block.total = m_total;
    const std::int32_t n = m_stream ? m_stream->readBytes(block.data, std::int32_t(kFileBlockSize)) : -1;
    if (n < 0) {
        block.length = 0;
        block.status = kBlockReadError;
        return true;
    }
    block.length = std::uint16_t(n);
    m_position += n;
    block.status = n > 0 && (m_total == 0 || m_position < m_total) ? kBlockMore : kBlockLast;
    return true;
}

bool FileWriter::writeBlock(const FileDataRecord& block)
{
    if (block.status > kBlockMore)
        return true;
    m_received = true;
    const std::int32_t n = std::min<std::int32_t>(block.length, std::int32_t(kFileBlockSize));
    if (n > 0 && (!m_stream || m_stream->writeBytes(block.data, n) != n)) {
        m_received = false;
        return false;
    }
    return true;
}

void FileServerImplementation::handleRequest(const FileRequestRecord& request)
{
    const std::int32_t command = request.command;
    if ((command == kCommandRetrieve || command == kCommandRetrieveZipped) && serveRead(request))
        return;
    if ((command == kCommandStore || command == kCommandStoreZipped) && serveWrite(request))
        return;
    if (command == kCommandList) {
        if (IFileRequestHandler* handler = listDirectory(request.path, request.secondPath)) {
            m_files->startTransfer(handler, kTransferSend, request);
            return;
        }
    }
    bool done = false;
    if (command == kCommandDelete)
        done = deleteFile(request.path);
    else if (command == kCommandRename)
        done = renameFile(request.path, request.secondPath);
    FileDataRecord answer = makeFileAnswer(request, done ? kBlockLast : kBlockFailed);
    m_answers->sendMessage(answer.header, 0);
}

bool FileServerImplementation::serveRead(const FileRequestRecord& request)
{
    IFileRequestHandler* handler = openForRead(request.path, request.command == kCommandRetrieveZipped);
    if (handler == nullptr)
        return false;
    m_files->startTransfer(handler, kTransferSend, request);
    return true;
}

bool FileServerImplementation::serveWrite(const FileRequestRecord& request)
{
    IFileRequestHandler* handler = openForWrite(request.path, request.command == kCommandStoreZipped);
    if (handler == nullptr)
        return false;
    m_files->startTransfer(handler, kTransferReceive, request);
    return true;
}

ClientFileOperations::ListDirectoryOperation::ListDirectoryOperation(ListingTarget* target)
    : FileWriter(new Core::IO::MemoryStream(8192)), m_target(target)
{
    m_memory = static_cast<Core::IO::MemoryStream*>(m_stream.get());
}

void ClientFileOperations::ListDirectoryOperation::finished()
{
    m_memory->setPosition(0, 0);
    if (m_target)
        m_target->receive(m_received ? m_memory : nullptr);
    delete this;
}

std::int32_t ClientFileOperations::listDirectory(std::int32_t remoteId, const char* path, const char* pattern,
                                                 ListingTarget* target)
{
    FileRequestRecord request = makeFileRequest(m_id, remoteId, kCommandList, path, pattern);
    return m_files->requestFile(request, new ListDirectoryOperation(target), 1);
}

}  // namespace Korvanta::Farcon
