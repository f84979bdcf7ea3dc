#include "cloud/base/unknown.h"

namespace Zyn {

Result Unknown::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidUnknown) {
        retain();
        *object = static_cast<IUnknown*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

}  // namespace Zyn
