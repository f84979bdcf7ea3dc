#pragma once
// A file's stamp: its length and modification time, and the CRC-32 of its
// bytes. Any thread.

#include <cstdint>
#include <string>

// A file's length and modification time; false when it cannot be looked at.
bool fileStatOf(const std::string& path, std::uint64_t& length, std::uint64_t& seconds, std::uint32_t& nanoseconds);

// The length and CRC-32 of a file's bytes, read in steps through one small
// buffer: a copy is checked without holding the file it was made from.
bool fileStampOf(const std::string& path, std::uint64_t& length, std::uint32_t& crc);
