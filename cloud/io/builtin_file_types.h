#pragma once
// The framework's built-in file types: numbers 1 to 13 (1 plain text, 2 XML)
// and the language pack type. The table is constant; the library's load
// makes one static FileType of each, descriptions empty until the start
// hooks translate them, and its unload destroys them. Loading thread, and
// the thread that starts the framework.

#include "cloud/io/file_type.h"

#include <cstdint>
#include <span>

namespace Zyn {

struct BuiltInFileTypeEntry {
    const char* extension;
    const char* mimeType;
    // Four characters, the first in the lowest byte.
    std::uint32_t macType;
};

inline constexpr std::int32_t kBuiltInFileTypeCount = 13;

// Numbers 1 to 13, in order.
std::span<const BuiltInFileTypeEntry> builtInFileTypeEntries();
const BuiltInFileTypeEntry& languagePackFileTypeEntry();
// The type of a number from the table, description empty; the empty type for other numbers.
FileType makeBuiltInFileType(std::int32_t number);

void buildBuiltInFileTypes();
void releaseBuiltInFileTypes();
// The load's static of a number 1 to 13; null for other numbers and outside the load.
FileType* builtInFileType(std::int32_t number);
// The language pack type, its description the untranslated key until translated; null outside the load.
FileType* languagePackFileType();

}  // namespace Zyn
