#include "playback/destination/ply_async_win.h"

#include "text/text_convert.h"
#include "util/log.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<std::uint32_t> g_next_id{1};

// Handles of shared files by file id; never closed. Only the loader thread
// opens files, the lock keeps a second user safe all the same.
struct Shared_files {
    std::mutex lock;
    std::map<std::uint32_t, int> handles;
};

Shared_files& sharedFiles()
{
    static Shared_files files;
    return files;
}

}  // namespace

std::shared_ptr<Ply_async> makeAsyncReader()
{
    return std::make_shared<Ply_async_win>(g_next_id.fetch_add(1, std::memory_order_relaxed));
}

std::size_t sharedAsyncFileCount()
{
    Shared_files& files = sharedFiles();
    std::lock_guard<std::mutex> guard(files.lock);
    return files.handles.size();
}

void setAsyncReadHooks(const Ply_read_hooks* hooks)
{
    asyncReadPool()->setHooks(hooks);
}

Ply_async_win::Ply_async_win(std::uint32_t id) : m_id(id), m_pool(asyncReadPool()) {}

Ply_async_win::~Ply_async_win()
{
    settle();
    closeFile();
    std::free(m_buffer);
}

bool Ply_async_win::allocate()
{
    if (m_buffer != nullptr)
        return true;
    // From the heap rather than mapped pages, so that the address sanitizer
    // sees a read that would outlive its buffer.
    m_buffer = static_cast<std::uint8_t*>(std::calloc(kCapacity, 1));
    return m_buffer != nullptr;
}

void Ply_async_win::clearBuffer()
{
    if (m_buffer != nullptr)
        std::memset(m_buffer, 0, static_cast<std::size_t>(m_length < kCapacity ? m_length : kCapacity));
}

void Ply_async_win::settle()
{
    if (!m_in_flight)
        return;
    m_pool->settle(m_job);
    m_in_flight = false;
}

void Ply_async_win::reset()
{
    settle();
    m_tag = 0;
    m_length = 0;
    if (m_fd >= 0 && !m_shared)
        ::close(m_fd);
    m_fd = -1;
    m_shared = false;
    m_pending = m_done = m_failed = false;
    m_position = 0;
}

bool Ply_async_win::prepare(const Ply_async_request& request, std::uint32_t start, std::uint32_t end)
{
    // A start past the item reads nothing rather than the bytes after it.
    const std::uint32_t left = start < request.data_size ? request.data_size - start : 0;
    const std::uint32_t wanted = end - start;
    std::uint64_t length = left < wanted ? left : wanted;
    if (length >= kCapacity)
        length = kCapacity;
    m_length = length;
    m_tag = request.tag;
    m_offset = start;
    m_position = request.data_start + start;
    return true;
}

bool Ply_async_win::openFile(const Ply_async_request& request)
{
    if (request.file_id != 0) {
        Shared_files& files = sharedFiles();
        std::lock_guard<std::mutex> guard(files.lock);
        if (const auto found = files.handles.find(request.file_id); found != files.handles.end()) {
            m_fd = found->second;
            m_shared = true;
            return true;
        }
    }
    const std::string path = toUtf8(request.path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        logMessage(kLogErrors, u"Sampler: could not open overlapped file");
        return false;
    }
    m_fd = fd;
    if (request.file_id != 0) {
        Shared_files& files = sharedFiles();
        std::lock_guard<std::mutex> guard(files.lock);
        files.handles.emplace(request.file_id, fd);
        m_shared = true;
    }
    return true;
}

void Ply_async_win::closeFile()
{
    settle();
    if (m_fd >= 0 && !m_shared)
        ::close(m_fd);
    m_fd = -1;
    m_shared = false;
}

void Ply_async_win::startRead()
{
    settle();
    m_pending = m_done = m_failed = false;
    if (m_buffer == nullptr || m_fd < 0) {
        m_failed = true;
        logMessage(kLogErrors, u"Sampler: ReadFile() failed with error %d", static_cast<int>(EBADF));
        return;
    }
    if (m_length == 0) {
        m_done = true;
        return;
    }
    m_job.fd = m_fd;
    m_job.buffer = m_buffer;
    m_job.bytes = static_cast<std::size_t>(m_length);
    m_job.position = m_position;
    m_job.got = 0;
    m_job.error = 0;
    if (const int error = m_pool->submit(m_job); error != 0) {
        m_failed = true;
        logMessage(kLogErrors, u"Sampler: ReadFile() failed with error %d", error);
        return;
    }
    m_in_flight = true;
    poll();
}

void Ply_async_win::poll()
{
    if (!m_in_flight)
        return;
    // Acquire: the buffer's bytes and the job's error are those the reader
    // thread wrote before it published the end.
    const Ply_read_state state = m_job.state.load(std::memory_order_acquire);
    if (state == Ply_read_state::queued || state == Ply_read_state::running) {
        m_pending = true;
        return;
    }
    m_in_flight = false;
    m_pending = false;
    // A short read is the end of the file: done with what was read; the
    // reader thread zeroed the buffer past it.
    if (state == Ply_read_state::done) {
        m_done = true;
        return;
    }
    m_failed = true;
    logMessage(kLogErrors, u"Sampler: GetOverlappedResult() failed with error %d", m_job.error);
}
