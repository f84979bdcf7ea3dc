#pragma once
// What differs between the products built from these sources, by product
// variant (1 to 12; this program is 1): the document types' names,
// extensions and file-dialog patterns, two list titles, and the outside web
// links. Pure functions; any thread after the language is loaded.

#include "text/ustring.h"

#include <cstdint>

inline constexpr std::int32_t kProductVariant = 1;
inline constexpr std::int32_t kProductLinkCount = 10;

constexpr std::int32_t productVariant()
{
    return kProductVariant;
}

// The instrument library ("Playback link" code) a new part of this product
// starts from: the built-in instruments.
constexpr std::int32_t defaultInstrumentLibrary(std::int32_t variant = productVariant())
{
    (void)variant;
    return 3;
}

// Translated.
ustring documentTypeName(std::int32_t variant = productVariant());
ustring defaultDocumentExtension(std::int32_t variant = productVariant());
ustring openFileFilters(std::int32_t variant = productVariant());
ustring saveFileFilters(std::int32_t variant = productVariant());
// Translated; the same in every variant.
ustring mergeFileTypeName();
// Translated.
ustring shippedScoresMenuTitle(std::int32_t variant = productVariant());
ustring rehearsalListTitle(std::int32_t variant = productVariant());

// The address of link kind 0 to 9; empty for any other kind. The addresses
// are settings of the build.
ustring productLink(std::int32_t kind);
