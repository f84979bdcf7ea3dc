#pragma once
// Zyn::PlatformRuntime: the table of the platform runtime's six entry
// points that the framework start-up and the file finder call. This system
// has no such runtime: every entry answers 0 (success, or no object).

#include <cstdint>

namespace Zyn {

struct PlatformRuntime {
    std::int32_t (*initialize)();
    void (*uninitialize)();
    std::int32_t (*getActivationFactory)(const char16_t* className, const void* iid, void** factory);
    void* (*createString)(const char16_t* text);
    void (*deleteString)(void* string);
    const char16_t* (*getStringBuffer)(void* string, std::uint32_t* length);
};

// The process's table (constant).
const PlatformRuntime& platformRuntime();

}  // namespace Zyn
