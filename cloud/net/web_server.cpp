/*
 * Runs a small HTTP server on a loopback socket and provides a web client that reads through the
 * virtual file system. For the server, open makes the listening socket, run accepts connections
 * and passes them one by one to serve, and stop ends run from another thread through an atomic
 * flag and a connection to the server's own address. The handler is called on the thread that is
 * in run. For the client, connect stores the host from which download later builds a full URL.
 */
#include "cloud/net/web_server.h"

#include "cloud/base/file_system.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/url_parameters.h"
#include "cloud/base/variant.h"
#include "cloud/io/file_utilities.h"
#include "cloud/io/url.h"
#include "cloud/net/http_message.h"
#include "cloud/net/network_support.h"
#include "cloud/net/socket_stream.h"

#include <algorithm>
#include <new>
#include <string>

namespace Zyn {

namespace {

constexpr const char* kDefaultServerName = "WebServer/1.0";

bool isLoopback(const SocketAddress& address)
{
    const std::string host = address.hostText();
    return host.rfind("127.", 0) == 0 || host == "::1";
}

bool isWildcard(const SocketAddress& address)
{
    const std::string host = address.hostText();
    return host == "0.0.0.0" || host == "::";
}

}  // namespace

// WebServer ----------------------------------------------------------------

const MetaClass& WebServer::metaClass()
{
    // There is no factory here because WebServer leaves open, run and stop abstract; Http::Server
    // registers one.
    static const MetaClass record(&Object::metaClass(), nullptr, "WebServer", nullptr);
    return record;
}

const MetaClass& WebServer::getMetaClass() const
{
    return metaClass();
}

Result WebServer::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidWebServer) {
        retain();
        *object = static_cast<IWebServer*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

namespace Http {

// Server -------------------------------------------------------------------

Server::~Server()
{
    releaseInterface(m_socket);
}

const MetaClass& Server::metaClass()
{
    static const MetaClass record(&WebServer::metaClass(), &newHttpServer, "Server", nullptr);
    return record;
}

const MetaClass& Server::getMetaClass() const
{
    return metaClass();
}

Result Server::open(const SocketAddress& address)
{
    // The old socket goes first, so a refused address also leaves the server closed: getAddress
    // then fails and run returns kResultUnexpected.
    releaseInterface(m_socket);
    m_socket = nullptr;
    if (!isLoopback(address))
        return kResultInvalidArgument;
    m_socket = NetworkSupport::instance().createSocket(address.family(), 1, 6);
    if (m_socket == nullptr)
        return kResultFailed;
    Result result = m_socket->bind(address);
    if (result == kResultOk)
        result = m_socket->listen(5);
    return result;
}

Result Server::getAddress(SocketAddress& address)
{
    if (m_socket == nullptr)
        return kResultFailed;
    const Result result = m_socket->getLocalAddress(address);
    if (result != kResultOk || !isWildcard(address))
        return result;
    // A wildcard is no address to connect to, so the machine's own address takes its place. The
    // port is saved first because the next call writes to the same object.
    const int port = address.port();
    if (NetworkSupport::instance().getLocalAddress(address) != kResultOk)
        return kResultFailed;
    address.setPort(port);
    return kResultOk;
}

Result Server::run()
{
    if (m_socket == nullptr)
        return kResultUnexpected;
    // The name is fetched once, before the loop, so a handler that changes it later has no effect
    // on this run. The std::string keeps the text after the CString of the inner block is gone.
    std::string name;
    if (m_handler != nullptr) {
        CString text;
        text.fromString(m_handler->getServerName(), kEncodingUtf8);
        name = text.chars();
    }
    if (name.empty())
        name = kDefaultServerName;
    while (!m_stopping) {
        ISocket* connection = m_socket->accept();
        if (connection == nullptr)
            continue;
        // The flag is tested again because accept may have returned for the connection that stop
        // makes; that one is dropped unserved. Nothing resets the flag, so a run started after
        // stop returns at once.
        if (!m_stopping)
            serve(*connection, name.c_str());
        connection->release();
    }
    return kResultOk;
}

void Server::serve(ISocket& connection, const char* serverName)
{
    auto* stream = new SocketStream(&connection, SocketStream::kDefaultTimeoutMs);
    auto* request = new Request(stream);
    // When no request can be read, nothing is answered and the connection is just closed.
    if (request->readFrom()) {
        // A request without a Host header keeps 400 and never reaches the handler.
        std::int32_t status = 400;
        if (!request->headers().lookup("Host").isEmpty()) {
            status = 200;
            if (m_handler != nullptr)
                m_handler->handleRequest(*request);
        }
        Response& response = request->response();
        // Set after the handler has run, so a handled request goes out with status 200.
        response.setStatus(status);
        response.headers().set("Server", serverName);
        response.headers().set("Connection", "close");
        response.writeTo();
    }
    // The request was built on the stream, so it is released before it.
    request->release();
    stream->release();
    connection.disconnect();
}

void Server::stop()
{
    // The exchange lets only the first caller go on to wake run. The flag must be set before the
    // connection is made, or run would serve that connection and wait in accept again.
    if (m_stopping.exchange(true) || m_socket == nullptr)
        return;
    SocketAddress address;
    if (getAddress(address) != kResultOk)
        return;
    ISocket* wake = NetworkSupport::instance().createSocket(address.family(), 1, 6);
    if (wake == nullptr)
        return;
    if (wake->connect(address) == kResultOk) {
        const char one = 1;
        wake->send(&one, 1, 0);
    }
    wake->release();
}

}  // namespace Http

// LocalClient --------------------------------------------------------------

LocalClient::LocalClient(const String& protocol) : m_protocol(protocol) {}

const MetaClass& LocalClient::metaClass()
{
    static const MetaClass record(&WebClient::metaClass(), &newLocalClient, "LocalClient", nullptr);
    return record;
}

const MetaClass& LocalClient::getMetaClass() const
{
    return metaClass();
}

Result LocalClient::connect(const String& server)
{
    std::int32_t pending = 0;
    if (IFileSystem* files = getFileSystem())
        files->getLastError(pending);
    // Kept here because download puts the host into the URL; it is stored whether or not the base
    // class connects.
    m_host = server;
    return WebClient::connect(server);
}

Result LocalClient::download(const String& path, IStream* destination, IWebHeaderCollection*, IObserver* progress)
{
    IFileSystem* files = getFileSystem();
    if (!isConnected() || files == nullptr || destination == nullptr)
        return kResultFailed;
    String rest = path;
    if (!rest.isEmpty() && rest.chars()[0] == u'/')
        rest = rest.subString(1, -1);
    String parameters;
    const std::u16string text(rest.view());
    // Example: "/docs/a?b?x=1" has lost its slash here, the last "?" is at index 8, and the split
    // gives "docs/a?b" and "x=1". A "?" at index 0 does not split, so the path is never left empty
    // by it.
    const std::size_t question = text.rfind(u'?');
    if (question != std::u16string::npos && question > 0) {
        parameters = rest.subString(static_cast<std::int32_t>(question) + 1, -1);
        rest = rest.subString(0, static_cast<std::int32_t>(question));
    }
    String whole = m_protocol;
    whole.append(String("://"));
    whole.append(m_host);
    whole.append(String("/"));
    whole.append(rest);
    Url url;
    url.setUrl(whole, 0);
    if (!parameters.isEmpty())
        url.setParameters(parameters);
    IStream* source = files->openStream(url, 6, nullptr);
    if (source == nullptr)
        return kResultFailed;
    if (progress != nullptr) {
        // The length is found by seeking to the end. The seek back is needed because the copy
        // below reads from the current position.
        const std::int64_t length = source->seek(0, kSeekEnd);
        source->seek(0, kSeekSet);
        auto* headers = new WebHeaderCollection;
        Variant size;
        size.setInt64(length);
        Variant collection;
        collection.setObject(headers);
        // The message lives on this stack frame, so an observer that wants to pass it on later has
        // to build its own, as TransferTask::notify does.
        Message message("contentLengthNotify", size, collection);
        progress->notify(nullptr, &message);
        headers->release();
    }
    IProgressNotify* notify = nullptr;
    // An observer need not support progress reports; the copy then runs with a null notify, and
    // there is nothing to release after it.
    if (progress != nullptr &&
        progress->queryInterface(kIidProgressNotify, reinterpret_cast<void**>(&notify)) != kResultOk)
        notify = nullptr;
    const bool copied = FileUtilities::instance().copyStream(*destination, *source, notify, -1);
    if (notify != nullptr)
        notify->release();
    source->release();
    return copied ? kResultOk : kResultFailed;
}

Object* newHttpServer()
{
    return new (std::nothrow) Http::Server;
}

Object* newLocalClient()
{
    return new (std::nothrow) LocalClient;
}

}  // namespace Zyn
