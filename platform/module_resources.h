#pragma once
// Data resources by module: a module's table of named byte blocks, found by
// the module's handle (the base address its code is loaded at) and a name
// (ASCII case ignored). Handle 0 names the host program. A table compiled in
// by the resource generator is exported under kModuleResourceSymbol and
// found in the module itself, so each module sees its own whatever copy of
// this code it links; a table registered here serves the modules that share
// this copy, and comes first. Any thread.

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

// A module's exported table: the C symbol's type.
struct ModuleResourceTable {
    const ModuleResource* entries;
    std::size_t count;
};

inline constexpr const char* kModuleResourceSymbol = "scrivo_module_resources";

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
// The resources of a module, in table order: the registered table, else the
// module's exported one; empty for an unknown handle.
std::span<const ModuleResource> moduleResources(std::uintptr_t module);

}  // namespace platform
