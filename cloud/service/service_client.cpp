#include "cloud/service/service_client.h"

#include "cloud/base/meta_class.h"
#include "cloud/base/url_encoder.h"
#include "cloud/base/url_parameters.h"
#include "cloud/net/web_credentials.h"
#include "cloud/net/web_service.h"

#include <new>

namespace Zyn {

namespace {

ServiceProtocol* gProtocol = nullptr;

}  // namespace

MetaClass& ServiceProtocol::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newServiceProtocol, "ServiceProtocol", nullptr);
    return record;
}

const MetaClass& ServiceProtocol::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ServiceProtocol::getMetaClass() const
{
    return metaClass();
}

IWebClient* ServiceProtocol::createClient()
{
    auto* client = new (std::nothrow) ServiceClient;
    return client;
}

ServiceClient::ServiceClient(const ServiceClient& other) : WebClient(), m_security(other.m_security)
{
    WebClient::setCredentials(other.credentials());
}

MetaClass& ServiceClient::metaClassRecord()
{
    static MetaClass record(&WebClient::metaClass(), &newServiceClient, "ServiceClient", nullptr);
    return record;
}

const MetaClass& ServiceClient::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ServiceClient::getMetaClass() const
{
    return metaClass();
}

Object* ServiceClient::clone() const
{
    return new (std::nothrow) ServiceClient(*this);
}

void ServiceClient::setCredentials(IWebCredentials* credentials)
{
    WebClient::setCredentials(credentials);
    if (credentials != nullptr)
        m_security.setCredentials(*credentials);
}

Result ServiceClient::download(const String& path, IStream* destination, IWebHeaderCollection*, IObserver* progress)
{
    setLastStatus(0);
    const std::int32_t mark = path.indexOf(String("?"), 0);
    const String action = path.subString(1, mark >= 0 ? mark - 1 : -1);
    auto* request = new (std::nothrow) ServiceRequest;
    IUrlParameters* query = UrlParameters::create();
    if (request == nullptr || query == nullptr) {
        if (request != nullptr)
            request->release();
        releaseInterface(query);
        return kResultFailed;
    }
    if (mark >= 0) {
        UrlParameters::parse(*query, path.subString(mark + 1, -1), UrlEncoder());
        for (std::int32_t i = 0; i < query->countEntries(); ++i)
            request->parameters().append(query->getKeyAt(i), query->getValueAt(i));
    }
    query->release();
    request->setAction(action);
    m_security.addStandardParameters(*request);
    StringDictionary outgoing;
    const ServerSecurity::Encoding encoding = m_security.encodeParameters(outgoing, request->parameters());
    if (encoding == ServerSecurity::Encoding::plain)
        outgoing.copyFrom(request->parameters());
    request->release();
    // Nothing goes out that could not be encrypted, nor to a service that is not https.
    if (encoding == ServerSecurity::Encoding::failed ||
        m_security.serviceUrl.getProtocol().compare(String("https")) != 0)
        return kResultFailed;
    Url url = appendPathSegment(m_security.serviceUrl, action);
    if (IUrlParameters* parameters = url.getParameterList())
        for (std::int32_t i = 0; i < outgoing.count(); ++i)
            parameters->append(outgoing.keyAt(i), outgoing.valueAt(i));
    WebService* service = WebService::instance();
    if (service == nullptr)
        return kResultFailed;
    std::int32_t status = 0;
    const Result result = service->download(url, destination, nullptr, nullptr, progress, &status);
    setLastStatus(status);
    return result == kResultOk ? kResultOk : kResultFailed;
}

bool addWebServiceProtocol()
{
    auto* protocol = new (std::nothrow) ServiceProtocol;
    if (protocol == nullptr)
        return false;
    removeWebServiceProtocol();
    gProtocol = protocol;
    gProtocol->registerProtocol();
    return true;
}

void removeWebServiceProtocol()
{
    if (gProtocol == nullptr)
        return;
    gProtocol->unregisterProtocol();
    gProtocol->release();
    gProtocol = nullptr;
}

Object* newServiceProtocol()
{
    return new (std::nothrow) ServiceProtocol;
}

Object* newServiceClient()
{
    return new (std::nothrow) ServiceClient;
}

}  // namespace Zyn
