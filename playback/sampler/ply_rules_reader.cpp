// The playback rules grammar: rule sets, envelopes, dynamic maps, settings,
// rules and their tests. The modification elements are in
// ply_rules_mods.cpp.
#include "playback/sampler/ply_rules_reader.h"

#include "playback/destination/ply_rule_names.h"
#include "playback/sampler/ply_rules_values.h"
#include "score_tools/score_tables.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <system_error>

using namespace rules_values;

namespace {

// The array parameter makes the compiler reject a code that isn't exactly four characters plus the
// terminator. The cast gives the signed type that the setting and kind columns of the tables hold.
constexpr std::int32_t rulesReaderCode(const char (&text)[5])
{
    return static_cast<std::int32_t>(plyCode(text));
}

// The match is exact and case-sensitive. A new group element has to be added both here and in
// groupId, because a name groupId doesn't know yields 0 and readGroup then fails.
bool isGroupName(const ustring& name)
{
    return name == u"instrument" || name == u"midi-out" || name == u"plugin" || name == u"group" || name == u"rules" ||
           name == u"section";
}

// The rule set a group element names; 0 is invalid.
std::uint32_t groupId(const ustring& name, const ustring& id, std::uint32_t default_id)
{
    std::uint32_t value = 0;
    if (name == u"instrument") {
        // The result isn't checked here: when the text has no number, value keeps its 0, which
        // already means invalid.
        readInteger(id, value);
    } else if (name == u"midi-out") {
        // One letter in either case maps to 1 to 4, so "a" gives 1 and "C" gives 3. A longer text
        // or another letter leaves 0.
        if (id.size() == 1) {
            const char16_t c = id[0];
            if (c >= u'a' && c <= u'd')
                value = static_cast<std::uint32_t>(c - u'a') + 1;
            else if (c >= u'A' && c <= u'D')
                value = static_cast<std::uint32_t>(c - u'A') + 1;
        }
    } else if (name == u"plugin") {
        // The length is tested before the digits, so "1234" is taken as a four-character code and
        // not as the number 1234, while "123" is read as the number 123.
        if (id.size() == 4)
            value = fourCharCodeFromText(id);
        else
            readInteger(id, value);
    } else if (name == u"group") {
        if (id.size() == 4)
            value = fourCharCodeFromText(id);
    } else if (name == u"rules") {
        // The id attribute plays no part for this element. With a default of 0 the element is
        // invalid, which is what happens when readRulesFile reads it.
        value = default_id;
    }
    return value;
}

// Ties a child element of "setup" to the code its value is stored under. The message is reported
// without arguments, so it must not contain a format specifier.
struct Setting_row {
    const char16_t* element;
    std::int32_t setting;
    const char16_t* message;
};

// The rows don't say how a value is read. readSetup picks that from the setting code, and a row it
// has no special case for is read as a MIDI byte.
constexpr Setting_row kSettings[] = {
    {u"velocity-map", rulesReaderCode("vmap"), u"Rules: invalid velocity-map value"},
    {u"hairpin-map", rulesReaderCode("hmap"), u"Rules: invalid hairpin-map value"},
    {u"hairpin-cc", rulesReaderCode("hctl"), u"Rules: invalid hairpin-cc value"},
    {u"hairpin-anchor", rulesReaderCode("hach"), u"Rules: invalid hairpin-anchor value"},
    {u"mixer-cc", rulesReaderCode("mxcc"), u"Rules: invalid mixer-cc value"},
    {u"send-keyswitch-off", rulesReaderCode("koff"), u"Rules: invalid send-keyswitch-off value"},
};

// How a test attribute's operand is read.
enum class Operand {
    nonzero_code,
    condition,
    technique,
    always_one,
    true_false,
    integer,
    articulation,
    dynamic,
    single,
    pitch,
    note_symbol,
    midi_channel,
    instrument_id,
};

// Ties an attribute of an "if" element to the kind of test it makes and to the way readOperand
// reads its text. The message is a format whose one "%s" takes the rule's label. It may be empty
// for always_one, which can't fail.
struct Test_row {
    const char16_t* attribute;
    std::int32_t kind;
    Operand operand;
    const char16_t* message;
};

// Examined in this order; the last one given sets the kind.
constexpr Test_row kTests[] = {
    {u"flag", rulesReaderCode("flgT"), Operand::nonzero_code, u"Rules: invalid flag name in '%s'"},
    {u"not-flag", rulesReaderCode("flgF"), Operand::nonzero_code, u"Rules: invalid flag name in '%s'"},
    {u"condition", rulesReaderCode("conT"), Operand::condition, u"Rules: invalid condition name in '%s'"},
    {u"not-condition", rulesReaderCode("conF"), Operand::condition, u"Rules: invalid condition name in '%s'"},
    {u"technique", rulesReaderCode("tecT"), Operand::technique, u"Rules: invalid technique name in '%s'"},
    {u"not-technique", rulesReaderCode("tecF"), Operand::technique, u"Rules: invalid technique name in '%s'"},
    {u"technique-empty", rulesReaderCode("norm"), Operand::always_one, u""},
    {u"no-techniques", rulesReaderCode("norm"), Operand::true_false, u"Rules: invalid no-techniques in '%s'"},
    {u"user-technique", rulesReaderCode("user"), Operand::integer, u"Rules: invalid user-technique number in '%s'"},
    {u"articulation", rulesReaderCode("artc"), Operand::articulation, u"Rules: invalid articulation name in '%s'"},
    {u"no-articulation", rulesReaderCode("nart"), Operand::true_false, u"Rules: invalid no-articulation in '%s'"},
    {u"dynamic-ge", rulesReaderCode("dyGE"), Operand::dynamic, u"Rules: invalid dynamic in '%s'"},
    {u"dynamic-le", rulesReaderCode("dyLE"), Operand::dynamic, u"Rules: invalid dynamic in '%s'"},
    {u"duration-gt", rulesReaderCode("duGT"), Operand::single, u"Rules: invalid duration in '%s'"},
    {u"duration-lt", rulesReaderCode("duLT"), Operand::single, u"Rules: invalid duration in '%s'"},
    {u"duration-ge", rulesReaderCode("duGE"), Operand::single, u"Rules: invalid duration in '%s'"},
    {u"duration-le", rulesReaderCode("duLE"), Operand::single, u"Rules: invalid duration in '%s'"},
    {u"pitch", rulesReaderCode("pith"), Operand::pitch, u"Rules: invalid pitch in '%s'"},
    {u"component", rulesReaderCode("comp"), Operand::integer, u"Rules: invalid component in '%s'"},
    {u"string", rulesReaderCode("strn"), Operand::integer, u"Rules: invalid string number in '%s'"},
    {u"note-symbol", rulesReaderCode("symb"), Operand::note_symbol, u"Rules: invalid note-symbol in '%s'"},
    {u"ghost", rulesReaderCode("ghos"), Operand::true_false, u"Rules: invalid ghost in '%s'"},
    {u"midi-channel", rulesReaderCode("chan"), Operand::midi_channel, u"Rules: invalid midi channel in '%s'"},
    {u"instrument-id", rulesReaderCode("inid"), Operand::instrument_id, u"Rules: invalid instrument ID in '%s'"},
};

// Reduces the different operand types to the 32 bits a test stores. Unlike the rules_values
// functions, it may overwrite out and still answer false, for instance with 0 for an unknown
// technique, so a caller must drop the value on failure.
bool readOperand(Operand kind, const ustring& text, std::uint32_t& out)
{
    switch (kind) {
    case Operand::nonzero_code:
        out = fourCharCodeFromText(text);
        return out != 0;
    case Operand::condition: {
        const std::int32_t condition = flowConditionFromName(text);
        out = static_cast<std::uint32_t>(condition);
        return condition != 0;
    }
    case Operand::technique:
        out = techniqueFromName(text);
        return out != 0;
    // The text isn't examined. readTest calls this only for a nonempty attribute, so its presence
    // alone makes the operand 1.
    case Operand::always_one:
        out = 1;
        return true;
    case Operand::true_false:
        return readTrueFalse(text, out);
    case Operand::integer:
        return readInteger(text, out);
    case Operand::articulation: {
        const std::int32_t articulation = articulationFromName(text);
        out = static_cast<std::uint32_t>(articulation);
        return articulation != kArticulationNone;
    }
    case Operand::dynamic: {
        const std::int32_t level = dynamicFromText(text);
        out = static_cast<std::uint32_t>(level);
        return level != kDynamicNone;
    }
    case Operand::single: {
        float value = 0.0f;
        if (!readSingle(text, value))
            return false;
        // The float's bit pattern is stored, not its rounded value: 1.0 becomes 0x3F800000.
        // Whoever evaluates a duration test has to turn the bits back into a float. memcpy does
        // this without breaking the aliasing rules.
        std::memcpy(&out, &value, sizeof out);
        return true;
    }
    case Operand::pitch:
        return readPitch(text, out);
    case Operand::note_symbol: {
        const std::int32_t symbol = noteSymbolFromText(text);
        out = static_cast<std::uint32_t>(symbol);
        return symbol != 0;
    }
    case Operand::midi_channel:
        // The channel stays in the 1 to 16 form of the document; nothing is subtracted here.
        return readInteger(text, out) && out >= 1 && out <= 16;
    case Operand::instrument_id:
        return readInteger(text, out) && out >= 1 && out <= 100000;
    }
    return false;
}

}  // namespace

