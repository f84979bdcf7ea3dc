#include "platform/debug_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

void writeDebugOutput(const char* text)
{
    if (text == nullptr)
        return;
    // One write call, so that lines of two threads do not interleave; a
    // partial write only goes on with the rest.
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace platform
