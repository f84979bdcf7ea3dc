// The modification elements of a rule: each appends its records or logs
// its message and fails.
#include "playback/destination/ply_rule_names.h"
#include "playback/sampler/ply_rules_reader.h"
#include "playback/sampler/ply_rules_values.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <cctype>

using namespace rules_values;

namespace {

// plyCode gives an unsigned value while m_type is signed. ASCII letters leave the top bit clear,
// so the codes stay positive: "hair" becomes 0x68616972.
constexpr std::int32_t rulesModsCode(const char (&text)[5])
{
    return static_cast<std::int32_t>(plyCode(text));
}

// Codes, pitches and packed messages share the double fields with real amounts. A double holds any
// 32-bit integer exactly, so nothing is lost.
Ply_rule_mod mod(std::int32_t kind, double value1, double value2 = 0.0)
{
    Ply_rule_mod m;
    m.m_type = kind;
    m.m_value1 = value1;
    m.m_value2 = value2;
    return m;
}

// Folds only ASCII A to Z, and only in text; word must already be lower case. "TRUE" matches
// "true", while other letters have to match exactly.
bool equalsFolded(const ustring& text, std::u16string_view word)
{
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const char16_t lower = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
        if (lower != word[i])
            return false;
    }
    return true;
}

// The kind a "type" of key-switch and cc elements names; 0 for another text.
std::int32_t messageKind(const ustring& type)
{
    if (type == u"note-on-prefix")
        return rulesModsCode("onpx");
    if (type == u"note-on-suffix")
        return rulesModsCode("onsx");
    if (type == u"note-off-prefix")
        return rulesModsCode("ofpx");
    if (type == u"note-off-suffix")
        return rulesModsCode("ofsx");
    return 0;
}

// The elements of one code attribute that must not be 0, or one number.
struct Simple_row {
    const char16_t* element;
    const char16_t* attribute;
    // The m_type of the record appended when the element is accepted.
    std::int32_t kind;
    // Chooses how the attribute text is converted, and with it what counts as invalid: a code or
    // technique of 0 is refused, while a number may be 0.
    enum { nonzero_code, technique, number, pitch } operand;
    const char16_t* message;
};

// An element belongs here if it has one attribute and yields one record. Adding a row is enough to
// support another; elements with more attributes or their own ranges are handled in
// readModification.
constexpr Simple_row kSimple[] = {
    {u"set-flag", u"name", rulesModsCode("sflg"), Simple_row::nonzero_code, u"Rules: invalid flag name"},
    {u"unset-flag", u"name", rulesModsCode("uflg"), Simple_row::nonzero_code, u"Rules: invalid flag name"},
    {u"set-technique", u"name", rulesModsCode("stec"), Simple_row::technique, u"Rules: invalid technique name"},
    {u"unset-technique", u"name", rulesModsCode("utec"), Simple_row::technique, u"Rules: invalid technique name"},
    {u"release-sound", u"pitch", rulesModsCode("rpit"), Simple_row::pitch, u"Rules: invalid release-sound rule"},
    {u"volume-change", u"amount", rulesModsCode("volc"), Simple_row::number, u"Rules: invalid volume-change rule"},
    {u"sample-start", u"time", rulesModsCode("sart"), Simple_row::number, u"Rules: invalid sample-start rule"},
    {u"initial-delay", u"time", rulesModsCode("dely"), Simple_row::number, u"Rules: invalid initial-delay rule"},
    {u"fixed-pitch", u"pitch", rulesModsCode("fixp"), Simple_row::pitch, u"Rules: invalid fixed-pitch rule"},
    {u"component", u"id", rulesModsCode("comp"), Simple_row::number, u"Rules: invalid component rule"},
    {u"component-stop", u"id", rulesModsCode("cstp"), Simple_row::number, u"Rules: invalid component-stop rule"},
    {u"velocity-change", u"bump", rulesModsCode("velc"), Simple_row::number, u"Rules: invalid velocity-change rule"},
};

