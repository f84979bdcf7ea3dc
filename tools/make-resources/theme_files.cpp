// The shipped themes: "Themes/Default.tpk" names every output element, so no
// screen colour falls back to the missing-entry colour; "Parchment" and "Dark"
// are laid over it by the loader and name only the elements they change.
// One "Theme color" packet per row, then one "Theme adjustment" packet.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "tools/make-resources/shipped_resources.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Rgba {
    float r, g, b, a;
};

struct Theme_row {
    std::uint16_t element;  // "Output element" code
    Rgba stroke;
    Rgba fill;
};

constexpr Rgba grey(float level, float alpha = 1.0F)
{
    return {level, level, level, alpha};
}

constexpr Rgba kBlack = grey(0.0F);
constexpr Rgba kWhite = grey(1.0F);
constexpr Rgba kSelectBlue{0.0F, 0.35F, 1.0F, 1.0F};
constexpr Rgba kHandleBlue{0.0F, 0.6F, 1.0F, 1.0F};
constexpr Rgba kErrorRed{0.9F, 0.1F, 0.1F, 1.0F};

// Every output element, 1 "Default" to 131 "Debug poslist2", in code order.
const Theme_row kDefaultRows[] = {
    {1, kBlack, kBlack},  // Default
    {2, kBlack, kBlack},  // Barline
    {3, kBlack, kBlack},  // Staffline
    {4, kBlack, kBlack},  // Page text
    {5, grey(0.3F), grey(0.3F)},  // Measure num
    {6, {0.1F, 0.3F, 0.9F, 1.0F}, {0.1F, 0.3F, 0.9F, 1.0F}},  // Trigger
    {7, kErrorRed, kErrorRed},  // Rhythmic error
    {8, {0.85F, 0.3F, 0.0F, 1.0F}, {0.85F, 0.3F, 0.0F, 1.0F}},  // Out of range
    {9, grey(0.2F), grey(0.2F)},  // sequence note
    {10, grey(0.35F), grey(0.35F)},
    {11, grey(0.2F), grey(0.2F)},
    {12, {0.2F, 0.4F, 0.7F, 1.0F}, {0.2F, 0.4F, 0.7F, 1.0F}},
    {13, grey(0.6F), grey(0.6F)},
    {14, grey(0.75F), grey(0.94F)},
    {15, {0.1F, 0.6F, 0.2F, 1.0F}, {0.1F, 0.6F, 0.2F, 1.0F}},
    {16, kBlack, kBlack},  // tuplet bracket
    {17, grey(0.4F), grey(0.4F)},
    {18, grey(0.6F), grey(0.6F)},
    {19, grey(0.6F), grey(0.6F)},  // revealed hidden
    {20, grey(0.7F), grey(0.7F)},
    {21, grey(0.55F), grey(0.55F)},  // silent
    {22, {0.2F, 0.45F, 0.9F, 0.25F}, {0.2F, 0.45F, 0.9F, 0.25F}},
    {23, {0.9F, 0.2F, 0.2F, 1.0F}, {0.9F, 0.2F, 0.2F, 1.0F}},
    {24, {0.2F, 0.45F, 0.9F, 0.15F}, {0.2F, 0.45F, 0.9F, 0.15F}},
    {25, {0.1F, 0.1F, 0.5F, 1.0F}, {0.1F, 0.1F, 0.5F, 1.0F}},
    {26, kSelectBlue, kSelectBlue},  // Select item
    {27, {0.35F, 0.55F, 1.0F, 0.6F}, {0.6F, 0.75F, 1.0F, 0.3F}},
    // A staff of a range's systems outside the range: faint, the notes show through.
    {28, {0.55F, 0.6F, 0.7F, 0.5F}, {0.75F, 0.78F, 0.85F, 0.2F}},
    {29, kHandleBlue, kHandleBlue},  // Select handle
    {30, {0.9F, 0.1F, 0.1F, 1.0F}, {0.9F, 0.1F, 0.1F, 0.2F}},
    {31, {0.9F, 0.5F, 0.1F, 1.0F}, {0.9F, 0.5F, 0.1F, 0.2F}},
    // Cursor and selection colours of voices 1, 2, 3, 4 and 1+2.
    {32, {0.0F, 0.35F, 1.0F, 1.0F}, {0.0F, 0.35F, 1.0F, 0.2F}},
    {33, {0.0F, 0.6F, 0.2F, 1.0F}, {0.0F, 0.6F, 0.2F, 0.2F}},
    {34, {0.9F, 0.5F, 0.0F, 1.0F}, {0.9F, 0.5F, 0.0F, 0.2F}},
    {35, {0.8F, 0.0F, 0.6F, 1.0F}, {0.8F, 0.0F, 0.6F, 0.2F}},
    {36, {0.4F, 0.2F, 0.8F, 1.0F}, {0.4F, 0.2F, 0.8F, 0.2F}},
    {37, {0.0F, 0.35F, 1.0F, 1.0F}, {0.0F, 0.35F, 1.0F, 1.0F}},
    {38, {0.0F, 0.6F, 0.2F, 1.0F}, {0.0F, 0.6F, 0.2F, 1.0F}},
    {39, {0.9F, 0.5F, 0.0F, 1.0F}, {0.9F, 0.5F, 0.0F, 1.0F}},
    {40, {0.8F, 0.0F, 0.6F, 1.0F}, {0.8F, 0.0F, 0.6F, 1.0F}},
    {41, {0.4F, 0.2F, 0.8F, 1.0F}, {0.4F, 0.2F, 0.8F, 1.0F}},
    {42, grey(0.5F), grey(0.5F)},
    {43, grey(0.5F), grey(0.5F)},
    {44, grey(0.6F), grey(0.6F)},
    {45, grey(0.6F), grey(0.85F)},
    {46, grey(0.5F), grey(0.5F)},
    {47, grey(0.5F), grey(0.5F)},
    {48, grey(0.5F), grey(0.5F)},
    {49, grey(0.6F), grey(0.6F)},
    {50, grey(0.6F), grey(0.85F)},
    {51, grey(0.5F), grey(0.5F)},
    {52, grey(0.3F), grey(0.3F)},
    {53, grey(0.4F), grey(0.4F)},
    {54, kWhite, kWhite},  // Page background
    {55, grey(0.55F), grey(0.55F)},
    {56, grey(0.9F), grey(0.9F)},
    {57, grey(0.85F), grey(0.85F)},
    // Score setup: the page a shade off white on a darker ground. Grounds are
    // opaque: the view clears to them before anything is drawn.
    {58, grey(0.97F), grey(0.97F)},
    {59, grey(0.62F), grey(0.62F)},
    {60, grey(0.8F), grey(0.92F)},
    {61, grey(0.7F), grey(0.88F)},
    {62, grey(0.5F), grey(0.2F)},
    {63, grey(0.6F), grey(0.9F)},
    {64, grey(0.7F), grey(0.93F)},
    {65, grey(0.7F), grey(0.88F)},
    {66, grey(0.6F), grey(0.8F)},
    {67, grey(0.3F), grey(0.75F)},
    {68, kBlack, kBlack},
    {69, grey(0.7F), grey(0.93F)},
    {70, grey(0.5F), grey(0.8F)},
    {71, grey(0.6F), grey(0.9F)},
    {72, grey(0.3F), grey(0.3F)},
    {73, grey(0.6F), grey(0.92F)},
    {74, grey(0.5F), grey(0.85F)},
    {75, grey(0.5F), grey(0.85F)},
    {76, grey(0.3F), grey(0.8F)},
    {77, grey(0.4F), grey(0.7F)},
    {78, grey(0.1F), grey(0.1F)},
    {79, {0.1F, 0.3F, 0.8F, 1.0F}, {0.1F, 0.3F, 0.8F, 1.0F}},
    {80, grey(0.3F), {1.0F, 1.0F, 0.88F, 1.0F}},  // Tooltip background
    {81, grey(0.4F), grey(0.85F)},
    {82, grey(0.1F), grey(0.1F)},
    {83, grey(0.5F), grey(0.95F)},
    {84, grey(0.1F), grey(0.1F)},  // UI text 1
    {85, grey(0.3F), grey(0.3F)},
    {86, grey(0.15F), grey(0.15F)},  // UI control label
    {87, {0.0F, 0.35F, 0.8F, 1.0F}, {0.0F, 0.35F, 0.8F, 1.0F}},  // UI control label hover
    {88, grey(0.5F), kWhite},  // UI control field
    {89, grey(0.6F), grey(0.9F)},  // UI control background
    {90, grey(0.3F), grey(0.85F)},
    {91, grey(0.4F), grey(0.9F)},
    {92, grey(0.1F), grey(0.1F)},
    {93, grey(0.3F), grey(0.3F)},
    {94, grey(0.5F), grey(0.5F)},
    {95, grey(0.4F), grey(0.95F)},
    {96, grey(0.6F), grey(0.9F)},
    {97, grey(0.2F), grey(0.2F)},
    {98, grey(0.35F), grey(0.35F)},
    {99, grey(0.5F), grey(0.5F)},
    {100, grey(0.65F), grey(0.65F)},
    {101, grey(0.6F), grey(0.9F)},
    {102, grey(0.5F), grey(0.2F)},
    {103, grey(0.1F), grey(0.1F)},
    {104, grey(0.5F), grey(0.5F)},
    {105, grey(0.4F), grey(0.15F)},
    // Meter colours: peak, warning, minimum, maximum, background, warning band.
    {106, {0.9F, 0.1F, 0.1F, 1.0F}, {0.9F, 0.1F, 0.1F, 1.0F}},
    {107, {0.95F, 0.75F, 0.0F, 1.0F}, {0.95F, 0.75F, 0.0F, 1.0F}},
    {108, {0.1F, 0.7F, 0.2F, 1.0F}, {0.1F, 0.7F, 0.2F, 1.0F}},
    {109, {0.9F, 0.1F, 0.1F, 1.0F}, {0.9F, 0.1F, 0.1F, 1.0F}},
    {110, grey(0.1F), grey(0.1F)},
    {111, {0.95F, 0.75F, 0.0F, 1.0F}, {0.95F, 0.75F, 0.0F, 1.0F}},
    {112, {0.2F, 0.5F, 0.9F, 1.0F}, {0.2F, 0.5F, 0.9F, 1.0F}},
    // Menus and the menu bar, 113 "Menu background" to 124 "Menubar sel text".
    {113, grey(0.6F), grey(0.97F)},
    {114, kBlack, kBlack},
    {115, grey(0.0F, 0.3F), grey(0.0F, 0.3F)},
    {116, grey(0.6F), grey(0.6F)},
    {117, {0.2F, 0.45F, 0.85F, 1.0F}, {0.2F, 0.45F, 0.85F, 1.0F}},
    {118, kWhite, kWhite},
    {119, grey(0.4F), grey(0.85F)},
    {120, grey(0.4F), grey(0.75F)},
    {121, grey(0.7F), grey(0.93F)},
    {122, kBlack, kBlack},
    {123, {0.2F, 0.45F, 0.85F, 1.0F}, {0.2F, 0.45F, 0.85F, 1.0F}},
    {124, kWhite, kWhite},
    // Debug frames and gesture strokes.
    {125, {1.0F, 0.0F, 1.0F, 1.0F}, {1.0F, 0.0F, 1.0F, 0.2F}},
    {126, {0.1F, 0.1F, 0.6F, 1.0F}, {0.1F, 0.1F, 0.6F, 1.0F}},
    {127, {1.0F, 0.0F, 0.0F, 1.0F}, {1.0F, 0.0F, 0.0F, 0.1F}},
    {128, {0.0F, 0.7F, 0.0F, 1.0F}, {0.0F, 0.7F, 0.0F, 0.1F}},
    {129, {0.0F, 0.0F, 1.0F, 1.0F}, {0.0F, 0.0F, 1.0F, 0.1F}},
    {130, {0.9F, 0.5F, 0.0F, 1.0F}, {0.9F, 0.5F, 0.0F, 1.0F}},
    {131, {0.5F, 0.0F, 0.9F, 1.0F}, {0.5F, 0.0F, 0.9F, 1.0F}},
};

