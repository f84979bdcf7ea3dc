#pragma once
// The recording stand-in for the cloud library: the calls it received since
// the last look, each ended by ";", or "(not loaded)".

#include <dlfcn.h>

#include <cstdint>
#include <string>

namespace cloud_stub {

inline std::string takeCalls(const char* stubFile)
{
    void* stub = dlopen(stubFile, RTLD_NOW | RTLD_NOLOAD);
    if (stub == nullptr)
        return "(not loaded)";
    using Take = const char* (*)();
    auto take = reinterpret_cast<Take>(dlsym(stub, "stubTakeCalls"));
    std::string calls = take != nullptr ? take() : "(no record)";
    dlclose(stub);
    return calls;
}

// Makes the stand-in ask for idle within delayMs; false when it cannot (no
// request entry, or no request set).
inline bool requestIdle(const char* stubFile, std::int32_t delayMs)
{
    void* stub = dlopen(stubFile, RTLD_NOW | RTLD_NOLOAD);
    if (stub == nullptr)
        return false;
    using Request = bool (*)(std::int32_t);
    auto request = reinterpret_cast<Request>(dlsym(stub, "stubRequestIdle"));
    const bool asked = request != nullptr && request(delayMs);
    dlclose(stub);
    return asked;
}

}  // namespace cloud_stub
