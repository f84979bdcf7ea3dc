#include "cloud/system/platform_runtime.h"

namespace Zyn {

namespace {

std::int32_t initialize()
{
    return 0;
}

void uninitialize() {}

std::int32_t getActivationFactory(const char16_t*, const void*, void** factory)
{
    if (factory != nullptr)
        *factory = nullptr;
    return 0;
}

void* createString(const char16_t*)
{
    return nullptr;
}

void deleteString(void*) {}

const char16_t* getStringBuffer(void*, std::uint32_t* length)
{
    if (length != nullptr)
        *length = 0;
    return nullptr;
}

constexpr PlatformRuntime kRuntime = {&initialize,   &uninitialize, &getActivationFactory,
                                      &createString, &deleteString, &getStringBuffer};

}  // namespace

const PlatformRuntime& platformRuntime()
{
    return kRuntime;
}

}  // namespace Zyn
