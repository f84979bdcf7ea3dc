/*
 * Hands the platform thread its name, kept in the object, and the object itself as entry.
 */
#include "framework/threads/thread.h"

#include <cstring>

namespace Core::Threads {

Thread::Thread(const char* name)
{
    m_name[0] = 0;
    if (name != nullptr) {
        // Keeps at most 63 bytes; strncpy leaves a longer name unterminated.
        std::strncpy(m_name, name, kNameCapacity - 1);
        m_name[kNameCapacity - 1] = 0;
    }
}

bool Thread::start()
{
    Core::Platform::ThreadDescription description;
    description.name = m_name;
    description.entry = this;
    return m_thread.start(description) >= 0;
}

}  // namespace Core::Threads
