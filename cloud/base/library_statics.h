#pragma once
// Process-wide values the library makes at load: the three thread-local
// slots of the HTTP client, the runtime helpers and the error handler, and
// the two 8-bit texts that the cloud library manager and the web service
// set (the language code of web requests and the HTTP user agent). Any
// thread, except allocate and free: loading thread only.

#include "cloud/base/cstring.h"

#include <cstdint>

namespace Zyn {

enum class FrameworkSlot : std::int32_t { httpClient = 0, runtimeHelpers = 1, errorHandler = 2 };

// Each slot's clean-up releases a thread's value as a counted object.
bool allocateFrameworkThreadSlots();
void freeFrameworkThreadSlots();
// platform::kInvalidTlsSlot outside the load.
std::uint32_t frameworkThreadSlot(FrameworkSlot slot);

// Copies under a lock; empty at load.
CString languageCode();
void setLanguageCode(const char* code);
CString userAgent();
void setUserAgent(const char* text);
// Both texts emptied: the load makes them so, the unload again.
void clearLibraryTexts();

}  // namespace Zyn