// The arguments go through C varargs, so strings must be passed as c_str() pointers and must match
// the specifiers in the format.
void Ply_rules_reader::report(const char16_t* format, ...)
{
    std::va_list args;
    va_start(args, format);
    ustring text = vformatWideString(format, args);
    va_end(args);
    // The finished text is passed as an argument and not as the format, because it can contain
    // names from the document with percent signs in them. Logging comes before the move on the
    // next line, which gives the text away.
    logMessage(kLogErrors, u"%s", text.c_str());
    m_store.m_read_errors.push_back(std::move(text));
}

bool Ply_rules_reader::readRuleSet(std::int32_t elem)
{
    for (std::int32_t child = firstChild(elem); child != 0; child = nextSibling(child)) {
        const ustring name = m_markup.tagNameAt(child);
        if (isGroupName(name)) {
            if (!readGroup(child, name))
                return false;
            // A "rules" element ends the document's rules.
            if (name == u"rules")
                return true;
        } else if (name == u"envelope") {
            // An envelope can't fail the read: its bad segments are reported and skipped, and the
            // loop goes on with the next child.
            readEnvelope(child);
        } else {
            report(u"Rules: unrecognized tag '%s'", name.c_str());
            return false;
        }
    }
    return true;
}

// Works out the rule set's ID first, then lets each child write straight into the node for that
// ID. A bad dynamic-map, a bad rule or an unknown tag stops the whole read, whereas a bad value
// inside "setup" is only reported.
bool Ply_rules_reader::readGroup(std::int32_t elem, const ustring& name)
{
    const std::uint32_t id = groupId(name, attrib(elem, u"id"), m_default_id);
    if (id == 0) {
        report(u"Rules: no valid ID for rules group");
        return false;
    }
    Ply_rule_node& node = m_store.findOrAddRuleSet(id, u"node");
    for (std::int32_t child = firstChild(elem); child != 0; child = nextSibling(child)) {
        const ustring child_name = m_markup.tagNameAt(child);
        if (child_name == u"dynamic-map") {
            if (!readDynamicMap(child, node))
                return false;
        } else if (child_name == u"rule") {
            if (!readRule(child, node))
                return false;
        } else if (child_name == u"setup") {
            readSetup(child, node);
        } else {
            report(u"Rules: unrecognized tag '%s'", child_name.c_str());
            return false;
        }
    }
    return true;
}

