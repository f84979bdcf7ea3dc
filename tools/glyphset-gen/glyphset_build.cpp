#include "tools/glyphset-gen/glyphset_build.h"

#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "framework/attribute_handler.h"
#include "framework/platform/file_stream.h"
#include "framework/text/json_reader.h"
#include "platform/graphics/gfx_canvas.h"
#include "text/text_convert.h"
#include "tools/glyphset-gen/glyphset_table.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace gfx = platform::gfx;

namespace {

// Metrics are written for a staff space of 5 units; the font's em is four
// staff spaces, so its size is 20.
constexpr double kSpace = 5.0;
constexpr float kMusicFontSize = 20.0f;
constexpr char16_t kMusicFamily[] = u"Bravura";
// The font's outlines and the metadata agree to this many staff spaces (the
// metadata was made for a slightly different version of some glyphs).
constexpr double kBoxTolerance = 0.05;
constexpr double kMeasureScale = 100.0;
constexpr double kMeasureStartSpace = 1.2;
constexpr double kMeasureEndSpace = 0.5;
constexpr double kEmptyMeasureWidth = 5.0;
// Staff spaces: the diameter of a repeat sign's dots.
constexpr double kRepeatDotThickness = 0.5;
// The head a centred tucked glyph centres on; its centre when the metadata
// lacks it.
constexpr char kBlackHead[] = "noteheadBlack";
constexpr double kBlackHeadCentre = 0.59;
// The small set draws grace and cue notes at about 60-65% of full size.
constexpr float kSmallScale = 0.65f;
// The augmentation dot's glyph, and its width when the metadata lacks it;
// staff spaces of white between two dots of one note.
constexpr char kAugmentationDot[] = "augmentationDot";
constexpr double kAugmentationDotWidth = 0.4;
constexpr double kDotGap = 0.25;

struct Metadata {
    std::map<std::string, double> defaults;
    std::map<std::string, double> advances;
    std::map<std::string, std::vector<double>> ne, sw, stem_up_se;
};

// Collects the parts of the metadata document the glyph sets use.
class Metadata_reader final : public Core::AttributeHandler, public Core::Text::Json::ErrorHandler {
public:
    explicit Metadata_reader(Metadata& out) : m_out(out) {}
    std::string error;

