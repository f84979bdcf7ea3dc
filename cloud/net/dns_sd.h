#pragma once
// Zyn::DnsSd: the discovery client over the system's DNS-SD library: the
// service references the framework holds, and one poll that lets every
// reference whose socket is ready process its results. The discovery
// state's lock serialises it.

#include "cloud/net/service_discovery.h"
#include "platform/dns_sd.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zyn {

class DnsSd final : public IDiscoveryClient {
public:
    static constexpr std::size_t kMaxSockets = 64;

    explicit DnsSd(const platform::dns_sd::Api& api = platform::dns_sd::systemApi()) : m_api(api) {}
    ~DnsSd();
    DnsSd(const DnsSd&) = delete;
    DnsSd& operator=(const DnsSd&) = delete;

    // False when the library refuses; the reply comes from a later poll.
    bool registerService(const std::string& name, const std::string& type, std::uint16_t port,
                         platform::dns_sd::RegisterReply reply);
    bool browse(const std::string& type, platform::dns_sd::BrowseReply reply);
    void releaseAll();
    std::size_t referenceCount() const { return m_references.size(); }

    // Polls the sockets of the references (the first 64 distinct ones) without
    // waiting and processes each ready one.
    void waitAndProcess() override;
    // The same poll; true when any reference processed results.
    bool poll();

private:
    const platform::dns_sd::Api& m_api;
    std::vector<platform::dns_sd::Reference> m_references;
};

}  // namespace Zyn
