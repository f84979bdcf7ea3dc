#pragma once
// Sound packs (".rezu") and their fill-in files (".fillin"): the layout's
// numbers and the limits the readers hold untrusted files to.
//
// A pack is a 16-byte header (magic, version, a reserved word and the index
// offset, each 32-bit big-endian), sample data on 512-byte boundaries from
// offset 512, and at the index offset an XML index in UTF-8 to the end of
// the file.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t kSoundPackMagic = 0x72657A75;  // "rezu"
inline constexpr std::uint32_t kSoundPackVersion = 500;
// Versions read: kSoundPackOldestVersion to kSoundPackVersion.
inline constexpr std::uint32_t kSoundPackOldestVersion = 300;
inline constexpr std::size_t kSoundPackHeaderBytes = 16;
inline constexpr std::size_t kSoundPackIndexOffsetAt = 12;
// Smaller files are passed over: a pack with data is never this small.
inline constexpr std::uint64_t kSoundPackMinBytes = 1024;
// Largest index read into memory, and most samples taken from one pack.
inline constexpr std::uint64_t kMaxSoundPackIndexBytes = 256u << 20;
inline constexpr std::size_t kMaxSoundPackSamples = 1u << 20;
// Sample rate of a pack sample whose index gives none.
inline constexpr std::uint32_t kSoundPackDefaultRate = 44100;
// Most channels a pack sample may have.
inline constexpr std::uint32_t kSoundPackMaxChannels = 2;

// Most entries taken from one fill-in file.
inline constexpr std::size_t kMaxFillInsPerFile = 1u << 20;

// The fill-in file beside a pack: its extension replaced by ".fillin", or
// ".fillin" appended when the file name has none.
ustring fillInPathFor(const ustring& packPath);