    void beginObject(const char* name, std::int32_t) override { m_path.emplace_back(name ? name : ""); }
    void endObject(const char*, std::int32_t) override { m_path.pop_back(); }
    void beginArray(const char* name, std::int32_t) override { m_path.emplace_back(name ? name : ""); }
    void endArray(const char*, std::int32_t) override { m_path.pop_back(); }
    void setString(const char*, const char*, std::int32_t) override {}
    void setBool(const char*, bool, std::int32_t) override {}
    void setNull(const char*, std::int32_t) override {}
    void setInt(const char* name, std::int64_t value, std::int32_t flags) override
    {
        setDouble(name, static_cast<double>(value), flags);
    }
    void setDouble(const char* name, double value, std::int32_t) override
    {
        const std::size_t depth = m_path.size();
        if (depth == 2 && m_path[1] == "engravingDefaults" && name)
            m_out.defaults[name] = value;
        if (depth == 2 && m_path[1] == "glyphAdvanceWidths" && name)
            m_out.advances[name] = value;
        if (depth == 4 && m_path[1] == "glyphBBoxes") {
            auto& box = m_path[3] == "bBoxNE" ? m_out.ne : m_out.sw;
            box[m_path[2]].push_back(value);
        }
        if (depth == 4 && m_path[1] == "glyphsWithAnchors" && m_path[3] == "stemUpSE") {
            m_out.stem_up_se[m_path[2]].push_back(value);
        }
    }
    void onError(std::int64_t position, const char* message) override
    {
        error = "metadata: " + std::string(message) + " at " + std::to_string(position);
    }

private:
    Metadata& m_out;
    std::vector<std::string> m_path;
};

struct Box {
    double left, right, top, bottom, advance;  // staff spaces, y up
};

bool glyphBox(const Metadata& meta, const Smufl_glyph& glyph, Box& box, std::string& error)
{
    auto ne = meta.ne.find(glyph.name), sw = meta.sw.find(glyph.name);
    auto advance = meta.advances.find(glyph.name);
    if (ne == meta.ne.end() || sw == meta.sw.end() || ne->second.size() != 2 || sw->second.size() != 2 ||
        advance == meta.advances.end()) {
        error = std::string("no metrics for ") + glyph.name;
        return false;
    }
    box = Box{sw->second[0], ne->second[0], ne->second[1], sw->second[1], advance->second};
    return true;
}

// Staff spaces from a black notehead's origin to its centre.
double headCentre(const Metadata& meta)
{
    auto ne = meta.ne.find(kBlackHead), sw = meta.sw.find(kBlackHead);
    if (ne == meta.ne.end() || sw == meta.sw.end() || ne->second.empty() || sw->second.empty())
        return kBlackHeadCentre;
    return (ne->second[0] + sw->second[0]) / 2;
}

// Staff spaces across the glyph's box in the metadata, else `fallback`.
double glyphWidth(const Metadata& meta, const char* name, double fallback)
{
    auto ne = meta.ne.find(name), sw = meta.sw.find(name);
    if (ne == meta.ne.end() || sw == meta.sw.end() || ne->second.empty() || sw->second.empty())
        return fallback;
    return ne->second[0] - sw->second[0];
}

// The outline of the code point in the font must have the metadata's box.
bool checkCodePoint(const gfx::Typeface& font, const Smufl_glyph& glyph, const Box& box, std::string& error)
{
    const std::u16string text(1, static_cast<char16_t>(glyph.code_point));
    if (!font.hasCharacter(glyph.code_point)) {
        error = std::string("the font lacks ") + glyph.name;
        return false;
    }
    // Measured large, so the outline's grid does not blur the comparison.
    const gfx::TextExtents ink = gfx::measureText(font, 4.0 * kMeasureScale, text);
    const double found[] = {ink.ink.left / kMeasureScale, ink.ink.right / kMeasureScale, -ink.ink.top / kMeasureScale,
                            -ink.ink.bottom / kMeasureScale};
    const double wanted[] = {box.left, box.right, box.top, box.bottom};
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(found[i] - wanted[i]) > kBoxTolerance) {
            char message[160];
            std::snprintf(message, sizeof message, "%s: U+%04X has box side %d at %.3f, the metadata says %.3f",
                          glyph.name, static_cast<unsigned>(glyph.code_point), i, found[i], wanted[i]);
            error = message;
            return false;
        }
    }
    return true;
}

// Rounded to thousandths of a unit; never a negative zero.
void setFloat(Core_packet& packet, std::int32_t property, double value)
{
    const double rounded = std::round(value * 1000.0) / 1000.0 + 0.0;
    packet.checkStatus(packet.setFloat(property, static_cast<float>(rounded)), property);
}

void setFont(Core_packet& packet, const char16_t* family, float size, bool bold, bool italic)
{
    packet.checkStatus(packet.setString(PROP_FONT_FAMILY, family), PROP_FONT_FAMILY);
    const char16_t* variant = bold && italic ? u"Bold Italic" : bold ? u"Bold" : italic ? u"Italic" : u"";
    packet.checkStatus(packet.setString(PROP_FONT_VARIANT, variant), PROP_FONT_VARIANT);
    setFloat(packet, PROP_FONT_SIZE, size);
    packet.checkStatus(packet.setBool(PROP_FONT_BOLD_OLD, bold), PROP_FONT_BOLD_OLD);
    packet.checkStatus(packet.setBool(PROP_FONT_ITALIC_OLD, italic), PROP_FONT_ITALIC_OLD);
}

