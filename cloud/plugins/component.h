#pragma once
// Zyn::IComponent: the framework's component interface, which services and
// script engines answer.

#include "cloud/base/unknown.h"

namespace Zyn {

inline constexpr Iid kIidComponent = iidFromText("{11688BDB-F961-4535-ACDA-1D29758EC6C8}");

class IComponent : public IUnknown {
public:
    // 0 on success; the context may be null.
    virtual Result initialize(IUnknown* context) = 0;
    virtual void terminate() = 0;
    // Whether the component may be terminated now.
    virtual bool canTerminate() = 0;

protected:
    ~IComponent() = default;
};

}  // namespace Zyn
