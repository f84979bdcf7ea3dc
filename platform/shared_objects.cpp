#include "platform/shared_objects.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr mode_t kPrivateMode = 0600;

std::string errnoText(const char* what, const std::string& name)
{
    return std::string(what) + " " + name + ": " + std::strerror(errno);
}

// Owned by this user and closed to everyone else.
bool checkOwnership(const struct stat& info, const std::string& name, std::string& error)
{
    if (info.st_uid != geteuid()) {
        error = "Refused " + name + ": it belongs to another user";
        return false;
    }
    if ((info.st_mode & 077) != 0) {
        error = "Refused " + name + ": it is open to other users";
        return false;
    }
    return true;
}

}  // namespace

std::string privateObjectName(const char* name)
{
    std::string object = "/";
    object += name;
    object += '.';
    object += std::to_string(static_cast<unsigned long>(geteuid()));
    return object;
}

// ---------------------------------------------------------------- shared memory

Shared_memory::Shared_memory(int fd, void* data, std::size_t size) : m_fd(fd), m_data(data), m_size(size) {}

Shared_memory::~Shared_memory()
{
    if (m_data != nullptr)
        munmap(m_data, m_size);
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<Shared_memory> Shared_memory::create(const char* name, std::size_t size, std::string& error)
{
    const std::string system_name = privateObjectName(name);
    shm_unlink(system_name.c_str());
    const int fd = shm_open(system_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateMode);
    if (fd < 0) {
        error = errnoText("Cannot create", system_name);
        return nullptr;
    }
    if (fchmod(fd, kPrivateMode) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
        error = errnoText("Cannot size", system_name);
        ::close(fd);
        shm_unlink(system_name.c_str());
        return nullptr;
    }
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        error = errnoText("Cannot map", system_name);
        ::close(fd);
        shm_unlink(system_name.c_str());
        return nullptr;
    }
    return std::unique_ptr<Shared_memory>(new Shared_memory(fd, data, size));
}

std::unique_ptr<Shared_memory> Shared_memory::open(const char* name, std::size_t size, std::string& error)
{
    const std::string system_name = privateObjectName(name);
    const int fd = shm_open(system_name.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
        error = errnoText("Cannot open", system_name);
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error = errnoText("Cannot inspect", system_name);
        ::close(fd);
        return nullptr;
    }
    if (!checkOwnership(info, system_name, error)) {
        ::close(fd);
        return nullptr;
    }
    if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) != size) {
        error = "Refused " + system_name + ": " + std::to_string(info.st_size) + " bytes where " +
                std::to_string(size) + " were expected";
        ::close(fd);
        return nullptr;
    }
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        error = errnoText("Cannot map", system_name);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<Shared_memory>(new Shared_memory(fd, data, size));
}

void Shared_memory::remove(const char* name)
{
    shm_unlink(privateObjectName(name).c_str());
}

// ---------------------------------------------------------------- semaphores

Named_semaphore::Named_semaphore(void* handle, std::uint32_t maximum) : m_handle(handle), m_maximum(maximum) {}

Named_semaphore::~Named_semaphore()
{
    if (m_handle != nullptr)
        sem_close(static_cast<sem_t*>(m_handle));
}

std::unique_ptr<Named_semaphore> Named_semaphore::createOrOpen(const char* name, std::uint32_t initial,
                                                               std::uint32_t maximum, std::string& error)
{
    const std::string system_name = privateObjectName(name);
    sem_t* handle = sem_open(system_name.c_str(), O_CREAT, kPrivateMode, initial);
    if (handle == SEM_FAILED) {
        error = errnoText("Cannot open", system_name);
        return nullptr;
    }
    // On Linux a named semaphore is the file sem.<name> of the shared-memory
    // folder; its owner and mode are checked there.
    const std::string path = "/dev/shm/sem." + system_name.substr(1);
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !checkOwnership(info, system_name, error)) {
        sem_close(handle);
        return nullptr;
    }
    return std::unique_ptr<Named_semaphore>(new Named_semaphore(handle, maximum));
}

void Named_semaphore::remove(const char* name)
{
    sem_unlink(privateObjectName(name).c_str());
}

bool Named_semaphore::release() noexcept
{
    if (static_cast<std::uint32_t>(count()) >= m_maximum)
        return false;
    return sem_post(static_cast<sem_t*>(m_handle)) == 0;
}

bool Named_semaphore::tryWait() noexcept
{
    while (sem_trywait(static_cast<sem_t*>(m_handle)) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

void Named_semaphore::wait() noexcept
{
    while (sem_wait(static_cast<sem_t*>(m_handle)) != 0 && errno == EINTR) {
    }
}

bool Named_semaphore::waitFor(std::uint32_t milliseconds) noexcept
{
    struct timespec deadline {};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += static_cast<time_t>(milliseconds / 1000);
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    for (;;) {
        if (sem_timedwait(static_cast<sem_t*>(m_handle), &deadline) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

std::int32_t Named_semaphore::count() const noexcept
{
    int value = 0;
    sem_getvalue(static_cast<sem_t*>(m_handle), &value);
    return value < 0 ? 0 : value;
}

}  // namespace platform
