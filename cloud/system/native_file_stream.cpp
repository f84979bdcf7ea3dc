/*
 * Wraps a POSIX descriptor in a reference-counted stream and runs positioned reads on a thread
 * pool. openNativeFileStream turns mode bits into open flags, opens the path and gives the
 * descriptor to a NativeFileStream, which closes it when destroyed. readAsync splits one read into
 * a ReadWork for the pool and an AsyncReadRequest for the caller; the two meet only in a shared
 * ReadState, whose mutex and condition variable settle whether the read runs, is dropped or has
 * ended. The request also retains the stream, so the stream isn't destroyed while a read is in
 * flight.
 */
#include "cloud/system/native_file_stream.h"

#include "cloud/base/thread_pool.h"
#include "cloud/base/warning_output.h"
#include "cloud/io/url.h"
#include "cloud/system/native_file_system.h"
#include "text/text_convert.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace Zyn {

namespace {

// Read and write together need O_RDWR, as the access modes are values and not bits to be joined.
// Creation also truncates, so kOpenCreate, kOpenRead and kOpenWrite together give O_RDWR, O_CREAT
// and O_TRUNC on top of O_CLOEXEC, which keeps the descriptor from programs the process starts.
int openFlags(std::int32_t mode)
{
    int flags = O_CLOEXEC;
    if ((mode & kOpenRead) != 0 && (mode & kOpenWrite) != 0)
        flags |= O_RDWR;
    else if ((mode & kOpenWrite) != 0)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if ((mode & kOpenCreate) != 0)
        flags |= O_CREAT | O_TRUNC;
    if ((mode & kOpenWriteThrough) != 0)
        flags |= O_DSYNC;
    return flags;
}

// A descriptor of a regular file, or -1 with errno set.
int openDescriptor(const std::string& path, int flags)
{
    const int descriptor = ::open(path.c_str(), flags, 0666);
    if (descriptor < 0)
        return -1;
    struct stat info {};
    // Opening a folder for reading succeeds on POSIX, so the type has to be checked afterwards.
    if (::fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(descriptor);
        // Set after the close, which may itself change errno.
        errno = EISDIR;
        return -1;
    }
    return descriptor;
}

// The path as wide characters for the warning's "%ws".
std::wstring widePath(const std::string& path)
{
    const std::u16string units = utf8StringToWide(path);
    std::wstring wide;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t code = units[i];
        // Joins a surrogate pair into one code point, since wchar_t holds 32 bits here. D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The index moves past the second half
        // inside the expression; a half without its partner is passed on as it is.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        wide.push_back(static_cast<wchar_t>(code));
    }
    return wide;
}

// For failures inside an open stream, where no url is at hand to name in the report.
void reportStreamError(int error)
{
    FileSystemBase::reportFileError(NativeFileSystem::errorCodeOf(error), nullptr);
}

// Declared ahead because the request refers to the stream while the stream's readAsync creates
// requests; the request's members that use the stream are defined after both classes.
class NativeFileStream;

// What a read and its request share: the work item may outlive the request
// and then finds the read dropped.
struct ReadState {
    // These four are set before the work is queued and only read afterwards, so they are used
    // without the lock.
    int descriptor = -1;
    void* buffer = nullptr;
    std::int64_t position = 0;
    std::int32_t count = 0;
    std::mutex lock;
    std::condition_variable ended;
    // The lock guards this and the three fields below. The state leaves kAsyncReadPending once and
    // never returns to it.
    std::int32_t state = kAsyncReadPending;
    std::int32_t bytes = 0;
    bool running = false;
    bool dropped = false;
};

// The pool's side of one read.
class ReadWork final : public Unknown, public IWorkItem {
public:
    explicit ReadWork(std::shared_ptr<ReadState> state) : m_state(std::move(state)) {}

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid != kIidUnknown) {
            *object = nullptr;
            return kResultNoInterface;
        }
        retain();
        *object = static_cast<IWorkItem*>(this);
        return kResultOk;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    // The address of the shared state serves as the id, distinct among reads that are alive at the
    // same time.
    std::intptr_t getWorkID() override { return reinterpret_cast<std::intptr_t>(m_state.get()); }
    // Nothing to do here: a read is dropped through AsyncReadRequest::cancel, and work() then
    // finds the mark.
    void cancel() override {}
    void work() override;

private:
    std::shared_ptr<ReadState> m_state;
};

// One positioned read on the thread pool; holds its stream.
class AsyncReadRequest final : public Unknown, public IAsyncReadRequest {
public:
    AsyncReadRequest(NativeFileStream& stream, std::shared_ptr<ReadState> state);
    // A read not yet started is dropped, one in flight waited for.
    ~AsyncReadRequest() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::int32_t getState() override
    {
        const std::lock_guard<std::mutex> hold(m_state->lock);
        return m_state->state;
    }
    std::int32_t getBytes() override
    {
        const std::lock_guard<std::mutex> hold(m_state->lock);
        return m_state->bytes;
    }
    bool cancel(bool wait) override;

private:
    NativeFileStream& m_stream;
    std::shared_ptr<ReadState> m_state;
};