// Warm paper and panels.
const Theme_row kParchmentRows[] = {
    {4, {0.2F, 0.13F, 0.05F, 1.0F}, {0.2F, 0.13F, 0.05F, 1.0F}},
    {54, {0.96F, 0.92F, 0.82F, 1.0F}, {0.96F, 0.92F, 0.82F, 1.0F}},
    {55, {0.45F, 0.38F, 0.3F, 1.0F}, {0.45F, 0.38F, 0.3F, 1.0F}},
    {56, {0.9F, 0.86F, 0.76F, 1.0F}, {0.9F, 0.86F, 0.76F, 1.0F}},
    {58, {0.94F, 0.9F, 0.8F, 1.0F}, {0.94F, 0.9F, 0.8F, 1.0F}},
    {59, {0.62F, 0.56F, 0.46F, 1.0F}, {0.62F, 0.56F, 0.46F, 1.0F}},
    {69, {0.6F, 0.52F, 0.4F, 1.0F}, {0.93F, 0.89F, 0.8F, 1.0F}},
    {80, {0.4F, 0.3F, 0.2F, 1.0F}, {0.99F, 0.95F, 0.84F, 1.0F}},
    {89, {0.6F, 0.52F, 0.4F, 1.0F}, {0.9F, 0.85F, 0.74F, 1.0F}},
    {113, {0.6F, 0.52F, 0.4F, 1.0F}, {0.97F, 0.94F, 0.87F, 1.0F}},
    {121, {0.6F, 0.52F, 0.4F, 1.0F}, {0.93F, 0.89F, 0.8F, 1.0F}},
};

