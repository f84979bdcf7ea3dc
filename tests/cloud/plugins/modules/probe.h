#pragma once
// What the test modules' objects answer, and where each module logs its calls.

#include "cloud/base/unknown.h"

namespace plugin_probe {

inline constexpr Zyn::Iid kIidProbe = Zyn::iidFromText("{5A0B7E11-3C2D-4E5F-8A9B-0C1D2E3F4A5B}");

class IProbe : public Zyn::IUnknown {
public:
    virtual int answer() = 0;

protected:
    ~IProbe() = default;
};

// The environment variable naming the file the modules append their calls to.
inline constexpr const char* kLogVariable = "CLOUD_PLUGIN_TEST_LOG";

}  // namespace plugin_probe
