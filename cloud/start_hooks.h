#pragma once
// The framework's initializers and terminators, which the framework start
// and stop run by level: "Thread", "LanguagePack1", "StubFactory" (level 0),
// "FileTypeRegistry" (1), "LanguagePack2" (20) at the framework start,
// "WebServiceProtocol" (800) when the cloud library manager initializes.
// Registered by the library's load; loading thread only.

namespace Korvanta {

void addFrameworkHooks();

}  // namespace Korvanta
