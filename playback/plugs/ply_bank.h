#pragma once
// Plug-in banks in the VST 2 bank layout (".fxb": chunk magic 'CcnK', bank
// magics 'FxBk' and 'FBCh', program magic 'FxCk', numbers big-endian), as
// preset packages carry a track instrument's state. Pure; any thread.

#include <array>
#include <cstdint>
#include <vector>

// Chunk magic, byte size, bank magic, version, plug-in id, plug-in version,
// program count, current program, as the bank stores them.
using Ply_bank_header = std::array<std::int32_t, 8>;

inline constexpr std::size_t kBankMinimumBytes = 220;
inline constexpr std::size_t kBankPluginIdOffset = 16;

// Reads a bank. Fewer than kBankMinimumBytes bytes leave all three outputs
// as they were; a foreign magic leaves chunk and parameters as they were.
// Otherwise both are emptied, then an 'FxBk' bank gives the parameter values
// of its current program and an 'FBCh' bank its chunk, when the chunk size
// equals the bytes that follow it.
void readBank(const std::vector<std::uint8_t>& bytes, Ply_bank_header& header, std::vector<std::uint8_t>& chunk,
              std::vector<float>& parameters);