void Ply_rules_reader::readEnvelope(std::int32_t elem)
{
    const ustring id_text = attrib(elem, u"id");
    Ply_envelope_source envelope;
    envelope.m_envelope_id = fourCharCodeFromText(id_text);
    for (std::int32_t child = firstChild(elem); child != 0; child = nextSibling(child)) {
        if (m_markup.tagNameAt(child) != u"segment")
            continue;
        float time = 0.0f;
        float multiplier = 0.0f;
        float power = 1.0f;
        // Holds the first attribute that couldn't be read, so a segment gives at most one message.
        // All three attributes are required; the starting values, including the power of 1, never
        // stand in for a missing one.
        const char16_t* missing = nullptr;
        if (!readSingle(attrib(child, u"time"), time))
            missing = u"time";
        else if (!readSingle(attrib(child, u"multiplier"), multiplier))
            missing = u"multiplier";
        else if (!readSingle(attrib(child, u"power"), power))
            missing = u"power";
        if (missing != nullptr) {
            report(u"Rules: envelope '%s' does not specify '%s'", id_text.c_str(), missing);
            continue;
        }
        // The three lists are filled together, so the same index in each belongs to the same
        // segment. A skipped segment adds to none of them.
        envelope.m_times.push_back(time);
        envelope.m_amplitudes.push_back(multiplier);
        envelope.m_powers.push_back(power);
    }
    // An envelope must end after its start; NaN counts as not 0.
    if (envelope.m_times.empty() || envelope.m_times.back() == 0.0f)
        return;
    // An envelope whose times are 0 and 0.5 arrives here. One with a single segment at time 0 has
    // been dropped above without a message.
    m_store.addRuleEnvelope(envelope);
}