// Extents (units at a space of 5) of one glyph definition, y up.
// Extents are of the glyph as drawn, so they include the x and y offsets.
// `tuck_centre` is where a glyph centred when tucked has its centre: the
// centre of a black notehead drawn at the origin; 0 keeps the glyph's right
// edge at the anchor.
void setExtents(Core_packet& packet, double left, double right, double top, double bottom, double stem_y,
                double tuck_centre = 0, double y_offset = 0, double x_offset = 0, double x_padding = 0,
                double x_after = 0)
{
    left += x_offset;
    right += x_offset;
    setFloat(packet, PROP_X_OFFSET, x_offset);
    setFloat(packet, PROP_Y_OFFSET, y_offset);
    setFloat(packet, PROP_LEFT_EXTENT, -left);
    setFloat(packet, PROP_RIGHT_EXTENT, right + x_after);
    setFloat(packet, PROP_ABOVE_EXTENT, top + y_offset);
    setFloat(packet, PROP_BELOW_EXTENT, -(bottom + y_offset));
    setFloat(packet, PROP_X_TO_CENTER, (left + right) / 2);
    setFloat(packet, PROP_X_TO_RIGHT, right + x_padding);
    // The anchor of a tucked glyph is its note's column, the heads' left edge.
    setFloat(packet, PROP_X_TO_TUCKED, tuck_centre > 0 ? (left + right) / 2 - tuck_centre : right);
    setFloat(packet, PROP_Y_TO_STEM, stem_y);
}

bool glyphPacket(const Metadata& meta, const gfx::Typeface& font, const Glyph_source& source, bool small,
                 Core_packet& packet, std::string& error)
{
    packet = Core_packet(PACKET_GLYPH_DEFINE);
    packet.checkStatus(packet.setEnumCode(PROP_GLYPH_ID, static_cast<std::uint16_t>(source.glyph_id)), PROP_GLYPH_ID);
    packet.checkStatus(packet.setBool(PROP_SMALL_GLYPHSET, small), PROP_SMALL_GLYPHSET);
    if (source.glyphs.empty()) {
        setFont(packet, source.family, source.text_size, false, false);
        packet.checkStatus(packet.setString(PROP_GLYPH_TEXT, source.text), PROP_GLYPH_TEXT);
        gfx::TypefacePtr face = gfx::matchFamilyStyle(toUtf8(source.family), gfx::FontStyle{});
        const gfx::TextExtents ink = face ? gfx::measureText(*face, source.text_size, source.text) : gfx::TextExtents{};
        setExtents(packet, ink.ink.left, ink.ink.right, -ink.ink.top, -ink.ink.bottom, 0);
        return true;
    }
    std::u16string text;
    double pen = 0, left = 0, right = 0, top = 0, bottom = 0;
    bool first = true;
    for (const Smufl_glyph& glyph : source.glyphs) {
        Box box;
        if (!glyphBox(meta, glyph, box, error) || !checkCodePoint(font, glyph, box, error))
            return false;
        text += static_cast<char16_t>(glyph.code_point);
        const double l = pen + box.left, r = pen + box.right;
        left = first ? l : std::min(left, l);
        right = first ? r : std::max(right, r);
        top = first ? box.top : std::max(top, box.top);
        bottom = first ? box.bottom : std::min(bottom, box.bottom);
        first = false;
        pen += box.advance;
    }
    double stem_y = 0;
    if (auto anchor = meta.stem_up_se.find(source.glyphs.front().name);
        source.glyphs.size() == 1 && anchor != meta.stem_up_se.end() && anchor->second.size() == 2) {
        stem_y = anchor->second[1];
    }
    const double k = kSpace * source.scale;
    setFont(packet, kMusicFamily, kMusicFontSize * source.scale, false, false);
    packet.checkStatus(packet.setString(PROP_GLYPH_TEXT, text), PROP_GLYPH_TEXT);
    const double tuck_centre = source.centred_tuck ? headCentre(meta) * k : 0;
    setExtents(packet, left * k, right * k, top * k, bottom * k, stem_y * k, tuck_centre, source.y_offset * k,
               source.x_gap * kSpace, source.x_padding * k, source.x_after * kSpace);
    return true;
}

double defaultOf(const Metadata& meta, const char* name, double fallback)
{
    auto it = meta.defaults.find(name);
    return it != meta.defaults.end() ? it->second : fallback;
}

