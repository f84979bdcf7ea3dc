// The legacy library's symbol table and the tests each symbol stands for.
#include "playback/sampler/ply_legacy_symbols.h"

#include <array>
#include <utility>

namespace {

// Maps a legacy symbol id to its group and name and, separately, to the tests it adds to a rule.
// findLegacySymbol scans this table alone, while appendLegacySymbolTests tries kContextTests,
// kTechniqueSymbols and kSilentSymbols in turn. The tables are linked only through the ids, so a
// row added here gives its symbol no tests: 137 has a name but comes back as Unhandled. No id
// stands in more than one of the three test tables, so the order in which they are tried does not
// change the result.
constexpr std::array<Ply_legacy_symbol, 160> kSymbols = {{
    // Group 0: playing techniques and marks.
    {12, 0, u"Last tied staccato"},
    {102, 0, u"Removed 102"},
    {105, 0, u"Fluttertongue"},
    {115, 0, u"Doit"},
    {116, 0, u"Rip"},
    {117, 0, u"Flip"},
    {118, 0, u"Smear"},
    {119, 0, u"Bend"},
    {132, 0, u"Glide into note"},
    {133, 0, u"Glide out of note"},
    {135, 0, u"tutti"},
    {137, 0, u"Incomplete tie (for pizz)"},
    {200, 0, u"normale"},
    {201, 0, u"arco"},
    {202, 0, u"con sord."},
    {204, 0, u"pizz."},
    {205, 0, u"sul pont."},
    {207, 0, u"sul tasto"},
    {208, 0, u"behind bridge"},
    {215, 0, u"Up-bow"},
    {216, 0, u"Down-bow"},
    {218, 0, u"with hard mallets"},
    {221, 0, u"wire brush"},
    {225, 0, u"sur la table"},
    {228, 0, u"with pick"},
    {256, 0, u"with fingernails"},
    {257, 0, u"with fingertips"},
    {260, 0, u"mute off"},
    {261, 0, u"open"},
    {262, 0, u"tacet"},
    {263, 0, u"solo"},
    {270, 0, u"brushes"},
    {271, 0, u"sticks"},
    {277, 0, u"twirling motion"},
    {279, 0, u"sweep"},
    {280, 0, u"with soft mallets"},
    {285, 0, u"stopped"},
    {287, 0, u"non-vib."},
    {288, 0, u"vib."},
    {289, 0, u"key slaps"},
    {290, 0, u"slap tongue"},
    {291, 0, u"motor on - slow"},
    {292, 0, u"motor on - fast"},
    {293, 0, u"motor off"},
    {294, 0, u"roll all"},
    {295, 0, u"end roll"},
    {296, 0, u"pedal up"},
    {298, 0, u"Pop"},
    {299, 0, u"L.H."},
    {302, 0, u"Diamond notehead"},
    {305, 0, u"1"},
    {306, 0, u"2"},
    {307, 0, u"3"},
    {308, 0, u"4"},
    {309, 0, u"5"},
    {310, 0, u"6"},
    {311, 0, u"stir"},
    {312, 0, u"stop stirring"},
    {313, 0, u"palm mute"},
    {314, 0, u"palm mute stop"},
    {316, 0, u"slap"},
    {317, 0, u"fingered"},
    {320, 0, u"with foot"},
    {321, 0, u"col legno"},
    {322, 0, u"grace note flam"},
    {323, 0, u"grace note 3-stroke ruff"},
    {324, 0, u"grace note 4-stroke ruff"},
    {325, 0, u"m.v. squiggle"},
    {326, 0, u"molto vib."},
    {333, 0, u"with hands"},
    {338, 0, u"with tip"},
    {339, 0, u"with shank"},
    {341, 0, u"sul A"},
    {342, 0, u"sul C"},
    {343, 0, u"sul E"},
    {344, 0, u"sul D"},
    {345, 0, u"sul G"},
    // Group 1: ornaments, accents of dynamics, percussion strokes.
    {101, 1, u"Trem."},
    {120, 1, u"Bartok pizzicato"},
    {121, 1, u"fp"},
    {123, 1, u"sfp"},
    {124, 1, u"fz"},
    {125, 1, u"sfz"},
    {126, 1, u"rf"},
    {127, 1, u"fmp"},
    {128, 1, u"ffp"},
    {129, 1, u"ffmf"},
    {130, 1, u"sfpp"},
    {131, 1, u"sffz"},
    {142, 1, u"Open/Harmonic"},
    {245, 1, u"Whole-step trill"},
    {246, 1, u"Half-step trill"},
    {247, 1, u"Trill start w/natural"},
    {248, 1, u"Trill start w/sharp"},
    {249, 1, u"Trill start w/flat"},
    {255, 1, u"p"},
    {264, 1, u"flam"},
    {265, 1, u"drag"},
    {266, 1, u"ruff"},
    {269, 1, u"open roll"},
    {272, 1, u"rim shot"},
    {273, 1, u"stick shot"},
    {274, 1, u"snares off"},
    {275, 1, u"snares on"},
    {276, 1, u"strike with palm"},
    {278, 1, u"strike with finger"},
    {281, 1, u"sub-tone"},
    {283, 1, u"down"},
    {284, 1, u"Stopped or closed symbol"},
    {286, 1, u"Open symbol"},
    {297, 1, u"Thumb"},
    {300, 1, u"X notehead"},
    {301, 1, u"Triangle notehead"},
    {303, 1, u"Cross-stick"},
    {329, 1, u"up"},
    {330, 1, u"Shake (min3)"},
    {331, 1, u"Shake (Maj3)"},
    {332, 1, u"Shake (P4)"},
    {334, 1, u"Flageolet"},
    // Group 2.
    {9, 2, u"Staccato after sustained note under slur"},
    {11, 2, u"Accented note under slur attack"},
    {223, 2, u"brassy"},
    {224, 2, u"Harmon"},
    {239, 2, u"16th Bar"},
    {240, 2, u"8th bar"},
    {243, 2, u"removed 243"},
    {254, 2, u"l.v."},
    {267, 2, u"choke"},
    {268, 2, u"closed roll"},
    {282, 2, u"with thumb"},
    {304, 2, u"Ghost note"},
    {315, 2, u"Soft attack"},
    {327, 2, u"gliss. up"},
    {328, 2, u"gliss. down"},
    {335, 2, u"up/down"},
    {336, 2, u"down/up"},
    {337, 2, u"dome"},
    {340, 2, u"side stick"},
    // Group 3: articulations.
    {106, 3, u"Accent"},
    {107, 3, u"Staccato"},
    {109, 3, u"Staccattissimo"},
    {110, 3, u"Marcato"},
    {111, 3, u"Marcato-staccato"},
    {112, 3, u"Accent-staccato"},
    {113, 3, u"Accent-staccatissimo"},
    {114, 3, u"Marcato-staccatissimo"},
    {138, 3, u"Accent semistaccato"},
    {139, 3, u"Marcato semistaccato"},
    {139, 3, u"Marcato semistaccato"},
    {140, 3, u"Semi-staccato1"},
    {141, 3, u"Semi-staccato2"},
    // Group 4: note contexts under slurs.
    {5, 4, u"Note after staccato attack"},
    {7, 4, u"Note after note under slur attack"},
    {8, 4, u"Note before note under slur decay"},
    {13, 4, u"Note before same note decay"},
    // Group 5: plain note contexts.
    {0, 5, u"Note after silence attack"},
    {1, 5, u"Note after note attack"},
    {2, 5, u"Note before note decay"},
    {3, 5, u"Note before silence decay"},
    {4, 5, u"Note after same note attack"},
}};

// One test in readable form: kind is a four-character code, which append packs into the integer
// given to the rule, and value is passed on unchanged. A null kind marks an unused slot and must
// not reach codeOf, which reads through the pointer.
struct Symbol_test {
    const char* kind;
    std::uint32_t value;
};

// The one or two tests of a symbol. Only second may be left out, as first is appended without a
// look at its kind.
struct Symbol_tests {
    std::uint32_t symbol;
    Symbol_test first;
    Symbol_test second;  // kind null: none
};

// Each symbol has one row, as the scan stops at the first match; a symbol that needs two tests
// fills both slots. Symbol 7 thus adds conT 1 and then conT 5, while 106 adds artc 6 alone.
constexpr Symbol_tests kContextTests[] = {
    {0, {"conF", 1}, {nullptr, 0}},    {1, {"conT", 1}, {nullptr, 0}},   {2, {"conT", 2}, {nullptr, 0}},
    {3, {"conF", 2}, {nullptr, 0}},    {4, {"conT", 3}, {nullptr, 0}},   {7, {"conT", 1}, {"conT", 5}},
    {8, {"conT", 2}, {"conT", 6}},     {11, {"artc", 6}, {"conT", 5}},   {106, {"artc", 6}, {nullptr, 0}},
    {107, {"artc", 3}, {nullptr, 0}},  {109, {"artc", 4}, {nullptr, 0}}, {110, {"artc", 10}, {nullptr, 0}},
    {111, {"artc", 12}, {nullptr, 0}}, {112, {"artc", 8}, {nullptr, 0}}, {113, {"artc", 9}, {nullptr, 0}},
    {114, {"artc", 13}, {nullptr, 0}}, {138, {"artc", 7}, {nullptr, 0}}, {139, {"artc", 11}, {nullptr, 0}},
    {140, {"artc", 2}, {nullptr, 0}},  {141, {"artc", 5}, {nullptr, 0}},
};

// Symbols whose rules test a technique: the technique's four-character code.
constexpr std::pair<std::uint32_t, const char*> kTechniqueSymbols[] = {
    {101, "trem"}, {105, "flut"}, {120, "snap"}, {142, "harm"}, {202, "mute"}, {204, "pizz"}, {205, "pont"},
    {218, "hmal"}, {223, "brsy"}, {245, "trwh"}, {246, "trhf"}, {254, "ldcy"}, {256, "nail"}, {257, "tips"},
    {264, "flam"}, {265, "drag"}, {266, "ruff"}, {267, "chok"}, {270, "brsh"}, {271, "stck"}, {272, "rims"},
    {273, "stks"}, {274, "snof"}, {276, "skpm"}, {277, "twrl"}, {278, "skfn"}, {279, "swep"}, {280, "smal"},
    {281, "subt"}, {282, "thmb"}, {283, "down"}, {285, "stpd"}, {287, "nvib"}, {288, "vibe"}, {289, "kysl"},
    {290, "tgsl"}, {291, "mslo"}, {292, "mfas"}, {294, "rall"}, {296, "pedu"}, {303, "cros"}, {311, "stir"},
    {321, "legn"}, {325, "mvib"}, {326, "mvib"}, {327, "glup"}, {328, "gldn"}, {330, "min3"}, {331, "maj3"},
    {332, "per4"}, {333, "hand"}, {337, "dome"}, {340, "side"},
};

// Symbols that add no test and are not worth a message; ranges inclusive.
constexpr std::pair<std::uint32_t, std::uint32_t> kSilentSymbols[] = {
    {5, 5},     {9, 9},     {12, 13},   {102, 102}, {115, 119}, {121, 121}, {123, 133}, {135, 135}, {200, 201},
    {207, 208}, {215, 216}, {221, 221}, {224, 225}, {228, 228}, {239, 240}, {243, 243}, {247, 249}, {255, 255},
    {260, 263}, {268, 269}, {275, 275}, {284, 284}, {286, 286}, {293, 293}, {312, 317}, {320, 320}, {334, 334},
};

// Packs four characters into one number, the first in the highest byte, so "trem" gives
// 0x7472656D. The text must have at least four characters, as the codes in the tables above do.
std::uint32_t codeOf(const char* text)
{
    // Going through unsigned char keeps a character above 0x7F from being sign-extended over the
    // higher bytes, and widening before the shift keeps the top byte out of a signed shift.
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

void append(Ply_rule_item& rule, const Symbol_test& test)
{
    // The codes are ASCII, so the top byte stays below 0x80 and the cast to a signed number keeps
    // the value positive.
    rule.addTest(static_cast<std::int32_t>(codeOf(test.kind)), test.value);
}

}  // namespace

std::span<const Ply_legacy_symbol> legacySymbolTable()
{
    // The span points at static storage, so it and the row pointers from findLegacySymbol stay
    // valid for the whole run.
    return kSymbols;
}

// Scans row by row because the table is ordered by group, not by id, which rules out a binary
// search. Id 139 has two rows, and the pointer goes to the first.
const Ply_legacy_symbol* findLegacySymbol(std::uint32_t id)
{
    for (const Ply_legacy_symbol& row : kSymbols) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// Only appends: tests already in the rule stay, and for Silent and Unhandled the rule is left as
// it was, so the result alone tells a symbol without tests from an unlisted one.
Legacy_symbol_tests appendLegacySymbolTests(Ply_rule_item& rule, std::uint32_t symbol)
{
    for (const Symbol_tests& row : kContextTests) {
        if (row.symbol != symbol)
            continue;
        append(rule, row.first);
        if (row.second.kind != nullptr)
            append(rule, row.second);
        return Legacy_symbol_tests::Tests;
    }
    // Every technique becomes a test of the same kind, tecT, with the technique's code as its
    // value: symbol 204 adds tecT with 0x70697A7A, the packed "pizz". Symbols may share a code, as
    // 325 and 326 both give mvib, and the test then no longer tells which of them it came from.
    for (const auto& [id, code] : kTechniqueSymbols) {
        if (id == symbol) {
            rule.addTest(static_cast<std::int32_t>(plyCode("tecT")), codeOf(code));
            return Legacy_symbol_tests::Tests;
        }
    }
    // Both ends count, so 123 to 133 takes in 123 and 133 themselves, and a single id is written
    // as a range with equal ends.
    for (const auto& [first, last] : kSilentSymbols) {
        if (symbol >= first && symbol <= last)
            return Legacy_symbol_tests::Silent;
    }
    // Reached by ids that have a name but no row in the test tables, such as 295, as well as by
    // ids in no table.
    return Legacy_symbol_tests::Unhandled;
}