// A missing map ID fails the whole read, but a bad entry is reported and skipped, so the map can
// end up with fewer levels than the document lists.
bool Ply_rules_reader::readDynamicMap(std::int32_t elem, Ply_rule_node& node)
{
    const std::uint32_t id = fourCharCodeFromText(attrib(elem, u"id"));
    if (id == 0) {
        report(u"Rules: no dynamic ID specified");
        return false;
    }
    for (std::int32_t child = firstChild(elem); child != 0; child = nextSibling(child)) {
        if (m_markup.tagNameAt(child) != u"dynamic")
            continue;
        const ustring level_name = attrib(child, u"dynamic");
        const std::int32_t level = dynamicFromText(level_name);
        if (level == kDynamicNone) {
            report(u"Rules: could not read dynamic '%s'", level_name.c_str());
            continue;
        }
        double value = 0.0;
        if (!readNumber(attrib(child, u"value"), value)) {
            report(u"Rules: no dynamic value specified");
            continue;
        }
        // The map is looked up only once an entry has proved valid, so an element with no valid
        // entries doesn't touch the node's maps. A level given twice keeps the later value.
        Ply_dynamic_map& map = node.m_dynamic_maps[id];
        // The level is used as an index, so dynamicFromText must yield either kDynamicNone, which
        // is ruled out above, or a position within m_values.
        map.m_values[static_cast<std::size_t>(level)] = value;
        // The two comparisons are independent and not an else pair, since one level may have to
        // move both ends of the range, as the first one entered can.
        if (level < map.m_min_dynamic)
            map.m_min_dynamic = level;
        if (level > map.m_max_dynamic)
            map.m_max_dynamic = level;
    }
    return true;
}

// Stores the settings one by one. An element that matches no row is passed over silently, and an
// invalid value is reported while the settings around it are still stored.
void Ply_rules_reader::readSetup(std::int32_t elem, Ply_rule_node& node)
{
    for (std::int32_t child = firstChild(elem); child != 0; child = nextSibling(child)) {
        const ustring name = m_markup.tagNameAt(child);
        for (const Setting_row& row : kSettings) {
            if (name != row.element)
                continue;
            std::uint32_t value = 0;
            bool valid = false;
            // The two map settings refer to a map by its four-character code in "id", whereas the
            // other settings carry their value in "value". A code of 0 counts as no map.
            if (row.setting == rulesReaderCode("vmap") || row.setting == rulesReaderCode("hmap")) {
                value = fourCharCodeFromText(attrib(child, u"id"));
                valid = value != 0;
            } else if (row.setting == rulesReaderCode("koff")) {
                valid = readTrueFalse(attrib(child, u"value"), value);
            } else {
                valid = readMidiByte(attrib(child, u"value"), value);
            }
            if (valid)
                node.setRuleSetting(row.setting, static_cast<std::int32_t>(value));
            else
                report(row.message);
            break;
        }
    }
}

// Collects tests and modifications in a local rule and hands it to the node only at the end, so a
// rule with a faulty child is never added in part.
bool Ply_rules_reader::readRule(std::int32_t elem, Ply_rule_node& node)
{
    Ply_rule_item rule;
    const ustring remark = attrib(elem, u"remark");
    rule.m_rule_remark = remark.empty() ? attrib(elem, u"name") : remark;
    // Only the exact text "false" disables a rule. A missing attribute or any other text, "False"
    // included, leaves it enabled.
    rule.m_is_enabled = attrib(elem, u"enabled") != u"false";
    for (std::int32_t child = firstChild(elem); child != 0; child = nextSibling(child)) {
        const ustring name = m_markup.tagNameAt(child);
        bool read = true;
        if (name == u"if") {
            // Each "if" element adds one test. The label is passed along so that a message can say
            // which rule it is about, which is why it is set before the children are read.
            read = readTest(child, rule.m_rule_remark, rule);
        } else if (name != u"note-order") {
            // A "note-order" element is skipped without a message. Every other name is left to
            // readModification, which answers false for one it doesn't know, and so a misspelled
            // tag fails the rule.
            read = readModification(child, name, rule);
        }
        if (!read) {
            report(u"Rules: failed to read rule '%s'", rule.m_rule_remark.c_str());
            return false;
        }
    }
    node.addRule(rule);
    return true;
}