// Owns the descriptor and keeps the mode and path, which setOptions needs to open the file again.
class NativeFileStream final : public Unknown, public IStream, public INativeStream, public IFileStream {
public:
    NativeFileStream(int descriptor, std::int32_t mode, const std::string& path)
        : m_descriptor(descriptor), m_mode(mode), m_path(path)
    {}
    ~NativeFileStream() override
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        // Each of the three interfaces brings its own IUnknown base, so kIidUnknown is answered
        // with the IStream one every time; callers can then compare identities.
        if (iid == kIidStream || iid == kIidUnknown)
            *object = static_cast<IStream*>(this);
        else if (iid == kIidNativeStream)
            *object = static_cast<INativeStream*>(this);
        else if (iid == kIidFileStream)
            *object = static_cast<IFileStream*>(this);
        else {
            *object = nullptr;
            return kResultNoInterface;
        }
        retain();
        return kResultOk;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::intptr_t getNativeHandle() override { return m_descriptor; }
    std::intptr_t getHandle() override { return m_descriptor; }

    // One read call, so fewer bytes than asked for are normal. A system error is reported and
    // gives 0, the same value as the end of the file; -1 is left for a negative size.
    std::int32_t read(void* buffer, std::int32_t size) override
    {
        if (size <= 0)
            return size == 0 ? 0 : -1;
        for (;;) {
            const ssize_t got = ::read(m_descriptor, buffer, static_cast<std::size_t>(size));
            if (got >= 0)
                return static_cast<std::int32_t>(got);
            if (errno != EINTR) {
                reportStreamError(errno);
                return 0;
            }
        }
    }
    // Loops because the system may take only part of the bytes. An error after some progress
    // returns the count written so far, without a report; -1 means that nothing was written.
    std::int32_t write(const void* buffer, std::int32_t size) override
    {
        if (size <= 0)
            return size == 0 ? 0 : -1;
        const auto* bytes = static_cast<const char*>(buffer);
        std::int32_t done = 0;
        while (done < size) {
            const ssize_t put = ::write(m_descriptor, bytes + done, static_cast<std::size_t>(size - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                break;
            done += static_cast<std::int32_t>(put);
        }
        if (done == 0) {
            reportStreamError(errno);
            return -1;
        }
        // Flushes once for the whole call, after the loop, and not for each partial write.
        if ((m_mode & kOpenFlushEachWrite) != 0)
            ::fsync(m_descriptor);
        return done;
    }
    std::int64_t tell() override { return ::lseek(m_descriptor, 0, SEEK_CUR); }
    bool isSeekable() override { return ::lseek(m_descriptor, 0, SEEK_CUR) >= 0; }
    std::int64_t seek(std::int64_t offset, std::int32_t origin) override
    {
        const int whence = origin == kSeekCurrent ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : SEEK_SET;
        const off_t reached = ::lseek(m_descriptor, static_cast<off_t>(offset), whence);
        return reached < 0 ? -1 : static_cast<std::int64_t>(reached);
    }

    // Only bits 8 to 15 of the argument count; the access bits stay as opened. With none of these
    // options set, passing 0x400 changes just kOpenFlushEachWrite, which write() looks up itself,
    // so the mode is stored and the descriptor kept.
    bool setOptions(std::int32_t options) override
    {
        const std::int32_t byte = options & 0xFF00;
        if (byte == (m_mode & 0xFF00))
            return true;
        const std::int32_t mode = (m_mode & 0xFF) | byte;
        if (((m_mode ^ mode) & ~kOpenFlushEachWrite) == 0) {
            m_mode = mode;
            return true;
        }
        // Without masking kOpenCreate, a stream that was opened to create its file would truncate
        // it here. The new descriptor is opened before the old one is closed, so a failure leaves
        // the stream usable.
        const int descriptor = openDescriptor(m_path, openFlags(mode & ~kOpenCreate));
        if (descriptor < 0) {
            reportStreamError(errno);
            return false;
        }
        // A fresh descriptor starts at 0, so the old position is carried over.
        const off_t position = ::lseek(m_descriptor, 0, SEEK_CUR);
        if (position > 0)
            ::lseek(descriptor, position, SEEK_SET);
        ::close(m_descriptor);
        m_descriptor = descriptor;
        m_mode = mode;
        return true;
    }
    void getUrl(IUrl& url) override { url.fromPosixPath(m_path.c_str(), kUrlFile); }
    bool setSize(std::int64_t size) override
    {
        // ftruncate doesn't move the position, so it is noted first and put back afterwards, cut
        // to the new size: at 100, shrinking to 40 moves to 40; at 10 it stays at 10.
        const off_t position = ::lseek(m_descriptor, 0, SEEK_CUR);
        if (size < 0 || ::ftruncate(m_descriptor, static_cast<off_t>(size)) != 0) {
            reportStreamError(size < 0 ? EINVAL : errno);
            return false;
        }
        ::lseek(m_descriptor, position >= 0 && position < size ? position : static_cast<off_t>(size), SEEK_SET);
        return true;
    }
    // Leaves the stream's own position alone. The buffer is written from a pool thread, so it
    // mustn't be touched or freed until the request has left the pending state.
    IAsyncReadRequest* readAsync(void* buffer, std::int64_t position, std::int32_t count) override
    {
        if (buffer == nullptr || position < 0 || count < 0) {
            reportStreamError(EINVAL);
            return nullptr;
        }
        IThreadPool* pool = ThreadPool::instance();
        auto state = std::make_shared<ReadState>();
        state->descriptor = m_descriptor;
        state->buffer = buffer;
        state->position = position;
        state->count = count;
        auto* work = new (std::nothrow) ReadWork(state);
        auto* request = work != nullptr ? new (std::nothrow) AsyncReadRequest(*this, state) : nullptr;
        // Either object may be missing here, so each is released only if it was made. Releasing
        // the request marks the read as dropped and gives back its hold on the stream.
        if (request == nullptr || pool == nullptr) {
            if (request != nullptr)
                request->release();
            if (work != nullptr)
                work->release();
            reportStreamError(ENOMEM);
            return nullptr;
        }
        pool->addWork(work);
        return request;
    }

private:
    int m_descriptor;
    std::int32_t m_mode;
    std::string m_path;
};

AsyncReadRequest::AsyncReadRequest(NativeFileStream& stream, std::shared_ptr<ReadState> state)
    : m_stream(stream), m_state(std::move(state))
{
    m_stream.retain();
}

// Waits before letting go of the stream: the release may close the descriptor, and a running read
// still uses it and the caller's buffer.
AsyncReadRequest::~AsyncReadRequest()
{
    cancel(true);
    m_stream.release();
}

Result AsyncReadRequest::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid != kIidAsyncReadRequest && iid != kIidUnknown) {
        *object = nullptr;
        return kResultNoInterface;
    }
    retain();
    *object = static_cast<IAsyncReadRequest*>(this);
    return kResultOk;
}

