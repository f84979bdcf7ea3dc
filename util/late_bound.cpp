/*
 * Finds system functions in two steps: a library is opened on first need and its handle kept, then
 * the function's name is looked up in it. The public load functions pass a fixed library and name
 * to lookUp, and the release functions pass their library to release. The handles, the loader
 * pointer and the one cached address share g_mutex. With the built-in loader no handle is ever
 * stored, so find and close run only once setLibraryLoader has installed another.
 */
#include "util/late_bound.h"

#include <mutex>

namespace late_bound {

namespace {

// The Win32 libraries do not exist on Linux: opening answers "absent".
void* openAbsent(const char*)
{
    return nullptr;
}

void* findAbsent(void*, const char*)
{
    return nullptr;
}

void closeAbsent(void*) {}

constexpr LibraryLoader kSystemLoader = {&openAbsent, &findAbsent, &closeAbsent};

// The values index both kLibraryNames and g_libraries: a new library needs the same position in
// the enum and the name list, and a higher kLibraryCount.
enum class Library { avrt, dwmapi, user32, shcore };
constexpr int kLibraryCount = 4;
constexpr const char* kLibraryNames[kLibraryCount] = {"avrt.dll", "dwmapi.dll", "User32.dll", "Shcore.dll"};

// One lock over the handles and the cache: a release never unloads a
// library while another thread is inside a look-up on it.
std::mutex g_mutex;
const LibraryLoader* g_loader = &kSystemLoader;
void* g_libraries[kLibraryCount] = {};
void* g_setGestureConfig = nullptr;

void* lookUp(Library library, const char* functionName)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    // A reference, so that the open below fills the shared slot and later look-ups skip it.
    void*& handle = g_libraries[int(library)];
    if (handle == nullptr) {
        handle = g_loader->open(kLibraryNames[int(library)]);
        if (handle == nullptr)
            return nullptr;  // the next look-up tries again
    }
    // When the name is not found, the library still stays open.
    return g_loader->find(handle, functionName);
}

void release(Library library)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    void*& handle = g_libraries[int(library)];
    if (handle != nullptr) {
        // Uses the loader in force now, not the one that opened the handle, which is why releases
        // come before a change of loader.
        g_loader->close(handle);
        handle = nullptr;
    }
}

}  // namespace

void setLibraryLoader(const LibraryLoader* loader)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    // Keeps the pointer, not a copy, so a replacement must outlive its use here.
    g_loader = loader != nullptr ? loader : &kSystemLoader;
}

}  // namespace late_bound

using late_bound::Library;

void* loadAvSetMmThreadCharacteristics()
{
    return late_bound::lookUp(Library::avrt, "AvSetMmThreadCharacteristicsW");
}

void* loadDwmIsCompositionEnabled()
{
    return late_bound::lookUp(Library::dwmapi, "DwmIsCompositionEnabled");
}

void* loadDwmExtendFrameIntoClientArea()
{
    return late_bound::lookUp(Library::dwmapi, "DwmExtendFrameIntoClientArea");
}

void* loadSetGestureConfig()
{
    {
        // This scope must end before lookUp, which locks the same non-recursive mutex. Two threads
        // may therefore both miss the cache and both search.
        std::lock_guard<std::mutex> guard(late_bound::g_mutex);
        if (late_bound::g_setGestureConfig != nullptr)
            return late_bound::g_setGestureConfig;
    }
    void* address = late_bound::lookUp(Library::user32, "SetGestureConfig");
    // Kept for good, even across releaseUser32; a null answer keeps nothing,
    // so the next call looks again.
    if (address != nullptr) {
        std::lock_guard<std::mutex> guard(late_bound::g_mutex);
        late_bound::g_setGestureConfig = address;
    }
    return address;
}

void* loadGetGestureInfo()
{
    return late_bound::lookUp(Library::user32, "GetGestureInfo");
}

void* loadCloseGestureInfoHandle()
{
    return late_bound::lookUp(Library::user32, "CloseGestureInfoHandle");
}

void* loadGetPointerInfo()
{
    return late_bound::lookUp(Library::user32, "GetPointerInfo");
}

void* loadGetPointerPenInfo()
{
    return late_bound::lookUp(Library::user32, "GetPointerPenInfo");
}

void* loadGetPointerTouchInfo()
{
    return late_bound::lookUp(Library::user32, "GetPointerTouchInfo");
}

void* loadSetProcessDpiAwareness()
{
    return late_bound::lookUp(Library::shcore, "SetProcessDpiAwareness");
}

void* loadGetDpiForMonitor()
{
    return late_bound::lookUp(Library::shcore, "GetDpiForMonitor");
}

void releaseAvrt()
{
    late_bound::release(Library::avrt);
}

void releaseDwmapi()
{
    late_bound::release(Library::dwmapi);
}

void releaseUser32()
{
    late_bound::release(Library::user32);
}

void releaseShcore()
{
    late_bound::release(Library::shcore);
}
