#include "cloud/net/network_support.h"

namespace Zyn {

INetworkSupport& NetworkSupport::instance()
{
    static NetworkSupport* const made = new NetworkSupport;
    return *made;
}

Result NetworkSupport::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidNetworkSupport) {
        retain();
        *object = static_cast<INetworkSupport*>(this);
        return kResultOk;
    }
    return Unknown::queryInterface(iid, object);
}

}  // namespace Zyn