// True in every case. A read that hasn't started ends as failed at once; a running one can't be
// interrupted, so without wait it may still be filling the buffer on return.
bool AsyncReadRequest::cancel(bool wait)
{
    std::unique_lock<std::mutex> hold(m_state->lock);
    if (m_state->state != kAsyncReadPending)
        return true;
    if (!m_state->running) {
        // Not started: it never will.
        m_state->dropped = true;
        m_state->state = kAsyncReadFailed;
        m_state->ended.notify_all();
        return true;
    }
    if (wait)
        m_state->ended.wait(hold, [this] { return m_state->state != kAsyncReadPending; });
    return true;
}

void ReadWork::work()
{
    ReadState& read = *m_state;
    {
        // This check and setting running form one step under the lock, so cancel sees the read
        // either as not started, and drops it, or as running, and waits.
        const std::lock_guard<std::mutex> hold(read.lock);
        if (read.state != kAsyncReadPending || read.dropped)
            return;
        read.running = true;
    }
    std::int64_t done = 0;
    bool failed = false;
    auto* bytes = static_cast<char*>(read.buffer);
    // Runs without the lock, so getState and cancel aren't held up by the disk. For 100 bytes at
    // 1000, a first pread of 60 is followed by one for 40 at 1060.
    while (done < read.count) {
        const ssize_t got = ::pread(read.descriptor, bytes + done, static_cast<std::size_t>(read.count - done),
                                    static_cast<off_t>(read.position + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failed = true;
        if (got <= 0)
            break;
        done += got;
    }
    const std::lock_guard<std::mutex> hold(read.lock);
    read.running = false;
    // Reaching the end of the file counts as completed, with fewer bytes than asked for. After an
    // error the bytes read before it are still given.
    read.state = failed ? kAsyncReadFailed : kAsyncReadCompleted;
    read.bytes = static_cast<std::int32_t>(done);
    read.ended.notify_all();
}

}  // namespace

// A mode with neither read nor write access is refused before the file system is touched, so
// kOpenCreate alone creates nothing.
IStream* openNativeFileStream(const IUrl& url, const std::string& path, std::int32_t mode)
{
    if (path.empty() || (mode & (kOpenRead | kOpenWrite)) == 0) {
        FileSystemBase::reportFileError(kFileErrorInvalidArgument, &url);
        return nullptr;
    }
    const int descriptor = openDescriptor(path, openFlags(mode));
    if (descriptor < 0) {
        // Kept at once, because the report and the conversion below may change errno.
        const int error = errno;
        FileSystemBase::reportFileError(NativeFileSystem::errorCodeOf(error), &url);
        if ((mode & kOpenWrite) != 0) {
            const std::wstring wide = widePath(path);
            reportWarning("CreateFile() function failed! Path: %ws Error: %x\n", wide.c_str(), error);
        }
        return nullptr;
    }
    auto* stream = new (std::nothrow) NativeFileStream(descriptor, mode, path);
    if (stream == nullptr) {
        ::close(descriptor);
        return nullptr;
    }
    return static_cast<IStream*>(stream);
}

}  // namespace Zyn
