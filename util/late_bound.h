#pragma once
// System functions looked up by name when first needed, so that the program
// runs where they are missing. Each look-up answers the function's address
// (to be called with the signature its system documents) or null, and the
// caller goes on without the feature. The libraries named here are Win32's:
// on Linux none of them loads, so every look-up answers null and tries the
// load again on its next call. Any thread.

namespace late_bound {

// How libraries are opened; replaced by tests to stand for a system that has
// them. Names are the libraries' file names ("avrt.dll").
struct LibraryLoader {
    void* (*open)(const char* libraryName);
    void* (*find)(void* library, const char* functionName);
    void (*close)(void* library);
};

// nullptr restores the system's loader. Releases nothing: call the release
// functions first.
void setLibraryLoader(const LibraryLoader* loader);

}  // namespace late_bound

void* loadAvSetMmThreadCharacteristics();
void* loadDwmIsCompositionEnabled();
void* loadDwmExtendFrameIntoClientArea();
// A found address is kept and never cleared, not even by releaseUser32.
void* loadSetGestureConfig();
void* loadGetGestureInfo();
void* loadCloseGestureInfoHandle();
void* loadGetPointerInfo();
void* loadGetPointerPenInfo();
void* loadGetPointerTouchInfo();
void* loadSetProcessDpiAwareness();
void* loadGetDpiForMonitor();

// Unload a library when it is loaded; the next look-up loads it again.
void releaseAvrt();
void releaseDwmapi();
void releaseUser32();
void releaseShcore();
