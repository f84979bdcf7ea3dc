#pragma once
// The cloud library manager behind GetCloudLibraryManager: starts and stops
// the framework inside the library, points both web API clients at their
// roots (a "weblinks.xml" beside the program may move the v2 root; only an
// https root is taken), runs one operation at a time for the program and
// tells its observer of the end inside idle. Main thread only, apart from
// the first look-up.

#include "cloud/api/cloud_library_api.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"

namespace Zyn {

class IAsyncOperation;

class CloudLibraryManager final : public Object, public Korvanta::ICloudLibraryManager {
public:
    // The one manager, made on the first call (also from two threads at once).
    static CloudLibraryManager& instance();

    CloudLibraryManager();
    ~CloudLibraryManager() override;
    CloudLibraryManager(const CloudLibraryManager&) = delete;
    CloudLibraryManager& operator=(const CloudLibraryManager&) = delete;

    std::int32_t initialize(void* context) override;
    std::int32_t terminate() override;
    std::int32_t idle() override;
    std::int32_t setObserver(Korvanta::ICloudLibraryObserver* observer) override;
    std::int32_t setLocale(const char* language) override;
    std::int32_t setUserAgent(const char* name, const char* version) override;
    std::int32_t setApplicationIdentity(const char* name, const char* serverUrl) override;
    std::int32_t cancelOperation() override;
    std::int32_t getLastErrorText(char* buffer, std::int32_t size) override;

    // "operationState" and "accessTokenExpired".
    void notify(ISubject* subject, Message* message) override;

    // Makes the operation current (the manager takes the caller's
    // reference; null stands for one that could not be made): 104 while one
    // is current, else 0 after the observer heard of state 0.
    std::int32_t runOperation(IAsyncOperation* operation);

    bool isInitialized() const { return m_initialized; }
    bool isBusy() const { return m_current != nullptr; }
    const String& baseUrlText() const { return m_baseUrl; }
    const String& applicationIdentity() const { return m_identity; }

private:
    static void operationEnded(CloudLibraryManager& manager, IAsyncOperation& operation);
    void end(std::int32_t state);
    bool startModule(void* context);
    void readLinkOverrides();
    void applyBaseUrl();

    IAsyncOperation* m_current = nullptr;
    Korvanta::ICloudLibraryObserver* m_observer = nullptr;
    String m_baseUrl;
    String m_identity;
    String m_lastError;
    bool m_initialized = false;
    bool m_moduleStarted = false;
};

}  // namespace Zyn
