#pragma once
// The one public header of KorvantaCloud: the program loads the library at
// run time and reaches it only through this entry point, the manager's
// interface and the observer the program gives it. Main thread only.

#include <cstdint>

namespace Korvanta {

// Result codes of the manager's operations.
inline constexpr std::int32_t kCloudOk = 0;
inline constexpr std::int32_t kCloudMissingArgument = 101;
inline constexpr std::int32_t kCloudWrongState = 104;
inline constexpr std::int32_t kCloudFailed = 107;

// Operation states told to the observer.
inline constexpr std::int32_t kOperationStarted = 0;
inline constexpr std::int32_t kOperationSucceeded = 1;
inline constexpr std::int32_t kOperationFailed = 2;
inline constexpr std::int32_t kOperationCancelled = 3;

// The program's side: called on its main thread, inside the manager's calls.
class ICloudLibraryObserver {
public:
    // The two reserved arguments are always zero.
    virtual void onOperationEnded(std::int32_t state, void* reserved1, void* reserved2) = 0;
    virtual void onAccessTokenExpired() = 0;

protected:
    ~ICloudLibraryObserver() = default;
};

// The process-wide manager; never retained or released by the program.
class ICloudLibraryManager {
public:
    virtual std::int32_t initialize(void* context) = 0;
    virtual std::int32_t terminate() = 0;
    virtual std::int32_t idle() = 0;
    virtual std::int32_t setObserver(ICloudLibraryObserver* observer) = 0;
    // ASCII language code; null counts as empty (the framework's language).
    virtual std::int32_t setLocale(const char* language) = 0;
    virtual std::int32_t setUserAgent(const char* name, const char* version) = 0;
    // A null server URL keeps the web API v2 root.
    virtual std::int32_t setApplicationIdentity(const char* name, const char* serverUrl) = 0;
    virtual std::int32_t cancelOperation() = 0;
    // UTF-8 with a terminating zero.
    virtual std::int32_t getLastErrorText(char* buffer, std::int32_t size) = 0;

protected:
    ~ICloudLibraryManager() = default;
};

}  // namespace Korvanta

// The process-wide cloud library manager (never null).
extern "C" Korvanta::ICloudLibraryManager* GetCloudLibraryManager();

// The host's side of the idle call. The library calls request, from any of
// its threads, whenever it wants idle called within delayMs (0: at once): a
// deferred message queued, or one still waiting after an idle. A host that
// sets it may call idle only when asked; null takes the request back.
using CloudLibraryIdleRequest = void (*)(void* context, std::int32_t delayMs);
extern "C" void SetCloudLibraryIdleRequest(CloudLibraryIdleRequest request, void* context);

// The entry points' names, for the dynamic loader.
extern const char kCloudLibraryManagerEntry[];
extern const char kCloudLibraryIdleRequestEntry[];
