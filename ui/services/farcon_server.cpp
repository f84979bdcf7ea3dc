/*
 * Routes incoming messages by type and serves file requests. ServerImplementation hands a message
 * to the handler for its type, then lets afterEvent() run. FileServerImplementation turns a
 * request into either a started transfer or a single answer block. FileReader and FileWriter move
 * file data between a stream and the blocks of a transfer.
 */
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
{}

ServerImplementation::~ServerImplementation() = default;

// The first matching test wins, and unclaimed types go to the network manager; the empty
// keep-alive branch keeps those messages from it. Only the file transfer and network branches can
// make the result other than 0.
std::int32_t ServerImplementation::handleEvent(void* context, const MessageHeader& message)
{
    std::int32_t result = 0;
    const std::int32_t type = message.type;
    if (type == kTypeFileAck || type == kTypeFileData || type == kTypeFileStatus) {
        result = m_serverFiles->handleEvent(context, message);
    } else if (type == kTypeKeepAlive) {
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

// Returns true even when the stream is missing or the read fails; block.status tells of the error
// instead, and the position stays where it was.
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
    // With a total of 10, a read of 10 bytes is already the last block. With a total of 0 the same
    // read gives kBlockMore, and the end shows only when a later read returns 0 bytes.
    block.status = n > 0 && (m_total == 0 || m_position < m_total) ? kBlockMore : kBlockLast;
    return true;
}

bool FileWriter::writeBlock(const FileDataRecord& block)
{
    // Such a block counts as handled, but nothing is written and m_received keeps its value.
    if (block.status > kBlockMore)
        return true;
    m_received = true;
    const std::int32_t n = std::min<std::int32_t>(block.length, std::int32_t(kFileBlockSize));
    // An empty block succeeds even without a stream, while a short write counts as a failure.
    if (n > 0 && (!m_stream || m_stream->writeBytes(block.data, n) != n)) {
        m_received = false;
        return false;
    }
    return true;
}

// A started transfer ends the work here without an answer. A read, store or listing that gets no
// handler falls through to the single answer with kBlockFailed, as does an unknown command.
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

// False means that nothing was started, so handleRequest() still has to answer.
bool FileServerImplementation::serveRead(const FileRequestRecord& request)
{
    IFileRequestHandler* handler = openForRead(request.path, request.command == kCommandRetrieveZipped);
    if (handler == nullptr)
        return false;
    m_files->startTransfer(handler, kTransferSend, request);
    return true;
}

// The direction is seen from this side: a store command makes the server receive.
bool FileServerImplementation::serveWrite(const FileRequestRecord& request)
{
    IFileRequestHandler* handler = openForWrite(request.path, request.command == kCommandStoreZipped);
    if (handler == nullptr)
        return false;
    m_files->startTransfer(handler, kTransferReceive, request);
    return true;
}

}  // namespace Korvanta::Farcon
