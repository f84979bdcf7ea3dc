#include "playback/destination/ply_async_win.h"

#include "text/text_convert.h"
#include "util/log.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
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

// The C library's helper threads of the reads. The thread build keeps one:
// glibc starts further helpers from inside a helper (a pthread_create within
// the library, which ThreadSanitizer never intercepts), and that new thread's
// first allocation, its thread-local storage through the sanitizer's calloc,
// finds no sanitizer state and crashes. The helpers run inside the
// uninstrumented library either way, so one checks the same of our code.
#if defined(SCRIVO_TSAN)
constexpr int kReadHelperThreads = 1;
#else
constexpr int kReadHelperThreads = 8;
#endif

}  // namespace

std::shared_ptr<Ply_async> makeAsyncReader()
{
    // glibc serves these reads from helper threads; keep them a minute after
    // their last read instead of starting new ones per burst.
    static const bool tuned = [] {
        aioinit settings{};
        settings.aio_threads = kReadHelperThreads;
        settings.aio_num = 64;
        settings.aio_idle_time = 60;
        aio_init(&settings);
        return true;
    }();
    (void)tuned;
    return std::make_shared<Ply_async_win>(g_next_id.fetch_add(1, std::memory_order_relaxed));
}

std::size_t sharedAsyncFileCount()
{
    Shared_files& files = sharedFiles();
    std::lock_guard<std::mutex> guard(files.lock);
    return files.handles.size();
}

Ply_async_win::~Ply_async_win()
{
    settle();
    closeFile();
    if (m_buffer != nullptr)
        munmap(m_buffer, kCapacity);
}

bool Ply_async_win::allocate()
{
    if (m_buffer != nullptr)
        return true;
    // Anonymous pages come zeroed.
    void* pages = mmap(nullptr, kCapacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return false;
    m_buffer = static_cast<std::uint8_t*>(pages);
    return true;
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
    if (aio_cancel(m_fd, &m_control) == AIO_NOTCANCELED) {
        const aiocb* list[1] = {&m_control};
        while (aio_error(&m_control) == EINPROGRESS)
            aio_suspend(list, 1, nullptr);
    }
    aio_return(&m_control);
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
    m_control = aiocb{};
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
    m_control = aiocb{};
    m_control.aio_fildes = m_fd;
    m_control.aio_buf = m_buffer;
    m_control.aio_nbytes = static_cast<std::size_t>(m_length);
    m_control.aio_offset = static_cast<off_t>(m_position);
    m_control.aio_sigevent.sigev_notify = SIGEV_NONE;
    if (aio_read(&m_control) != 0) {
        m_failed = true;
        logMessage(kLogErrors, u"Sampler: ReadFile() failed with error %d", errno);
        return;
    }
    m_in_flight = true;
    poll();
}

void Ply_async_win::poll()
{
    if (!m_in_flight)
        return;
    const int state = aio_error(&m_control);
    if (state == EINPROGRESS) {
        m_pending = true;
        return;
    }
    m_in_flight = false;
    m_pending = false;
    // A short read is the end of the file: done with what was read; the
    // buffer is zero past it.
    if (aio_return(&m_control) >= 0 && state == 0) {
        m_done = true;
        return;
    }
    m_failed = true;
    logMessage(kLogErrors, u"Sampler: GetOverlappedResult() failed with error %d", state);
}
