/*
 * Starts DNS-SD registrations and browses through the platform API and holds the references it
 * gets back in one shared list until they are released together. Polling turns that list into a
 * set of sockets, checks them without waiting and has the API process the ready references, so the
 * owner must keep polling for results to come in.
 */
#include "cloud/net/dns_sd.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace Zyn {

DnsSd::~DnsSd()
{
    releaseAll();
}

bool DnsSd::registerService(const std::string& name, const std::string& type, std::uint16_t port,
                            platform::dns_sd::RegisterReply reply)
{
    platform::dns_sd::Reference reference = m_api.registerService(name, type, port, std::move(reply));
    if (reference == nullptr)
        return false;
    m_references.push_back(reference);
    return true;
}

bool DnsSd::browse(const std::string& type, platform::dns_sd::BrowseReply reply)
{
    platform::dns_sd::Reference reference = m_api.browse(type, std::move(reply));
    if (reference == nullptr)
        return false;
    m_references.push_back(reference);
    return true;
}

void DnsSd::releaseAll()
{
    for (platform::dns_sd::Reference reference : m_references)
        m_api.release(reference);
    // Emptied so that a second call, such as the destructor's after an explicit one, releases no
    // reference twice.
    m_references.clear();
}

void DnsSd::waitAndProcess()
{
    poll();
}

bool DnsSd::poll()
{
    std::vector<pollfd> sockets;
    for (platform::dns_sd::Reference reference : m_references) {
        const int fd = m_api.socketOf(reference);
        // References may share a socket: three references on descriptors 5, 5 and 7 give two
        // entries, and the loop below still matches both holders of 5.
        const bool known =
            std::any_of(sockets.begin(), sockets.end(), [fd](const pollfd& entry) { return entry.fd == fd; });
        if (fd >= 0 && !known && sockets.size() < kMaxSockets)
            sockets.push_back(pollfd{fd, POLLIN, 0});
    }
    if (sockets.empty())
        return false;
    int ready;
    // A signal may interrupt the call; with a zero timeout, repeating it adds no wait.
    do
        ready = ::poll(sockets.data(), sockets.size(), 0);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    bool processed = false;
    // Copied: a callback may add references.
    const std::vector<platform::dns_sd::Reference> references = m_references;
    for (platform::dns_sd::Reference reference : references) {
        const int fd = m_api.socketOf(reference);
        const auto entry =
            std::find_if(sockets.begin(), sockets.end(), [fd](const pollfd& item) { return item.fd == fd; });
        if (entry != sockets.end() && (entry->revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
            m_api.processResult(reference))
            processed = true;
    }
    return processed;
}

}  // namespace Zyn
