// The stand-in ReWire system library, libReWire.so: the device entries
// RewireAdapter binds, over the link's own pipe link (no ReWire system
// library exists on this system). Tests build variants of it: an older
// version, and one that lacks an entry.

#include "rewire-device/rewire_device.h"
#include "rewire-device/rewire_standin_comm.h"

#include <atomic>
#include <cstring>

#ifndef SCRIVO_REWIRE_STANDIN_MINOR
#define SCRIVO_REWIRE_STANDIN_MINOR 8
#endif

#define SCRIVO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::int32_t kOk = 1;
constexpr std::int32_t kBadArgument = 3;
constexpr std::int32_t kNoPort = 4;

Rewire_standin_comm* commOf(Rewire_comm_handle handle)
{
    return static_cast<Rewire_standin_comm*>(handle);
}

// The newest link, for RWStandinPendingImp.
std::atomic<Rewire_standin_comm*> g_newest{nullptr};

}  // namespace

SCRIVO_EXPORT void RWGetLibraryVersionImp(std::int32_t* major, std::int32_t* minor)
{
    if (major != nullptr)
        *major = 1;
    if (minor != nullptr)
        *minor = SCRIVO_REWIRE_STANDIN_MINOR;
}

SCRIVO_EXPORT std::int32_t RWDOpenImp(std::int32_t /*deviceVersion*/)
{
    return kOk;
}

SCRIVO_EXPORT std::int32_t RWDIsCloseOKImp(void)
{
    return kOk;
}

SCRIVO_EXPORT std::int32_t RWDCloseImp(void)
{
    return kOk;
}

SCRIVO_EXPORT std::int32_t RWIsReWireMixerAppRunningImp(void)
{
    return kOk;
}

// The port's name: the signature, then the link's suffix of this run.
SCRIVO_EXPORT std::int32_t RWDComCreateImp(const char* signature, std::uint32_t pipeCount,
                                           const Rewire_pipe_info* pipes, Rewire_comm_handle* handle)
{
    if (signature == nullptr || handle == nullptr || pipes == nullptr || pipeCount != kRewirePipeCount)
        return kBadArgument;
    for (std::uint32_t pipe = 0; pipe < pipeCount; ++pipe)
        if (pipes[pipe].recordSize != sizeof(Rewire_pipe_info) || pipes[pipe].maxMessageBytes > kRewireMaxMessageBytes)
            return kBadArgument;
    Rewire_link_names names = rewireLinkNamesFromEnvironment();
    const std::string suffix = names.port.substr(std::strlen(kRewireLinkSignature));
    names.port = std::string(signature, 4) + suffix;
    for (char c : names.port.substr(0, 4))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return kBadArgument;
    std::string error;
    auto comm = Rewire_standin_comm::create(names, error);
    if (!comm)
        return kNoPort;
    *handle = comm.get();
    g_newest.store(comm.release(), std::memory_order_release);
    return kOk;
}

SCRIVO_EXPORT std::int32_t RWDComDestroyImp(Rewire_comm_handle handle)
{
    if (handle == nullptr)
        return kBadArgument;
    Rewire_standin_comm* expected = commOf(handle);
    g_newest.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    delete commOf(handle);
    return kOk;
}

SCRIVO_EXPORT std::int32_t RWDComCheckConnectionImp(Rewire_comm_handle handle)
{
    return handle != nullptr ? commOf(handle)->checkConnection() : 0;
}

SCRIVO_EXPORT std::int32_t RWDComDoesMessageFitImp(Rewire_comm_handle /*handle*/, std::uint16_t pipe,
                                                   std::uint16_t size)
{
    return pipe < kRewirePipeCount && size > 0 && size <= kRewireMaxMessageBytes ? kOk : 0;
}

#ifndef SCRIVO_REWIRE_STANDIN_WITHOUT_SEND
SCRIVO_EXPORT std::int32_t RWDComSendImp(Rewire_comm_handle handle, std::uint16_t pipe, std::uint16_t size,
                                         const void* bytes)
{
    if (handle == nullptr || bytes == nullptr)
        return kBadArgument;
    return commOf(handle)->send(pipe, static_cast<const std::uint8_t*>(bytes), size) ? kOk : 0;
}
#endif

SCRIVO_EXPORT std::int32_t RWDComReadImp(Rewire_comm_handle handle, std::uint16_t pipe, std::uint16_t* size,
                                         void* buffer)
{
    if (handle == nullptr || size == nullptr || buffer == nullptr)
        return kBadArgument;
    std::size_t got = 0;
    if (!commOf(handle)->read(pipe, static_cast<std::uint8_t*>(buffer), *size, got))
        got = 0;
    *size = std::uint16_t(got);
    return kOk;
}

SCRIVO_EXPORT std::int32_t RWDComBytesAvailableImp(Rewire_comm_handle handle, std::uint16_t pipe, std::uint32_t* bytes)
{
    if (handle == nullptr || bytes == nullptr)
        return kBadArgument;
    *bytes = std::uint32_t(commOf(handle)->nextSize(pipe));
    return kOk;
}

// Not a ReWire entry: what tests wait for. Bytes of the panel's messages
// waiting in the newest link's queue of the pipe (each message two more).
SCRIVO_EXPORT std::uint32_t RWStandinPendingImp(std::uint16_t pipe)
{
    Rewire_standin_comm* comm = g_newest.load(std::memory_order_acquire);
    return comm != nullptr ? std::uint32_t(comm->pendingBytes(pipe)) : 0;
}
