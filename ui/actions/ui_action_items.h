#pragma once
// Codes of selected objects that the selection actions share: the object
// kinds of notes and rests and the item codes of a chord.

#include <cstdint>

inline constexpr std::int32_t kSelectedNotes = 2;
// Selection kinds of a barline and of a header object (a page text).
inline constexpr std::int32_t kSelectedBarline = 4;
inline constexpr std::int32_t kSelectedDocumentObject = 2;
inline constexpr std::int32_t kSelectedRest = 3;
// The whole object; 1000 + i the pitch at index i of a chord.
inline constexpr std::uint16_t kItemWholeObject = 1;
inline constexpr std::uint16_t kItemFirstNote = 1000;
