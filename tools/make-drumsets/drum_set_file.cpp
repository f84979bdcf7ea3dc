/*
 * Builds the drum map as XML and writes it to disk. The text builder walks the kit's component
 * table and asks notationOf for the place and head of each key, which in turn consults the
 * notation table before falling back to the key's own pitch. The writer makes the folder, builds
 * the complete text in memory and only then replaces the file.
 */
#include "tools/make-drumsets/drum_set_file.h"

#include "platform/safe_file.h"
#include "score/values/key_spelling.h"
#include "score/values/score_pitch.h"
#include "text/text_convert.h"
#include "tools/make-drumsets/drum_notation.h"
#include "tools/make-sounds/kit_components.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr std::uint32_t kStandardId = 99;

constexpr char kAuxiliarySymbol[] = "triangle";

// Spelled as in C major. It serves both the sample pitch and the notated pitch of a key without a
// table row, so for such a key the two elements carry the same name.
Score_pitch keyPitch(std::uint8_t key)
{
    Score_pitch pitch;
    pitch.spellInKey(key, kNoteNameC, kModeMajor, false);
    return pitch;
}

Score_pitch namedPitch(const char* name)
{
    Score_pitch pitch;
    pitch.parseName(utf8StringToWide(name));
    return pitch;
}

struct Notation {
    Score_pitch pitch;
    const char* symbol = nullptr;
};

// A kit piece of the notation table where it says; any other key at its own
// pitch, with a triangle head where a kit piece takes that pitch's plain
// head, so that every sound keeps a key of its own.
Notation notationOf(std::uint8_t key)
{
    if (const Drum_notation* row = drumNotationForKey(key))
        return {namedPitch(row->m_pitch), row->m_symbol};
    Notation notation{keyPitch(key), nullptr};
    // Only rows with a plain head can clash, since the others already differ by their symbol. With
    // key 60 named C4, key 65 spells F4, where row 36 has a plain head, so key 65 gets the
    // triangle.
    for (std::size_t i = 0; i < kDrumNotationCount; ++i)
        if (kDrumNotations[i].m_symbol == nullptr && namedPitch(kDrumNotations[i].m_pitch) == notation.pitch)
            notation.symbol = kAuxiliarySymbol;
    return notation;
}

// Works one character at a time, so the ampersand of an entity it has just added is not escaped
// again. Apostrophes may stay because the attribute is delimited by double quotes.
std::string escaped(const char* text)
{
    std::string out;
    for (const char* c = text; *c != 0; ++c) {
        switch (*c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += *c;
        }
    }
    return out;
}

}  // namespace

std::string standardDrumSetText()
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<drum-map id=\"" + std::to_string(kStandardId) + "\">\n";
    for (std::size_t i = 0; i < kKitComponentCount; ++i) {
        const Kit_component& row = kKitComponents[i];
        const Notation notation = notationOf(row.m_key);
        out += "  <sound name=\"" + escaped(row.m_name) + "\">\n";
        out += "    <notated-pitch>" + toUtf8(notation.pitch.toString()) + "</notated-pitch>\n";
        // A plain head is expressed by leaving the element out.
        if (notation.symbol != nullptr)
            out += "    <notated-symbol>" + std::string(notation.symbol) + "</notated-symbol>\n";
        out += "    <sample-component>" + std::to_string(row.m_component) + "</sample-component>\n";
        // The sample is addressed by the kit key, not by the notated position: key 36 is drawn at
        // F4 but still plays the pitch of key 36.
        out += "    <sample-pitch>" + toUtf8(keyPitch(row.m_key).toString()) + "</sample-pitch>\n";
        out += "  </sound>\n";
    }
    out += "</drum-map>\n";
    return out;
}

bool writeStandardDrumSet(const ustring& folder, ustring& error)
{
    const std::filesystem::path dir = std::filesystem::path(toUtf8(folder)) / "Drumsets";
    std::error_code made;
    // A folder that already exists is no error here, so the tool can be run again over its own
    // output.
    std::filesystem::create_directories(dir, made);
    if (made) {
        error = utf8StringToWide("cannot create " + dir.string());
        return false;
    }
    const std::string text = standardDrumSetText();
    int code = 0;
    if (!platform::replaceFileContents(dir / kStandardDrumSetFile, text.data(), text.size(), &code)) {
        error = utf8StringToWide("cannot write " + (dir / kStandardDrumSetFile).string() + " (error " +
                                 std::to_string(code) + ")");
        return false;
    }
    return true;
}
