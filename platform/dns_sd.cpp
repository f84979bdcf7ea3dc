/*
 * Wraps each client library reference in a heap-allocated Holder, which travels outward as the
 * opaque Reference and into the library as the callback context. A caller waits on the socket,
 * then calls systemProcessResult, inside which the library runs onRegister or onBrowse, and these
 * pass the result to the stored reply. A Reference stays valid until systemRelease.
 */
#include "platform/dns_sd.h"

#include <dns_sd.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <new>

namespace platform::dns_sd {

namespace {

// What a reference carries besides the library's own.
struct Holder {
    DNSServiceRef service = nullptr;
    RegisterReply registered;
    BrowseReply browsed;
};

// Overwrite is 0, so a value already in the environment wins. It has to run before the library
// call that would print the notice.
void quietCompatibilityWarning()
{
    // The compatibility library otherwise writes a notice to standard error.
    ::setenv("AVAHI_COMPAT_NOWARN", "1", 0);
}

// A failure is reported too, as false; a null name becomes an empty string, since std::string
// cannot be built from null.
void DNSSD_API onRegister(DNSServiceRef, DNSServiceFlags, DNSServiceErrorType error, const char* name, const char*,
                          const char*, void* context)
{
    auto* holder = static_cast<Holder*>(context);
    if (holder->registered)
        holder->registered(error == kDNSServiceErr_NoError, name != nullptr ? name : "");
}

// Unlike onRegister, errors are dropped here: the reply has no way to express them.
void DNSSD_API onBrowse(DNSServiceRef, DNSServiceFlags flags, std::uint32_t, DNSServiceErrorType error,
                        const char* name, const char* type, const char* domain, void* context)
{
    auto* holder = static_cast<Holder*>(context);
    if (error != kDNSServiceErr_NoError || !holder->browsed)
        return;
    holder->browsed((flags & kDNSServiceFlagsAdd) != 0, name != nullptr ? name : "", type != nullptr ? type : "",
                    domain != nullptr ? domain : "");
}

Reference systemRegister(const std::string& name, const std::string& type, std::uint16_t port, RegisterReply reply)
{
    quietCompatibilityWarning();
    auto* holder = new (std::nothrow) Holder;
    if (holder == nullptr)
        return nullptr;
    holder->registered = std::move(reply);
    // The library takes the port in network byte order: 8080 (0x1F90) is stored as bytes 1F 90.
    // Null domain and host select the defaults.
    if (DNSServiceRegister(&holder->service, 0, 0, name.c_str(), type.c_str(), nullptr, nullptr, htons(port), 0,
                           nullptr, &onRegister, holder) != kDNSServiceErr_NoError) {
        // A failed call leaves no service reference to deallocate, so only the holder goes.
        delete holder;
        return nullptr;
    }
    return holder;
}

Reference systemBrowse(const std::string& type, BrowseReply reply)
{
    quietCompatibilityWarning();
    auto* holder = new (std::nothrow) Holder;
    if (holder == nullptr)
        return nullptr;
    holder->browsed = std::move(reply);
    if (DNSServiceBrowse(&holder->service, 0, 0, type.c_str(), nullptr, &onBrowse, holder) != kDNSServiceErr_NoError) {
        delete holder;
        return nullptr;
    }
    return holder;
}

int systemSocketOf(Reference reference)
{
    auto* holder = static_cast<Holder*>(reference);
    return holder != nullptr ? DNSServiceRefSockFD(holder->service) : -1;
}

// The library call blocks when nothing has arrived, so call this once the socket is readable.
bool systemProcessResult(Reference reference)
{
    auto* holder = static_cast<Holder*>(reference);
    return holder != nullptr && DNSServiceProcessResult(holder->service) == kDNSServiceErr_NoError;
}

void systemRelease(Reference reference)
{
    auto* holder = static_cast<Holder*>(reference);
    if (holder == nullptr)
        return;
    // The service goes first because its callbacks use the holder.
    DNSServiceRefDeallocate(holder->service);
    delete holder;
}

}  // namespace

const Api& systemApi()
{
    static const Api api = {&systemRegister, &systemBrowse, &systemSocketOf, &systemProcessResult, &systemRelease};
    return api;
}

}  // namespace platform::dns_sd
