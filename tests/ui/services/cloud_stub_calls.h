#pragma once
// The recording stand-in for the cloud library: the calls it received since
// the last look, each ended by ";", or "(not loaded)".

#include <dlfcn.h>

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

}  // namespace cloud_stub