// Makes a single test from one element. Given flag="abcd" and pitch="c4", both are read in table
// order and the pitch test replaces the flag test. Each attribute present must still be valid,
// even one that a later row replaces.
bool Ply_rules_reader::readTest(std::int32_t elem, const ustring& label, Ply_rule_item& rule)
{
    Ply_rule_test test;
    for (const Test_row& row : kTests) {
        const ustring text = attrib(elem, row.attribute);
        if (text.empty())
            continue;
        test.m_type = row.kind;
        if (!readOperand(row.operand, text, test.uint_value)) {
            report(row.message, label.c_str());
            return false;
        }
    }
    // The kind is still unset only when none of the table's attributes was present with a nonempty
    // text.
    if (test.m_type == kRuleTestNone) {
        report(u"Rules: invalid conditional in '%s'", label.c_str());
        return false;
    }
    rule.m_tests.push_back(test);
    return true;
}

// ---- the two entry points

namespace {

// The first top-level "rule-set" element, 0 when there is none.
std::int32_t findRuleSetElement(Util_markup& markup)
{
    // currentElem is meaningful only after findElem has succeeded, so the order matters. The
    // search moves the position inside the markup, hence the non-const reference.
    return markup.findElem(u"rule-set") ? markup.currentElem() : 0;
}

}  // namespace

// Failures found here are only logged. Those the reader finds through report are also kept in
// m_read_errors.
bool Ply_rule_tree::readRulesFile(const ustring& path)
{
    Util_markup markup;
    ustring error;
    std::error_code size_error;
    // The overload with an error_code doesn't throw for a file it can't measure. In that case the
    // load is still tried, and its own error text is the one logged.
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(toUtf8(path)), size_error);
    bool loaded = false;
    if (!size_error && size > kMaxRulesFileBytes)
        error = u"The file is too large.";
    else
        loaded = loadMarkupFile(path, markup, error);
    if (!loaded) {
        logMessage(kLogErrors, u"Rules: could not parse file '%s' (%s)", path.c_str(), error.c_str());
        return false;
    }
    const std::int32_t rule_set = findRuleSetElement(markup);
    if (rule_set == 0) {
        logMessage(kLogErrors, u"Rules: could not find rule-set element in '%s'", path.c_str());
        return false;
    }
    // The default ID of 0 means that a file has to name its groups, since a "rules" element takes
    // its ID from this argument.
    if (!Ply_rules_reader(*this, markup, 0).readRuleSet(rule_set)) {
        logMessage(kLogErrors, u"Rules: could not interpret rules in '%s'", path.c_str());
        return false;
    }
    return true;
}

// Reads rules from text in memory, with default_id as the ID for a "rules" element. Every failure
// is put in m_read_errors as well as logged, so a caller can show the reasons without the log.
bool Ply_rule_tree::parseRulesXml(const std::string& text, std::uint32_t default_id)
{
    Util_markup markup;
    ustring error;
    if (!decodeMarkupBytes(text.data(), text.size(), markup, error)) {
        logMessage(kLogErrors, u"Error while parsing rules: %s", error.c_str());
        m_read_errors.push_back(u"Error while parsing rules: " + error);
        return false;
    }
    const std::int32_t rule_set = findRuleSetElement(markup);
    if (rule_set == 0) {
        logMessage(kLogErrors, u"Rules: could not find rule-set element.");
        m_read_errors.push_back(u"Rules: could not find rule-set element.");
        return false;
    }
    if (!Ply_rules_reader(*this, markup, default_id).readRuleSet(rule_set)) {
        logMessage(kLogErrors, u"Rules: could not interpret rules.");
        // This general message comes after the specific ones the reader has already added through
        // report.
        m_read_errors.push_back(u"Rules: could not interpret rules.");
        return false;
    }
    return true;
}
