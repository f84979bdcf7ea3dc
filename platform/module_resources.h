#pragma once
// Data resources by module: a module registers a table of named byte blocks
// under its handle (the base address its code is loaded at); readers find a
// block by handle and name. Handle 0 names the host program. Any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

struct ModuleResource {
    const char* name;
    const void* bytes;
    std::size_t size;
};

// The handle of the module whose code or data holds the address; 0 when none.
std::uintptr_t moduleHandleOf(const void* address);
// The host program's handle.
std::uintptr_t hostModuleHandle();

// The table must outlive its registration; a second table of one module
// replaces the first.
void registerModuleResources(std::uintptr_t module, std::span<const ModuleResource> resources);
void unregisterModuleResources(std::uintptr_t module);
// The block, or null; 0 stands for the host program.
const ModuleResource* findModuleResource(std::uintptr_t module, const std::string& name);
// The resources' names of a module, in table order.
std::span<const ModuleResource> moduleResources(std::uintptr_t module);

}  // namespace platform