// Converts the attribute text as the row's operand says. False means the text was not usable, and
// the caller then logs the row's message.
bool readSimple(const Simple_row& row, const ustring& text, double& out)
{
    switch (row.operand) {
    case Simple_row::nonzero_code:
        out = fourCharCodeFromText(text);
        return out != 0;
    case Simple_row::technique:
        out = techniqueFromName(text);
        return out != 0;
    case Simple_row::number:
        return readNumber(text, out);
    case Simple_row::pitch: {
        std::uint32_t pitch = 0;
        if (!readPitch(text, pitch))
            return false;
        out = pitch;
        return true;
    }
    }
    // Reached only if operand holds none of the listed values.
    return false;
}

}  // namespace

// Tries the table first, then the elements with rules of their own. Values are checked before the
// records are appended, so a failed element leaves m_mods as it was and the rule can still be used
// or dropped by the caller.
bool Ply_rules_reader::readModification(std::int32_t elem, const ustring& name, Ply_rule_item& rule)
{
    // The message is passed as an argument and not as the format, so a percent sign in it would
    // print as it stands. It returns false so that callers can report and fail in one statement.
    auto fail = [this](const char16_t* message) {
        report(u"%s", message);
        return false;
    };
    auto number = [&](const char16_t* attribute, double& out) { return readNumber(attrib(elem, attribute), out); };

    for (const Simple_row& row : kSimple) {
        if (name != row.element)
            continue;
        double value = 0.0;
        if (!readSimple(row, attrib(elem, row.attribute), value))
            return fail(row.message);
        rule.m_mods.push_back(mod(row.kind, value));
        return true;
    }

    if (name == u"attack-envelope" || name == u"release-envelope") {
        const bool attack = name == u"attack-envelope";
        const std::uint32_t id = fourCharCodeFromText(attrib(elem, u"id"));
        double duration = 0.0;
        // Id and duration are both checked before either record is appended, so an envelope never
        // goes in without its duration. The envelope record comes first.
        if (id == 0 || !number(u"duration", duration))
            return fail(attack ? u"Rules: invalid attack-envelope rule" : u"Rules: invalid release-envelope rule");
        rule.m_mods.push_back(mod(attack ? rulesModsCode("aenv") : rulesModsCode("renv"), id));
        rule.m_mods.push_back(mod(attack ? rulesModsCode("adur") : rulesModsCode("rdur"), duration));
        return true;
    }
    if (name == u"release-sampleset") {
        const ustring id = attrib(elem, u"id");
        // The word "none" is a valid choice stored as 0. Since 0 also marks an unreadable code,
        // the next test has to look at the text again to tell the two apart.
        const std::uint32_t set = id == u"none" ? 0 : fourCharCodeFromText(id);
        if (set == 0 && id != u"none")
            return fail(u"Rules: invalid release-sampleset rule");
        rule.m_mods.push_back(mod(rulesModsCode("rset"), set));
        return true;
    }
    if (name == u"duration-change") {
        double amount = 0.0;
        if (!number(u"amount", amount))
            return fail(u"Rules: invalid duration-change rule");
        double max = 0.0;
        // max is optional. It is set back to 0 in case the failed read changed it, so a missing or
        // unreadable max gives the same record.
        if (!number(u"max", max))
            max = 0.0;
        rule.m_mods.push_back(mod(rulesModsCode("durc"), amount, max));
        return true;
    }
    if (name == u"dynamic-change") {
        std::int32_t bump = 0;
        if (!readBoundedInteger(attrib(elem, u"bump"), -4, 4, bump))
            return fail(u"Rules: invalid dynamic-change rule");
        rule.m_mods.push_back(mod(rulesModsCode("dync"), bump));
        return true;
    }
    if (name == u"end-gap") {
        double duration = 0.0;
        // A readable duration wins, and min and max are then ignored. Without one, both min and
        // max are required and a different kind of record is stored.
        if (number(u"duration", duration)) {
            rule.m_mods.push_back(mod(rulesModsCode("fgap"), duration));
            return true;
        }
        double min = 0.0;
        double max = 0.0;
        if (!number(u"min", min) || !number(u"max", max))
            return fail(u"Rules: invalid end-gap rule");
        rule.m_mods.push_back(mod(rulesModsCode("rgap"), min, max));
        return true;
    }
    // The answer is stored as 2 for yes and 3 for no, so neither can be mistaken for an unset 0.
    // Any other text fails.
    if (name == u"apply-hairpins") {
        const ustring value = attrib(elem, u"hairpins");
        if (equalsFolded(value, u"true") || equalsFolded(value, u"yes") || value == u"1") {
            rule.m_mods.push_back(mod(rulesModsCode("hair"), 2));
            return true;
        }
        if (equalsFolded(value, u"false") || equalsFolded(value, u"no") || value == u"0") {
            rule.m_mods.push_back(mod(rulesModsCode("hair"), 3));
            return true;
        }
        return fail(u"Rules: invalid apply-hairpins rule");
    }
    if (name == u"trill") {
        bool any = false;
        const std::pair<const char16_t*, std::int32_t> parts[] = {
            {u"pitches", rulesModsCode("tril")}, {u"time", rulesModsCode("trtm")}, {u"delay", rulesModsCode("trdl")}};
        // Each attribute is optional and gives its own record, so one trill can append up to
        // three. Unreadable ones are skipped, and the element fails only when none could be read.
        for (const auto& [attribute, kind] : parts) {
            double value = 0.0;
            if (number(attribute, value)) {
                rule.m_mods.push_back(mod(kind, value));
                any = true;
            }
        }
        return any || fail(u"Rules: invalid trill rule");
    }
    if (name == u"transpose") {
        std::int32_t halfsteps = 0;
        if (!readBoundedInteger(attrib(elem, u"halfsteps"), -60, 60, halfsteps))
            return fail(u"Rules: invalid transpose rule");
        rule.m_mods.push_back(mod(rulesModsCode("tran"), halfsteps));
        return true;
    }
    if (name == u"channel-change") {
        double channel = 0.0;
        // Writing the range as a negated test also refuses NaN, for which both comparisons are
        // false. The channel is stored counting from 1, as read.
        if (!number(u"channel", channel) || !(channel >= 1.0 && channel <= 16.0))
            return fail(u"Rules: invalid channel-change value");
        rule.m_mods.push_back(mod(rulesModsCode("chan"), channel));
        return true;
    }
    if (name == u"key-switch" || name == u"cc") {
        const bool key_switch = name == u"key-switch";
        const std::int32_t kind = messageKind(attrib(elem, u"type"));
        if (kind == 0)
            return fail(key_switch ? u"Rules: invalid key-switch rule type" : u"Rules: invalid cc rule type");
        std::uint32_t data1 = 0;
        std::uint32_t data2 = 0;
        if (!readMidiByte(attrib(elem, key_switch ? u"midi-pitch" : u"controller"), data1))
            return fail(key_switch ? u"Rules: invalid key-switch midi-pitch value" : u"Rules: invalid cc controller");
        if (!readMidiByte(attrib(elem, key_switch ? u"velocity" : u"value"), data2))
            return fail(key_switch ? u"Rules: invalid key-switch velocity value" : u"Rules: invalid cc value");
        // These are the MIDI status bytes for note-on and control change, with the channel bits
        // left at 0.
        const std::uint32_t status = key_switch ? 0x90 : 0xB0;
        // Packs three bytes, status lowest. A key switch with pitch 24 and velocity 100 gives 144
        // + 6144 + 6553600 = 6559888, or 0x641890; the reader of the record must unpack it in that
        // order.
        rule.m_mods.push_back(mod(kind, status + data1 * 256 + data2 * 65536));
        return true;
    }
    // An unknown element is an error, not skipped, so a misspelt tag makes the call fail.
    report(u"Rules: unrecognized tag '%s'", name.c_str());
    return false;
}
