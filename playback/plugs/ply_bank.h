#pragma once
// Plug-in banks in the VST 2 bank layout (".fxb": chunk magic 'CcnK', bank
// magics 'FxBk' and 'FBCh', program magic 'FxCk', numbers big-endian), as
// preset packages carry a track instrument's state. readBank is pure;
// writeBank calls into the plug-in on the thread that owns the instance.

#include "playback/plugs/ply_vst_instance.h"

#include <array>
#include <cstdint>
#include <vector>

// Chunk magic, byte size, bank magic, version, plug-in id, plug-in version,
// program count, current program, as the bank stores them.
using Ply_bank_header = std::array<std::int32_t, 8>;

// The shortest input of each form: a chunk bank with an empty chunk, a
// regular bank with one program of no parameters, and anything else.
inline constexpr std::size_t kChunkBankMinimumBytes = 160;
inline constexpr std::size_t kRegularBankMinimumBytes = 212;
inline constexpr std::size_t kBankMinimumBytes = 220;
inline constexpr std::size_t kBankPluginIdOffset = 16;

// Replaces out with the bank of a live, open instance: 'FBCh' with the
// plug-in's chunk when it keeps its programs as chunks (an empty chunk when
// it gives none), else 'FxBk' with one program of every parameter.
void writeBank(Ply_vst_instance instance, std::vector<std::uint8_t>& out);

// Reads a bank. An input shorter than its form's minimum leaves all three
// outputs as they were; a foreign magic leaves chunk and parameters as they were.
// Otherwise both are emptied, then an 'FxBk' bank gives the parameter values
// of its current program and an 'FBCh' bank its chunk, when the chunk size
// equals the bytes that follow it.
void readBank(const std::vector<std::uint8_t>& bytes, Ply_bank_header& header, std::vector<std::uint8_t>& chunk,
              std::vector<float>& parameters);
