#pragma once
// DNS service discovery through the system's DNS-SD client library (the
// Avahi compatibility library on Linux): registrations and browses, each a
// service reference with a socket that is ready when results wait, which
// processResult delivers to the reference's callback. The calls go through
// a table, so that tests can give one of their own.

#include <cstdint>
#include <functional>
#include <string>

namespace platform::dns_sd {

// One reference of the client library; opaque.
using Reference = void*;

// A registration's answer: ok, and the name the service got.
using RegisterReply = std::function<void(bool ok, const std::string& name)>;
// A browse result: added (else removed), name, type and domain.
using BrowseReply =
    std::function<void(bool added, const std::string& name, const std::string& type, const std::string& domain)>;

struct Api {
    // A new reference, or null; the callback lives as long as the reference.
    Reference (*registerService)(const std::string& name, const std::string& type, std::uint16_t port,
                                 RegisterReply reply);
    Reference (*browse)(const std::string& type, BrowseReply reply);
    // The reference's socket, or -1.
    int (*socketOf)(Reference reference);
    // Delivers the waiting results to the callback; false on failure.
    bool (*processResult)(Reference reference);
    void (*release)(Reference reference);
};

// The system library's table.
const Api& systemApi();

}  // namespace platform::dns_sd
