#pragma once
// Zyn::hashBytes: the byte hash of the framework's keyed tables (Bob
// Jenkins' lookup3 "hashlittle", little-endian byte order). Any thread.

#include <cstddef>
#include <cstdint>

namespace Zyn {

// The same for every alignment of the bytes; zero bytes with seed 0 give 0xDEADBEEF.
std::uint32_t hashBytes(const void* bytes, std::size_t length, std::uint32_t seed = 0);

}  // namespace Zyn