// Engraving settings from the font's defaults; `weight` thickens lines (jazz).
// The small set's beams are as much thinner as its heads are smaller.
Core_packet controlPacket(const Metadata& meta, double weight, bool small)
{
    Core_packet packet(PACKET_GLYPHSET_CONTROL);
    packet.checkStatus(packet.setBool(PROP_SMALL_GLYPHSET, small), PROP_SMALL_GLYPHSET);
    const double beam_scale = small ? kSmallScale : 1.0;
    // Space after a note value, whole to 32nd, in staff spaces: about 1.4 times
    // more per doubling of the value.
    packet.checkStatus(packet.setFloatVector(PROP_SPACING_TABLE, {6.5f, 5.0f, 3.5f, 2.6f, 2.1f, 1.8f}),
                       PROP_SPACING_TABLE);
    // Staff spaces: the first note after a barline or the system header, the
    // room before a measure's closing barline, and the filler of a measure
    // that holds nothing.
    setFloat(packet, PROP_MEAS_START_SPACE, kMeasureStartSpace);
    setFloat(packet, PROP_MEAS_END_SPACE, kMeasureEndSpace);
    setFloat(packet, PROP_EMPTY_MEASURE_WIDTH, kEmptyMeasureWidth);
    const double staff = defaultOf(meta, "staffLineThickness", 0.13) * weight;
    setFloat(packet, PROP_STAFFLINE_THICKNESS, staff * kSpace);
    setFloat(packet, PROP_TABLINE_THICKNESS, staff * kSpace);
    setFloat(packet, PROP_BARLINE_THICKNESS, defaultOf(meta, "thinBarlineThickness", 0.16) * weight * kSpace);
    setFloat(packet, PROP_THICKLINE_THICKNESS, defaultOf(meta, "thickBarlineThickness", 0.5) * kSpace);
    setFloat(packet, PROP_THICKLINE_GAP, defaultOf(meta, "barlineSeparation", 0.4) * kSpace);
    // The barline puts a repeat dot's centre one gap from the thin line's
    // edge: the gap holds the dot's radius besides the white between them.
    setFloat(packet, PROP_REPEAT_DOT_GAP,
             (defaultOf(meta, "repeatBarlineDotSeparation", 0.16) + kRepeatDotThickness / 2) * kSpace);
    setFloat(packet, PROP_REPEAT_DOT_THICKNESS, kRepeatDotThickness * kSpace);
    setFloat(packet, PROP_ENDING_THICKNESS, defaultOf(meta, "repeatEndingLineThickness", 0.16) * weight * kSpace);
    setFloat(packet, PROP_STEM_THICKNESS, defaultOf(meta, "stemThickness", 0.12) * weight * kSpace);
    setFloat(packet, PROP_LEDGER_LINE_LEFT, defaultOf(meta, "legerLineExtension", 0.4) * kSpace);
    setFloat(packet, PROP_LEDGER_LINE_RIGHT, defaultOf(meta, "legerLineExtension", 0.4) * kSpace);
    setFloat(packet, PROP_BEAM_THICKNESS, defaultOf(meta, "beamThickness", 0.5) * kSpace * beam_scale);
    setFloat(packet, PROP_BEAM_SPACING,
             (defaultOf(meta, "beamThickness", 0.5) + defaultOf(meta, "beamSpacing", 0.25)) * kSpace * beam_scale);
    // Each flag beyond the second stands one beam step from the next and
    // lengthens the stem as much.
    setFloat(packet, PROP_FLAG_EXTENSION,
             (defaultOf(meta, "beamThickness", 0.5) + defaultOf(meta, "beamSpacing", 0.25)) * kSpace * beam_scale);
    // Dots are drawn as round strokes of this diameter: the font's dot, which
    // is larger than its staccato dot.
    const double dot = glyphWidth(meta, kAugmentationDot, kAugmentationDotWidth);
    setFloat(packet, PROP_DOT_DIAMETER, dot * kSpace * beam_scale);
    setFloat(packet, PROP_DOT_X_FROM_DOT, (dot + kDotGap) * kSpace * beam_scale);
    // Tuplet brackets and hairpin openings are read in staff spaces.
    setFloat(packet, PROP_TUPLET_THICKNESS, defaultOf(meta, "tupletBracketThickness", 0.16) * weight);
    setFloat(packet, PROP_HAIRPIN_THICKNESS, defaultOf(meta, "hairpinThickness", 0.16) * weight * kSpace);
    setFloat(packet, PROP_HAIRPIN_MAX_HEIGHT, 1.0);
    setFloat(packet, PROP_HAIRPIN_MIN_HEIGHT, 0.6);
    setFloat(packet, PROP_TEXT_BORDER_THICKNESS, defaultOf(meta, "textEnclosureThickness", 0.16) * kSpace);
    return packet;
}

