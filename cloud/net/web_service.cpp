#include "cloud/net/web_service.h"

#include "cloud/base/kernel.h"
#include "cloud/io/news_reader.h"
#include "cloud/net/web_client.h"
#include "cloud/net/web_credentials.h"

#include <cstring>
#include <mutex>
#include <new>

namespace Zyn {

namespace {

std::mutex gServiceLock;
WebService* gService = nullptr;

class RegistryLock {
public:
    explicit RegistryLock(ISyncObject* lock) : m_lock(lock)
    {
        if (m_lock != nullptr)
            m_lock->lock();
    }
    ~RegistryLock()
    {
        if (m_lock != nullptr)
            m_lock->unlock();
    }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

private:
    ISyncObject* m_lock;
};

bool sameName(IWebClientProtocol* protocol, const char* name)
{
    const char* own = protocol->getProtocol();
    return std::strcmp(own != nullptr ? own : "", name != nullptr ? name : "") == 0;
}

}  // namespace

WebService::WebService() : m_lock(LocalClassFactory::createInstance(kClassLock)) {}

WebService::~WebService()
{
    for (IWebClientProtocol* protocol : m_protocols)
        protocol->release();
    const std::lock_guard<std::mutex> guard(gServiceLock);
    if (gService == this)
        gService = nullptr;
}

WebService* WebService::instance()
{
    const std::lock_guard<std::mutex> guard(gServiceLock);
    if (gService == nullptr) {
        gService = new (std::nothrow) WebService;
        if (gService != nullptr)
            Kernel::instance().addObjectToRelease(gService, false);
    }
    return gService;
}

Result WebService::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidWebProtocolRegistry) {
        retain();
        *object = static_cast<IWebProtocolRegistry*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

void WebService::registerProtocol(IWebClientProtocol* protocol)
{
    if (protocol == nullptr)
        return;
    const RegistryLock holder(m_lock.get());
    for (IWebClientProtocol* listed : m_protocols)
        if (sameName(listed, protocol->getProtocol()))
            return;
    protocol->retain();
    m_protocols.push_back(protocol);
}

void WebService::unregisterProtocol(IWebClientProtocol* protocol)
{
    IWebClientProtocol* removed = nullptr;
    {
        const RegistryLock holder(m_lock.get());
        for (auto it = m_protocols.begin(); it != m_protocols.end(); ++it) {
            if (*it == protocol) {
                removed = *it;
                m_protocols.erase(it);
                break;
            }
        }
    }
    // Released outside the lock: the protocol's destructor may reach the registry.
    releaseInterface(removed);
}

IWebClientProtocol* WebService::findProtocol(const char* name) const
{
    const RegistryLock holder(m_lock.get());
    for (IWebClientProtocol* listed : m_protocols)
        if (sameName(listed, name))
            return listed;
    return nullptr;
}

std::int32_t WebService::countProtocols() const
{
    const RegistryLock holder(m_lock.get());
    return static_cast<std::int32_t>(m_protocols.size());
}

IWebClientProtocol* WebService::protocolAt(std::int32_t index) const
{
    const RegistryLock holder(m_lock.get());
    if (index < 0 || static_cast<std::size_t>(index) >= m_protocols.size())
        return nullptr;
    return m_protocols[static_cast<std::size_t>(index)];
}

INewsReader* WebService::createNewsReader()
{
    auto* reader = new (std::nothrow) XmlNewsReader;
    return reader != nullptr ? reader->asNewsReader() : nullptr;
}

IWebCredentials* WebService::createCredentials()
{
    auto* credentials = new (std::nothrow) WebCredentials;
    return credentials != nullptr ? static_cast<IWebCredentials*>(credentials) : nullptr;
}

}  // namespace Zyn
