#pragma once
// Zyn::WebService: the process-wide web service, created on first use and
// put on the kernel's release list: the registry of web client protocols
// and the factories of news readers and credentials. Any thread.

#include "cloud/base/auto_ptr.h"
#include "cloud/base/object.h"
#include "cloud/base/sync_object.h"

#include <vector>

namespace Zyn {

class INewsReader;
class IWebClientProtocol;
class IWebCredentials;

inline constexpr Iid kIidWebProtocolRegistry = iidFromText("{5F65BF56-E061-485C-93F2-0FCD0E7DAB58}");

class IWebProtocolRegistry : public IUnknown {
public:
    // Appended and retained unless a protocol of the same name is listed.
    virtual void registerProtocol(IWebClientProtocol* protocol) = 0;
    // This very protocol, unlinked and released; nothing when not listed.
    virtual void unregisterProtocol(IWebClientProtocol* protocol) = 0;
    // The first listed protocol of the name, not retained, or null.
    virtual IWebClientProtocol* findProtocol(const char* name) const = 0;
    virtual std::int32_t countProtocols() const = 0;
    virtual IWebClientProtocol* protocolAt(std::int32_t index) const = 0;

protected:
    ~IWebProtocolRegistry() = default;
};

class WebService final : public Object, public IWebProtocolRegistry {
public:
    WebService();
    ~WebService() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    void registerProtocol(IWebClientProtocol* protocol) override;
    void unregisterProtocol(IWebClientProtocol* protocol) override;
    IWebClientProtocol* findProtocol(const char* name) const override;
    std::int32_t countProtocols() const override;
    IWebClientProtocol* protocolAt(std::int32_t index) const override;

    // A new XML news reader's interface, count 1; null when memory runs out.
    INewsReader* createNewsReader();
    // New empty credentials, count 1; null when memory runs out.
    IWebCredentials* createCredentials();

    // Made on first use; null when memory runs out. Released by the kernel
    // at stop, after which a new one is made.
    static WebService* instance();

private:
    AutoPtr<ISyncObject> m_lock;
    std::vector<IWebClientProtocol*> m_protocols;
};

}  // namespace Zyn
