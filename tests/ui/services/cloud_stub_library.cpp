// A stand-in for KorvantaCloud that records the calls the program makes;
// built once with the entry point, once without it, and once with the idle
// request entry too, which a test drives through stubRequestIdle.
#include "cloud/api/cloud_library_api.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The program calls on its main thread; a test may look from another.
std::mutex g_calls_lock;
std::string g_calls;
std::vector<const void*> g_observers;

void record(const std::string& call)
{
    const std::lock_guard<std::mutex> hold(g_calls_lock);
    g_calls += call;
    g_calls += ';';
}

// Observers are named by the order they were first seen: "observer1", ...
std::string observerName(const void* observer)
{
    if (observer == nullptr)
        return "null";
    std::size_t index = 0;
    while (index < g_observers.size() && g_observers[index] != observer)
        ++index;
    if (index == g_observers.size())
        g_observers.push_back(observer);
    return "observer" + std::to_string(index + 1);
}

class StubManager final : public Korvanta::ICloudLibraryManager {
public:
    std::int32_t initialize(void* context) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%p", context);
        record(std::string("initialize ") + text);
        return Korvanta::kCloudOk;
    }
    std::int32_t terminate() override
    {
        record("terminate");
        return Korvanta::kCloudOk;
    }
    std::int32_t idle() override
    {
        record("idle");
        // Delivered results reach the observer inside idle.
        if (m_observer != nullptr) {
            m_observer->onOperationEnded(Korvanta::kOperationSucceeded, nullptr, nullptr);
            m_observer->onAccessTokenExpired();
        }
        return Korvanta::kCloudOk;
    }
    std::int32_t setObserver(Korvanta::ICloudLibraryObserver* observer) override
    {
        m_observer = observer;
        record("setObserver " + observerName(observer));
        return Korvanta::kCloudOk;
    }
    std::int32_t setLocale(const char*) override { return unexpected("setLocale"); }
    std::int32_t setUserAgent(const char*, const char*) override { return unexpected("setUserAgent"); }
    std::int32_t setApplicationIdentity(const char* name, const char* serverUrl) override
    {
        record(std::string("setApplicationIdentity ") + (name != nullptr ? name : "null") + " " +
               (serverUrl != nullptr ? serverUrl : "null"));
        return Korvanta::kCloudOk;
    }
    std::int32_t cancelOperation() override { return unexpected("cancelOperation"); }
    std::int32_t getLastErrorText(char*, std::int32_t) override { return unexpected("getLastErrorText"); }

private:
    std::int32_t unexpected(const char* slot)
    {
        record(std::string("unexpected ") + slot);
        return Korvanta::kCloudFailed;
    }

    Korvanta::ICloudLibraryObserver* m_observer = nullptr;
};

StubManager g_manager;

}  // namespace

// The calls since the last take, each ended by ";"; taking empties them.
STUB_EXPORT const char* stubTakeCalls()
{
    const std::lock_guard<std::mutex> hold(g_calls_lock);
    static std::string taken;
    taken.swap(g_calls);
    g_calls.clear();
    return taken.c_str();
}

#ifdef STUB_WITH_IDLE_REQUEST
namespace {
CloudLibraryIdleRequest g_idle_request = nullptr;
void* g_idle_context = nullptr;
}  // namespace

STUB_EXPORT void SetCloudLibraryIdleRequest(CloudLibraryIdleRequest request, void* context)
{
    record(request != nullptr ? "idleRequest set" : "idleRequest null");
    const std::lock_guard<std::mutex> hold(g_calls_lock);
    g_idle_request = request;
    g_idle_context = context;
}

// As the library would from any of its threads: asks for idle within delayMs.
// False when no request is set.
STUB_EXPORT bool stubRequestIdle(std::int32_t delayMs)
{
    CloudLibraryIdleRequest request = nullptr;
    void* context = nullptr;
    {
        const std::lock_guard<std::mutex> hold(g_calls_lock);
        request = g_idle_request;
        context = g_idle_context;
    }
    if (request == nullptr)
        return false;
    request(context, delayMs);
    return true;
}
#endif

#ifndef STUB_WITHOUT_ENTRY
STUB_EXPORT Korvanta::ICloudLibraryManager* GetCloudLibraryManager()
{
    return &g_manager;
}
#endif
