/*
 * Translates errno numbers into framework results and messages through one table and reports them
 * as the current error. Code and text come from the same entry, so they agree. A number without an
 * entry gets the generic code and a text that names it.
 */
#include "cloud/net/socket_errors.h"

#include "cloud/base/variant.h"
#include "cloud/system/error_handler.h"
#include "platform/sockets.h"

#include <cerrno>

namespace Zyn {

namespace {

struct SocketErrorEntry {
    int error;
    Result code;
    const char* text;
};

// Several errors may share a code, as ENOMEM and ENOBUFS do. The search takes the first match, so
// a second row for the same number would have no effect.
const SocketErrorEntry kSocketErrors[] = {
    {ENOMEM, kResultOutOfMemory, "Network error, out of memory."},
    {ENOBUFS, kResultOutOfMemory, "Network error, out of memory."},
    {EADDRINUSE, kResultAddressInUse, "Socket bind error, address is already in use."},
    {ENETUNREACH, kResultNetworkUnreachable, "Network is unreachable."},
    {ENETRESET, kResultConnectionReset, "The network connection was reset by peer."},
    {ECONNRESET, kResultConnectionReset, "The network connection was reset by peer."},
    {ECONNABORTED, kResultConnectionAborted, "The network connection was aborted by client."},
    {ENOTCONN, kResultConnectionAborted, "The network connection was aborted by client."},
    {ESHUTDOWN, kResultConnectionAborted, "The network connection was aborted by client."},
    {ETIMEDOUT, kResultConnectionTimedOut, "The network connection timed out."},
    {ECONNREFUSED, kResultConnectionRefused, "The network connection was refused."},
};

// The result points into the constant table and stays valid; null means the number is not listed.
const SocketErrorEntry* find(int platformError)
{
    for (const SocketErrorEntry& entry : kSocketErrors)
        if (entry.error == platformError)
            return &entry;
    return nullptr;
}

}  // namespace

Result mapSocketError(int platformError)
{
    const SocketErrorEntry* entry = find(platformError);
    return entry != nullptr ? entry->code : kResultSocketError;
}

String socketErrorText(int platformError)
{
    if (const SocketErrorEntry* entry = find(platformError))
        return String(entry->text);
    String text;
    Variant number;
    number.setInt(platformError);
    // EPIPE, for example, has no row; on Linux, where it is 32, the text ends in "system error
    // code 32."
    text.appendFormat(String("Unspecified socket error, system error code %(1)."), number);
    return text;
}

Result reportSocketError(int platformError)
{
    const Result code = mapSocketError(platformError);
    reportError(socketErrorText(platformError), code);
    // Returned so that a caller can report and fail in a single statement.
    return code;
}

Result reportSocketError()
{
    return reportSocketError(platform::sockets::lastError());
}

}  // namespace Zyn
