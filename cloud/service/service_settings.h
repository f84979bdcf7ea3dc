#pragma once
// The cloud service's deployment settings: the settings store
// "KorvantaCloud" (restored on first use) with its sections "WebAPIv1"
// ("CipherKey", "CipherIV" in Base64, "ServiceRoot"), "WebAPIv2"
// ("ServiceRoot") and "ServiceCredentials" ("ServiceURL", "CipherKey",
// "CipherIV", "AuthToken"). Secrets are empty unless the store holds them,
// so the version 1 service is refused; hosts default under "example".
// Main thread only.

#include "cloud/base/zyn_string.h"

namespace Zyn {

class Attributes;

inline constexpr const char* kDefaultWebApiV2Root = "https://webapi.korvanta.example/v2";
inline constexpr const char* kDefaultWebApiV1Root = "https://services.korvanta.example";
inline constexpr const char* kMakerWebAddress = "https://www.korvanta.example";

namespace ServiceSettings {

// The section's values (created empty when absent).
Attributes& section(const char* name);
// A text of a section; empty when absent.
String text(const char* sectionName, const char* key);
// The process-wide store is dropped; the next use restores it again.
void forget();

}  // namespace ServiceSettings

}  // namespace Zyn
