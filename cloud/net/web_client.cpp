#include "cloud/net/web_client.h"

#include "cloud/base/meta_class.h"
#include "cloud/net/web_credentials.h"
#include "cloud/net/web_file_info.h"
#include "cloud/net/web_service.h"

#include <new>

namespace Zyn {

// ---- WebClientProtocol ---------------------------------------------------------

WebClientProtocol::WebClientProtocol(const char* protocol) : m_protocol(protocol) {}

WebClientProtocol::~WebClientProtocol() = default;

MetaClass& WebClientProtocol::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), nullptr, "WebClientProtocol", nullptr);
    return record;
}

const MetaClass& WebClientProtocol::metaClass()
{
    return metaClassRecord();
}

const MetaClass& WebClientProtocol::getMetaClass() const
{
    return metaClass();
}

Result WebClientProtocol::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidWebClientProtocol) {
        retain();
        *object = static_cast<IWebClientProtocol*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

void WebClientProtocol::registerProtocol()
{
    if (WebService* service = WebService::instance())
        service->registerProtocol(this);
    m_registered = true;
}

void WebClientProtocol::unregisterProtocol()
{
    if (WebService* service = WebService::instance())
        service->unregisterProtocol(this);
    m_registered = false;
}

// ---- WebClient -----------------------------------------------------------------

WebClient::~WebClient()
{
    releaseInterface(m_credentials);
}

MetaClass& WebClient::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newWebClient, "WebClient", nullptr);
    return record;
}

const MetaClass& WebClient::metaClass()
{
    return metaClassRecord();
}

const MetaClass& WebClient::getMetaClass() const
{
    return metaClass();
}

Result WebClient::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidWebClient) {
        retain();
        *object = static_cast<IWebClient*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

void WebClient::copyClientInto(WebClient& copy) const
{
    copy.setCredentials(m_credentials);
    copy.m_server = m_server;
    copy.m_connected = m_connected;
    copy.m_lastStatus = m_lastStatus;
}

Object* WebClient::clone() const
{
    auto* copy = new (std::nothrow) WebClient;
    if (copy != nullptr)
        copyClientInto(*copy);
    return copy;
}

void WebClient::setCredentials(IWebCredentials* credentials)
{
    if (credentials != nullptr)
        credentials->retain();
    releaseInterface(m_credentials);
    m_credentials = credentials;
}

Result WebClient::connect(const String& server)
{
    m_lastStatus = 0;
    m_connected = 1;
    m_server = server;
    return kResultOk;
}

Result WebClient::disconnect()
{
    m_connected = 0;
    m_server = String();
    return kResultOk;
}

Result WebClient::download(const String&, IStream*, IWebHeaderCollection*, IObserver*)
{
    return kResultNotImplemented;
}

Result WebClient::upload(const CString&, IStream*, const String&, IStream*, const CString&, IObserver*)
{
    return kResultNotImplemented;
}

Object* newWebClient()
{
    return new (std::nothrow) WebClient;
}

// ---- SimpleFileClient ----------------------------------------------------------

MetaClass& SimpleFileClient::metaClassRecord()
{
    static MetaClass record(&WebClient::metaClass(), &newSimpleFileClient, "SimpleFileClient", nullptr);
    return record;
}

const MetaClass& SimpleFileClient::metaClass()
{
    return metaClassRecord();
}

const MetaClass& SimpleFileClient::getMetaClass() const
{
    return metaClass();
}

Result SimpleFileClient::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidFileClient) {
        retain();
        *object = static_cast<IFileClient*>(this);
        return kResultOk;
    }
    return WebClient::queryInterface(iid, object);
}

Object* SimpleFileClient::clone() const
{
    auto* copy = new (std::nothrow) SimpleFileClient;
    if (copy != nullptr)
        copyClientInto(*copy);
    return copy;
}

Result SimpleFileClient::getQuota(std::int64_t& used, std::int64_t& available, std::int64_t& total)
{
    used = 0;
    available = 0;
    total = 0;
    return kResultOk;
}

Result SimpleFileClient::getFileInfo(const String&, WebFileInfo&)
{
    return kResultNotImplemented;
}

Result SimpleFileClient::createFolder(const String&)
{
    return kResultNotImplemented;
}

WebFileInfoArray* SimpleFileClient::listFolder(const String&)
{
    return nullptr;
}

Result SimpleFileClient::removeFile(const String&)
{
    return kResultNotImplemented;
}

Result SimpleFileClient::copyFile(const String&, const String&)
{
    return kResultNotImplemented;
}

Result SimpleFileClient::moveFile(const String&, const String&)
{
    return kResultNotImplemented;
}

Object* newSimpleFileClient()
{
    return new (std::nothrow) SimpleFileClient;
}

}  // namespace Zyn
