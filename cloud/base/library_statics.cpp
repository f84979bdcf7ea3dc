#include "cloud/base/library_statics.h"

#include "cloud/base/thread_slots.h"
#include "cloud/base/unknown.h"

#include <array>
#include <atomic>
#include <mutex>

namespace Zyn {

namespace {

void releaseSlotValue(void* value)
{
    releaseInterface(static_cast<IUnknown*>(value));
}

std::array<std::atomic<std::uint32_t>, 3> gSlots{platform::kInvalidTlsSlot, platform::kInvalidTlsSlot,
                                                 platform::kInvalidTlsSlot};

std::mutex gTextLock;

// Made by the load (clearLibraryTexts), so that they outlast the unload that empties them.
CString& languageCodeText()
{
    static CString text;
    return text;
}

CString& userAgentText()
{
    static CString text;
    return text;
}

}  // namespace

bool allocateFrameworkThreadSlots()
{
    bool allocated = true;
    for (std::atomic<std::uint32_t>& slot : gSlots) {
        if (slot.load() == platform::kInvalidTlsSlot)
            slot.store(allocateThreadSlot(&releaseSlotValue));
        allocated = allocated && slot.load() != platform::kInvalidTlsSlot;
    }
    return allocated;
}

void freeFrameworkThreadSlots()
{
    for (auto at = gSlots.rbegin(); at != gSlots.rend(); ++at) {
        const std::uint32_t index = at->exchange(platform::kInvalidTlsSlot);
        if (index != platform::kInvalidTlsSlot)
            freeThreadSlot(index);
    }
}

std::uint32_t frameworkThreadSlot(FrameworkSlot slot)
{
    return gSlots[static_cast<std::size_t>(slot)].load();
}

CString languageCode()
{
    const std::lock_guard<std::mutex> hold(gTextLock);
    return languageCodeText();
}

void setLanguageCode(const char* code)
{
    const CString copy(code != nullptr ? code : "");
    const std::lock_guard<std::mutex> hold(gTextLock);
    languageCodeText() = copy;
}

CString userAgent()
{
    const std::lock_guard<std::mutex> hold(gTextLock);
    return userAgentText();
}

void setUserAgent(const char* text)
{
    const CString copy(text != nullptr ? text : "");
    const std::lock_guard<std::mutex> hold(gTextLock);
    userAgentText() = copy;
}

void clearLibraryTexts()
{
    const std::lock_guard<std::mutex> hold(gTextLock);
    languageCodeText() = CString();
    userAgentText() = CString();
}

}  // namespace Zyn
