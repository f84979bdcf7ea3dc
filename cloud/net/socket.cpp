/*
 * Presents a platform socket as a reference-counted framework object. Operations are forwarded and
 * their outcome goes through checked, which reports a failure, or counted, which reports a failed
 * transfer only if the socket is not connected. Both read the thread's last error, so nothing that
 * could change it may come between the forwarded call and them.
 */
#include "cloud/net/socket.h"

#include "cloud/base/variant.h"
#include "cloud/net/socket_errors.h"

namespace Zyn {

Socket::Socket(int descriptor) : m_socket(new Core::Platform::PosixSocket(descriptor)) {}

Socket::Socket(Core::Platform::PosixSocket* socket) : m_socket(socket) {}

Socket::~Socket()
{
    // The platform socket's destructor is virtual, so a derived kind handed to the protected
    // constructor is destroyed properly too. The descriptor is closed with it.
    delete m_socket;
}

Result Socket::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidSocket) {
        // The reference taken here is the caller's to release. The cast matters because each
        // interface base has its own address within the object, and a void pointer cannot be
        // adjusted later.
        retain();
        *object = static_cast<ISocket*>(this);
        return kResultOk;
    }
    if (iid == kIidMulticastSocket) {
        retain();
        *object = static_cast<IMulticastSocket*>(this);
        return kResultOk;
    }
    if (iid == kIidSocketObject) {
        // The pointer stored is that of the Socket itself, so the caller has to cast it back to
        // Socket and not to an interface.
        retain();
        *object = this;
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Result Socket::checked(bool ok)
{
    return ok ? kResultOk : reportSocketError(m_socket->getLastError());
}

std::ptrdiff_t Socket::counted(std::ptrdiff_t count)
{
    // The flag is read after the transfer, which has already cleared it on a hard failure. On a
    // connected socket a would-block therefore returns -1 without a report.
    if (count < 0 && !m_socket->isConnected())
        reportSocketError(m_socket->getLastError());
    return count;
}

Result Socket::connect(const SocketAddress& address)
{
    return checked(m_socket->connect(address));
}

Result Socket::disconnect()
{
    return checked(m_socket->disconnect());
}

bool Socket::isConnected()
{
    return m_socket->isConnected();
}

Result Socket::getPeerAddress(SocketAddress& address)
{
    return checked(m_socket->getPeerAddress(address));
}

Result Socket::bind(const SocketAddress& address)
{
    return checked(m_socket->bind(address));
}

Result Socket::listen(std::int32_t backlog)
{
    return checked(m_socket->listen(backlog));
}

ISocket* Socket::accept()
{
    const int descriptor = m_socket->accept();
    if (descriptor < 0) {
        reportSocketError(m_socket->getLastError());
        return nullptr;
    }
    // The new object takes over the descriptor and closes it when destroyed.
    return new Socket(descriptor);
}

Result Socket::getLocalAddress(SocketAddress& address)
{
    return checked(m_socket->getLocalAddress(address));
}

Result Socket::setOption(std::int32_t option, const Variant& value)
{
    std::int64_t number = 0;
    // A float of 2.9 is passed on as 2; a value of another kind leaves the 0.
    if (value.kind() == Variant::kInt)
        number = value.intValue();
    else if (value.kind() == Variant::kFloat)
        number = static_cast<std::int64_t>(value.floatValue());
    return checked(m_socket->setOption(option, static_cast<int>(number)));
}

bool Socket::isReadable(std::int32_t timeoutMs)
{
    // False can simply mean that the time ran out, so the readiness calls report nothing.
    return m_socket->isReadable(timeoutMs);
}

bool Socket::isWritable(std::int32_t timeoutMs)
{
    return m_socket->isWritable(timeoutMs);
}

bool Socket::hasError(std::int32_t timeoutMs)
{
    return m_socket->hasError(timeoutMs);
}

std::ptrdiff_t Socket::send(const void* data, std::size_t length, std::int32_t flags)
{
    return counted(m_socket->send(data, length, flags));
}

std::ptrdiff_t Socket::receive(void* buffer, std::size_t size, std::int32_t flags)
{
    return counted(m_socket->receive(buffer, size, flags));
}

std::ptrdiff_t Socket::sendTo(const void* data, std::size_t length, const SocketAddress& address, std::int32_t flags)
{
    return counted(m_socket->sendTo(data, length, address, flags));
}

std::ptrdiff_t Socket::receiveFrom(void* buffer, std::size_t size, SocketAddress& address, std::int32_t flags)
{
    return counted(m_socket->receiveFrom(buffer, size, address, flags));
}

bool Socket::wouldBlock(bool reading)
{
    // Looks at the thread's last error, so it has meaning only right after a transfer that
    // returned -1.
    return m_socket->wouldBlock(reading);
}

Result Socket::joinGroup(const SocketAddress& group, const SocketAddress& interfaceAddress)
{
    return checked(m_socket->joinGroup(group, interfaceAddress));
}

Result Socket::leaveGroup(const SocketAddress& group, const SocketAddress& interfaceAddress)
{
    return checked(m_socket->leaveGroup(group, interfaceAddress));
}

}  // namespace Zyn