struct Text_style {
    std::uint16_t style_id;
    float size;
    bool bold, italic;
};

constexpr Text_style kTextStyles[] = {
    {2, 24, true, false},   {3, 16, false, false},  {4, 10, false, true},   {5, 10, false, false},
    {6, 12, false, false},  {7, 8, false, false},   {8, 8, false, false},   {9, 10, false, false},
    {10, 8, false, true},   {11, 10, false, false}, {12, 10, false, false}, {13, 10, false, false},
    {14, 11, true, false},  {15, 10, false, true},  {16, 10, false, true},  {17, 10, false, false},
    {18, 9, false, true},   {19, 9, false, false},  {20, 8, false, false},  {21, 12, false, false},
    {22, 10, false, false}, {23, 12, true, false},  {24, 10, false, true},  {25, 10, true, true},
    {26, 8, false, false},  {27, 8, false, false},  {28, 9, false, true},   {29, 8, false, false},
    {30, 8, false, false},  {31, 8, false, false},  {32, 8, false, true},   {33, 8, false, false},
    {34, 8, false, false},  {35, 8, false, false},  {36, 8, false, false},
};

bool buildSet(const Metadata& meta, const gfx::Typeface& font, const char16_t* text_family, double weight,
              Core_packet_list& list, std::string& error)
{
    list.pushBack(controlPacket(meta, weight, false));
    for (const Glyph_source& source : glyphSources()) {
        Core_packet packet;
        if (!glyphPacket(meta, font, source, false, packet, error))
            return false;
        list.pushBack(packet);
    }
    // The small set: the music glyphs only; the others come from the full set.
    list.pushBack(controlPacket(meta, weight, true));
    for (Glyph_source source : glyphSources()) {
        if (source.glyphs.empty())
            continue;
        source.scale *= kSmallScale;
        Core_packet packet;
        if (!glyphPacket(meta, font, source, true, packet, error))
            return false;
        list.pushBack(packet);
    }
    for (const Text_style& style : kTextStyles) {
        Core_packet packet(PACKET_TEXT_STYLE);
        packet.checkStatus(packet.setEnumCode(PROP_STYLE_ID, style.style_id), PROP_STYLE_ID);
        setFont(packet, text_family, style.size, style.bold, style.italic);
        list.pushBack(packet);
    }
    return true;
}

}  // namespace

bool buildGlyphsetFiles(const std::filesystem::path& metadata_json, const std::filesystem::path& font_file,
                        const std::filesystem::path& out_folder, std::string& error)
{
    Metadata meta;
    {
        std::FILE* file = std::fopen(metadata_json.c_str(), "rb");
        if (!file) {
            error = "cannot open " + metadata_json.string();
            return false;
        }
        Core::Portable::FileStream stream(file);
        Metadata_reader reader(meta);
        Core::Text::Json::Reader json(stream, reader, reader);
        if (!json.parse()) {
            error = reader.error.empty() ? "metadata: not a JSON document" : reader.error;
            return false;
        }
    }
    gfx::TypefacePtr font = gfx::typefaceFromFile(font_file);
    if (!font) {
        error = "cannot read the font " + font_file.string();
        return false;
    }
    struct Output {
        const char* file;
        const char16_t* text_family;
        double weight;
    };
    const Output outputs[] = {{"QelDidod.tpk", u"Liberation Serif", 1.0}, {"QelJazz.tpk", u"Liberation Sans", 1.4}};
    for (const Output& output : outputs) {
        Core_packet_list list;
        if (!buildSet(meta, *font, output.text_family, output.weight, list, error))
            return false;
        Core_storage storage;
        const std::filesystem::path path = out_folder / output.file;
        if (!storage.writePacketFile(utf8StringToWide(path.string()), kStorageFormatXml, list)) {
            error = "cannot write " + path.string() + ": " + toUtf8(storage.errorText());
            return false;
        }
    }
    return true;
}
