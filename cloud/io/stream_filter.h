#pragma once
// The framework's stream-filter factory: a new byte filter from a class
// identifier and a direction.

#include "cloud/io/data_transformer.h"

#include <cstdint>

namespace Zyn {

inline constexpr Iid kClassZlibFilter = iidFromText("{0F677662-CDA7-40B0-950A-88B1BFFCC6FB}");
inline constexpr Iid kClassHexCoder = iidFromText("{B460CAC2-C56C-47E7-B4BD-9C114BE4F872}");
inline constexpr Iid kClassBase32Coder = iidFromText("{6ED03060-BC9E-4E9D-977D-FEE880B50541}");
inline constexpr Iid kClassBase64Coder = iidFromText("{16A5BE85-5D6B-47D0-B9B6-184CA2B5F410}");

inline constexpr std::int32_t kFilterDecode = 0;
inline constexpr std::int32_t kFilterEncode = 1;

// A new filter with count 1, or null for an unknown identifier or direction,
// or when memory runs out. The zlib identifier gives the compressor (encode)
// or the decompressor (decode).
IDataTransformer* createStreamFilter(const Iid& classId, std::int32_t direction);

}  // namespace Zyn
