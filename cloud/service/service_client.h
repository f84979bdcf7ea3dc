#pragma once
// The "webservice" scheme: a registered web client protocol whose clients
// route a download of "webservice:///<action>?<query>" to the web API v1
// service named by their credentials, the parameters encrypted as for a
// POST (refused, nothing sent, when they cannot be). Main thread only.

#include "cloud/net/web_client.h"
#include "cloud/service/web_api_v1.h"

namespace Zyn {

class ServiceProtocol final : public WebClientProtocol {
public:
    ServiceProtocol() : WebClientProtocol("webservice") {}

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    IWebClient* createClient() override;
};

class ServiceClient final : public WebClient {
public:
    ServiceClient() = default;
    ServiceClient(const ServiceClient& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    // Keeps the credentials; non-empty ones set the security record.
    void setCredentials(IWebCredentials* credentials) override;
    Result download(const String& path, IStream* destination, IWebHeaderCollection* extraHeaders,
                    IObserver* progress) override;

    ServerSecurity& security() { return m_security; }

private:
    ServerSecurity m_security;
};

// The start and stop hooks of "WebServiceProtocol": the one protocol listed
// with the web service, and unlisted again.
bool addWebServiceProtocol();
void removeWebServiceProtocol();

Object* newServiceProtocol();
Object* newServiceClient();

}  // namespace Zyn
