#pragma once
// The framework's initializers and terminators, which the framework start
// and stop run by level: "Thread", "LanguagePack1", "StubFactory" (level 0),
// "FileTypeRegistry" (1), "LanguagePack2" (20) at the framework start,
// "WebAPIV1Security" (100, the web API v1 key from the settings) and
// "WebServiceProtocol" (800) when the cloud library manager initializes.
// Registered by the library's load; loading thread only.

namespace Korvanta {

void addFrameworkHooks();

}  // namespace Korvanta
