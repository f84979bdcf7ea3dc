#include "framework/threads/platform_locks.h"

namespace Core::Platform {

namespace {

class SectionGuard {
public:
    explicit SectionGuard(platform::CriticalSection& section) : m_section(section) { m_section.lock(); }
    ~SectionGuard() { m_section.unlock(); }
    SectionGuard(const SectionGuard&) = delete;
    SectionGuard& operator=(const SectionGuard&) = delete;

private:
    platform::CriticalSection& m_section;
};

}  // namespace

PosixSignal::PosixSignal(bool manualReset)
    : m_event(manualReset ? platform::EventReset::manual : platform::EventReset::automatic)
{}

void PosixSignal::signal()
{
    m_event.set();
}

void PosixSignal::reset()
{
    m_event.reset();
}

bool PosixSignal::wait(std::uint32_t milliseconds)
{
    return m_event.wait(milliseconds);
}

PosixReadWriteLock::PosixReadWriteLock()
    : m_noReaders(platform::EventReset::manual, true), m_readersActive(platform::EventReset::manual),
      m_writerWaiting(platform::EventReset::manual)
{}

void PosixReadWriteLock::lockRead()
{
    // Fast path: join readers that hold the lock while no writer waits. The
    // count is raised only from 0 or more, never from -1: a raise from -1
    // could ride on a last reader that is leaving and let this reader in
    // beside the writer that reader lets in next.
    std::int32_t count = m_readerCount.load();
    while (count >= 0 && !m_readerCount.compare_exchange_weak(count, count + 1)) {
    }
    if (count >= 0) {
        if (m_readersActive.isSet() && !m_writerWaiting.isSet())
            return;
        // Given back like a reader leaving: when the readers inside left
        // meanwhile, this was the last count and a waiting writer needs the
        // no-readers event, or it would wait for ever.
        leaveReader();
    }

    SectionGuard writer(m_writerLock);
    SectionGuard state(m_readerStateLock);
    if (m_readerCount.fetch_add(1) + 1 >= 0 && !m_readersActiveFlag) {
        m_readersActive.set();
        m_noReaders.reset();
        m_readersActiveFlag = true;
    }
}

void PosixReadWriteLock::unlockRead()
{
    leaveReader();
}

void PosixReadWriteLock::leaveReader()
{
    SectionGuard state(m_readerStateLock);
    if (m_readerCount.fetch_sub(1) - 1 < 0) {
        m_readersActive.reset();
        m_noReaders.set();
        m_readersActiveFlag = false;
    }
}

void PosixReadWriteLock::lockWrite()
{
    {
        SectionGuard count(m_writerCountLock);
        if (m_writerCount.fetch_add(1) == -1)
            m_writerWaiting.set();
    }
    m_writerLock.lock();
    m_noReaders.wait(platform::kWaitForever);
}

void PosixReadWriteLock::unlockWrite()
{
    {
        SectionGuard count(m_writerCountLock);
        if (m_writerCount.fetch_sub(1) - 1 < 0)
            m_writerWaiting.reset();
    }
    m_writerLock.unlock();
}

}  // namespace Core::Platform