// Dark panels and window around a light page; the page itself stays white.
const Theme_row kDarkRows[] = {
    {55, grey(0.12F), grey(0.12F)},
    {56, grey(0.18F), grey(0.18F)},
    {57, grey(0.2F), grey(0.2F)},
    {59, grey(0.1F), grey(0.1F)},
    {64, grey(0.35F), grey(0.2F)},
    {65, grey(0.35F), grey(0.24F)},
    {69, grey(0.35F), grey(0.2F)},
    {70, grey(0.4F), grey(0.24F)},
    {71, grey(0.35F), grey(0.18F)},
    {72, grey(0.8F), grey(0.8F)},
    {73, grey(0.35F), grey(0.2F)},
    // Tooltip texts are always black, so the tooltip stays light.
    {80, grey(0.3F), {0.86F, 0.86F, 0.8F, 1.0F}},
    {84, grey(0.9F), grey(0.9F)},
    {85, grey(0.8F), grey(0.8F)},
    {86, grey(0.88F), grey(0.88F)},
    {87, {0.45F, 0.7F, 1.0F, 1.0F}, {0.45F, 0.7F, 1.0F, 1.0F}},
    {88, grey(0.5F), grey(0.15F)},
    {89, grey(0.45F), grey(0.28F)},
    {113, grey(0.4F), grey(0.2F)},
    {114, grey(0.92F), grey(0.92F)},
    {116, grey(0.5F), grey(0.5F)},
    {119, grey(0.5F), grey(0.3F)},
    {121, grey(0.35F), grey(0.16F)},
    {122, grey(0.92F), grey(0.92F)},
};

