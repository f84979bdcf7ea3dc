#pragma once
// Zyn::NetworkSupport: the process-wide network-support object. Made on the
// first call of instance (the library's start-up, before other threads) and
// kept for the rest of the process.

#include "cloud/base/unknown.h"

namespace Zyn {

inline constexpr Iid kIidNetworkSupport = iidFromText("{9BCD3EDE-2A33-4A9E-8E4F-7AE084E5A63A}");

class INetworkSupport : public IUnknown {
protected:
    ~INetworkSupport() = default;
};

class NetworkSupport final : public Unknown, public INetworkSupport {
public:
    // The one object's interface (not retained for the caller).
    static INetworkSupport& instance();

    // INetworkSupport (retained) and the root interface (the object itself).
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
};

}  // namespace Zyn
