/*
 * Looks up what differs by product variant in one table and builds the outside links. The
 * functions that take a variant fetch its row through row() and return one column; type names and
 * list titles are translated, while extensions and patterns are returned as they stand. A number
 * outside the table gets a fallback row, so callers need not check it first.
 */
#include "ui-products/ui_products.h"

#include "ui-products/ui_product_scrivo.h"
#include "util/util_localization.h"

namespace {

// The rows are filled by position, so a new or moved field has to be matched in each of them.
struct Variant_row {
    const char16_t* typeName;
    const char16_t* extension;
    const char16_t* openPatterns;
    const char16_t* savePatterns;
    const char16_t* shippedScores;
    const char16_t* rehearsalList;
};

// Patterns are joined by semicolons. The open list holds the three savable types and four more
// that can only be opened.
constexpr char16_t kFullOpen[] = u"*.scrivo;*.plek;*.cond;*.svo;*.sp1;*.stt;*.vrt";
constexpr char16_t kFullSave[] = u"*.scrivo;*.plek;*.cond";

// Variants 1 to 12, in order.
constexpr Variant_row kVariants[] = {
    {u"Scrivo Files", u"scrivo", kFullOpen, kFullSave, u"Bundled Scores", u"Rehearsal Marks"},
    {u"Plekto Files", u"plek", u"*.plek", u"*.plek", u"Bundled Scores", u"Rehearsal Marks"},
    {u"Conducting Files", u"cond", u"*.cond", u"*.cond", u"Workbook Scores", u"Rehearsal Marks"},
    {u"Show Files", u"scrivo", u"*.scrivo", u"*.scrivo", u"Master Score(s)", u"Song Selection"},
    {u"Scores", u"scrivo", u"*.scrivo", u"*.scrivo", u"Example Scores", u"Rehearsal Marks"},
    {u"Scores", u"scrivo", u"*.scrivo", u"*.scrivo", u"Bundled Scores", u"Rehearsal Marks"},
    {u"Show Files", u"scrivo", u"*.brogane", u"*.brogane", u"Master Score(s)", u"Rehearsal Marks"},
    {u"Scores", u"scrivo", u"*.scrivo;*.plek;", u"*.scrivo", u"Bundled Scores", u"Rehearsal Marks"},
    {u"Scores", u"scrivo", u"*.scrivo;*.plek;", u"*.scrivo", u"Bundled Scores", u"Rehearsal Marks"},
    {u"Scores", u"scrivo", u"*.scrivo;*.plek;", u"*.scrivo", u"Bundled Scores", u"Rehearsal Marks"},
    {u"Scrivo Files", u"scrivo", kFullOpen, kFullSave, u"Bundled Scores", u"Rehearsal Marks"},
    {u"Plekto Files", u"plek", u"*.plek", u"*.plek", u"Bundled Scores", u"Rehearsal Marks"},
};

// An unknown variant has no type name, extension or patterns, but its two list titles are still
// usable.
constexpr Variant_row kUnknownVariant = {u"", u"", u"", u"", u"Bundled Scores", u"Rehearsal Marks"};

// Variants count from 1, so variant 4 reads kVariants[3], the row with "Song Selection". The upper
// bound must grow with the table. The reference is to static data and stays valid.
const Variant_row& row(std::int32_t variant)
{
    if (variant < 1 || variant > 12)
        return kUnknownVariant;
    return kVariants[variant - 1];
}

// Empty text, as in the fallback row, is answered directly and never reaches translate. The
// pointer must not be null, because its first character is read.
ustring translated(const char16_t* text)
{
    return *text == 0 ? ustring() : translate(text, __FILE__);
}

}  // namespace

ustring documentTypeName(std::int32_t variant)
{
    return translated(row(variant).typeName);
}

ustring defaultDocumentExtension(std::int32_t variant)
{
    return row(variant).extension;
}

ustring openFileFilters(std::int32_t variant)
{
    return row(variant).openPatterns;
}

ustring saveFileFilters(std::int32_t variant)
{
    return row(variant).savePatterns;
}

ustring mergeFileTypeName()
{
    return translated(u"Scrivo Files");
}

ustring shippedScoresMenuTitle(std::int32_t variant)
{
    return translated(row(variant).shippedScores);
}

ustring rehearsalListTitle(std::int32_t variant)
{
    return translated(row(variant).rehearsalList);
}

// The kind is the position in kPages, so reordering the pages changes what callers get: kind 2 is
// the web base followed by "/links/home". Keep kProductLinkCount equal to the number of pages,
// since a larger count would leave null pointers at the end.
ustring productLink(std::int32_t kind)
{
    static constexpr const char16_t* kPages[kProductLinkCount] = {
        u"/links/app-store", u"/links/plekto-app-store", u"/links/home",  u"/links/facebook",  u"/links/google-plus",
        u"/links/twitter",   u"/links/youtube",          u"/links/vimeo", u"/links/recording", u"/links/arrangio-shop"};
    if (kind < 0 || kind >= kProductLinkCount)
        return {};
    return productWebBase() + kPages[kind];
}