bool themeStatus(std::int32_t status, std::uint16_t element, ustring& error)
{
    if (status == kPacketOk)
        return true;
    const std::string code = std::to_string(element);
    error = u"theme row for element " + ustring(code.begin(), code.end()) + u": " + packetStatusName(status);
    return false;
}

template <std::size_t N>
bool appendThemeRows(const Theme_row (&rows)[N], Core_packet_list& packets, ustring& error)
{
    for (const Theme_row& row : rows) {
        Core_packet packet(PACKET_THEME_COLOR);
        std::int32_t status = packet.setEnumCode(PROP_OUTPUT_ELEMENT, row.element);
        if (status == kPacketOk)
            status = packet.setFloatVector(PROP_STROKE_COLOR, {row.stroke.r, row.stroke.g, row.stroke.b, row.stroke.a});
        if (status == kPacketOk)
            status = packet.setFloatVector(PROP_FILL_COLOR, {row.fill.r, row.fill.g, row.fill.b, row.fill.a});
        if (!themeStatus(status, row.element, error))
            return false;
        packets.pushBack(packet);
    }
    return true;
}

// Images and buttons are drawn as they are in the light themes and dimmed a little in the dark one.
bool appendAdjustment(float brightness, Core_packet_list& packets, ustring& error)
{
    Core_packet packet(PACKET_THEME_ADJUSTMENT);
    std::int32_t status = kPacketOk;
    for (const std::int32_t property : {PROP_IMAGE_BRIGHTNESS, PROP_BUTTON_BRIGHTNESS})
        if (status == kPacketOk)
            status = packet.setFloat(property, brightness);
    for (const std::int32_t property : {PROP_IMAGE_CONTRAST, PROP_BUTTON_CONTRAST})
        if (status == kPacketOk)
            status = packet.setFloat(property, 0.0F);
    if (!themeStatus(status, 0, error))
        return false;
    packets.pushBack(packet);
    return true;
}

}  // namespace

bool buildThemePackets(Theme_file file, Core_packet_list& packets, ustring& error)
{
    packets.clear();
    switch (file) {
    case Theme_file::default_theme:
        return appendThemeRows(kDefaultRows, packets, error) && appendAdjustment(0.0F, packets, error);
    case Theme_file::parchment:
        return appendThemeRows(kParchmentRows, packets, error);
    case Theme_file::dark:
        return appendThemeRows(kDarkRows, packets, error) && appendAdjustment(-0.1F, packets, error);
    }
    return false;
}
