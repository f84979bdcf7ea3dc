// Writing the rules editor's controls as rule-set text that the sampler's
// reader reads back. What the editor cannot show (conditions and actions it
// does not offer, elements it does not model) is written as it was read.
#include "playback/destination/ply_rule_names.h"
#include "score_tools/score_expression.h"
#include "score_tools/score_tables.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_rules_editor.h"
#include "ui-guis/panels/ui_rules_parameters.h"
#include "ui-guis/panels/ui_rules_vocabulary.h"
#include "util/util_markup.h"

#include <cmath>
#include <cstdio>
#include <vector>

using namespace rules_vocabulary;

namespace {

using ActionLine = UI_rules_editor::ActionLine;
using ConditionLine = UI_rules_editor::ConditionLine;

// Turns the editor's rows, pulldowns and text boxes into one indented "rule-set" document.
// writeRuleSetXml drives the work: it parses the loaded text again into Kept_elements, then sends
// the kept leading elements, the maps, the setup, the rules and the kept trailing elements through
// a single Rules_writer. Conditions pass isWritable before conditionValue makes their text;
// actions go to writeActionAttributes, or to writeKeptAction when read-only. Attributes land on
// the current element, so each element is added before its attributes, and every into needs a
// matching out.
constexpr const char16_t* kLevelNames[10] = {u"pppp", u"ppp", u"pp", u"p", u"mp", u"mf", u"f", u"ff", u"fff", u"ffff"};

// "%1%" of a decimal value: general format, six significant digits.
ustring decimalText(double value)
{
    // NaN and infinity would print as words rather than numbers, so they become 0.
    if (!std::isfinite(value))
        value = 0;
    // The longest "%g" result, such as "-1.23457e-308", is 13 characters and fits easily. Six
    // digits are kept: 0.5 gives "0.5", 1234567 gives "1.23457e+06".
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return utf8StringToWide(text);
}

ustring integerText(std::int64_t value)
{
    return utf8StringToWide(std::to_string(value));
}

// Halves go towards positive infinity, not away from zero: 2.5 gives 3 and -2.5 gives -2. A value
// that is not finite gives 0, which also keeps it away from the cast.
std::int64_t roundHalfUp(double value)
{
    return std::isfinite(value) ? static_cast<std::int64_t>(std::floor(value + 0.5)) : 0;
}

// Builds the document from front to back around the markup object's current element. add makes a
// new element current, attribute writes to it, and into and out move the level at which the next
// add takes place.
class Rules_writer {
public:
    void add(const char16_t* name) { m_markup.addElem(name); }
    void attribute(const char16_t* name, const ustring& value)
    {
        m_markup.setAttribAt(m_markup.currentElem(), name, value.c_str());
    }
    void into() { m_markup.intoElem(); }
    void out() { m_markup.outOfElem(); }
    const ustring& text() const { return m_markup.docText(); }

    // An element of another document with its attributes and children.
    void copyElement(const Util_markup& from, std::int32_t elem)
    {
        const ustring name = from.tagNameAt(elem);
        m_markup.addElem(name.c_str());
        for (const ustring& attribute : from.attribNamesAt(elem))
            attribute_(attribute, from.attribAt(elem, attribute.c_str()));
        // Index 0 means that there is no element, here and in the sibling loop. Returning early
        // keeps into and out paired and avoids descending into a childless element.
        const std::int32_t first = from.elemAt(elem).firstChild;
        if (first == 0)
            return;
        m_markup.intoElem();
        for (std::int32_t child = first; child != 0; child = from.elemAt(child).nextSibling)
            copyElement(from, child);
        m_markup.outOfElem();
    }

private:
    void attribute_(const ustring& name, const ustring& value)
    {
        m_markup.setAttribAt(m_markup.currentElem(), name.c_str(), value.c_str());
    }
    Util_markup m_markup;
};

// The loaded text's elements that the editor does not model, by where they stood.
struct Kept_elements {
    // The index lists below refer to elements of this parsed document, so they mean nothing
    // without it and have to be passed to copyElement together with it.
    Util_markup m_markup;
    std::vector<std::int32_t> m_before_rules;  // children of "rule-set" before its "rules"
    std::vector<std::int32_t> m_after_rules;
    // Children of "rules" other than maps, setup and rules, with the number
    // of rules before them.
    std::vector<std::pair<std::size_t, std::int32_t>> m_in_rules;

    // Sorts the children of "rule-set" by their place relative to the first "rules". Empty text,
    // or text without a "rule-set", leaves all three lists empty, and the writer then puts out
    // only what the editor holds.
    explicit Kept_elements(const ustring& text)
    {
        if (text.empty())
            return;
        m_markup.setDoc(text.c_str());
        if (!m_markup.findElem(u"rule-set"))
            return;
        bool seenRules = false;
        for (std::int32_t child = m_markup.elemAt(m_markup.currentElem()).firstChild; child != 0;
             child = m_markup.elemAt(child).nextSibling) {
            // Only the first "rules" is opened. A second one would fall through to the list of
            // elements after it and be copied whole.
            if (!seenRules && m_markup.tagNameAt(child) == u"rules") {
                seenRules = true;
                std::size_t rules = 0;
                for (std::int32_t inner = m_markup.elemAt(child).firstChild; inner != 0;
                     inner = m_markup.elemAt(inner).nextSibling) {
                    const ustring name = m_markup.tagNameAt(inner);
                    // The count records the position: for the children rule, X, rule, Y, the list
                    // gets X with 1 and Y with 2. Rules, maps and setup are left out because the
                    // writer makes them anew from the controls.
                    if (name == u"rule")
                        ++rules;
                    else if (name != u"dynamic-map" && name != u"setup")
                        m_in_rules.emplace_back(rules, inner);
                }
                continue;
            }
            (seenRules ? m_after_rules : m_before_rules).push_back(child);
        }
    }
};

// The code decides whether the pulldown or the text box holds the value and how it is spelled. The
// result is the value of the attribute named by conditionAttributeName for the same code.
ustring conditionValue(const ConditionLine& line)
{
    const std::int32_t code = line.m_code;
    const std::int32_t value = line.m_value_pulldown->selectedValue();
    const UI_text_box& box = *line.m_value_box;
    // A read-only line is answered before any code is tested, so its kept number is written as a
    // plain integer whatever the kind.
    if (line.m_read_only)
        return integerText(line.m_kept_value);
    if (code == ruleCode("artc"))
        return value >= 2 && value <= 14 ? ustring(articulationName(value)) : ustring();
    if (code == ruleCode("nart") || code == ruleCode("ghos") || code == ruleCode("norm"))
        return value == 1 ? u"true" : u"false";
    // Both codes write the same condition name; whether it must hold or not is carried by the
    // attribute, "condition" or "not-condition".
    if (code == ruleCode("conT") || code == ruleCode("conF"))
        return ustring(flowConditionName(value));
    if (code == ruleCode("comp") || code == ruleCode("duGT") || code == ruleCode("duLT") || code == ruleCode("duGE") ||
        code == ruleCode("duLE"))
        return decimalText(box.value());
    if (code == ruleCode("dyGE") || code == ruleCode("dyLE"))
        return dynamicText(value);
    if (code == ruleCode("flgT") || code == ruleCode("flgF"))
        return box.m_text;
    if (code == ruleCode("symb"))
        return utf8StringToWide(noteheadShapeName(value));
    if (code == ruleCode("pith"))
        return rules_parameters::writtenPitchName(value);
    // The pulldown value is tried first as the id of an expression definition, whose start
    // technique is written if it has one. Otherwise the value itself is taken as a technique code,
    // as with the built-in techniques, where the code for "trem" is written as that text.
    if (code == ruleCode("tecT") || code == ruleCode("tecF")) {
        Score_expression_def def;
        if (findExpressionDefById(static_cast<std::uint32_t>(value), def) && def.m_start_technique != 0)
            return fourCharCodeToText(static_cast<std::uint32_t>(def.m_start_technique));
        return fourCharCodeToText(static_cast<std::uint32_t>(value));
    }
    // Among the codes that have an attribute name, MIDI channel, string, user technique and
    // instrument id reach this line.
    return integerText(value);
}

// Expects the action's element to have just been added. The pulldowns and boxes are shared slots
// whose meaning depends on the kind: the first pulldown is a technique for set_technique but a
// pitch for fixed_pitch.
void writeActionAttributes(Rules_writer& out, const ActionLine& line)
{
    const auto& pd = line.m_pulldowns;
    const UI_text_box& a = *line.m_box_a;
    const UI_text_box& b = *line.m_box_b;
    switch (line.m_kind) {
    case ActionKind::set_flag:
    case ActionKind::unset_flag:
        out.attribute(u"name", a.m_text);
        break;
    case ActionKind::set_technique:
    case ActionKind::unset_technique:
        out.attribute(u"name", fourCharCodeToText(static_cast<std::uint32_t>(pd[0]->selectedValue())));
        break;
    case ActionKind::duration_change:
        out.attribute(u"amount", decimalText(a.value()));
        // The maximum comes from the line itself, not from a control, and 0 means that there is
        // none to write.
        if (line.m_duration_max != 0)
            out.attribute(u"max", decimalText(line.m_duration_max));
        break;
    case ActionKind::volume_change:
        out.attribute(u"amount", decimalText(a.value()));
        break;
    case ActionKind::dynamic_change:
        out.attribute(u"bump", integerText(pd[3]->selectedValue()));
        break;
    // This kind and relative_end_gap are both written as "end-gap". The attributes tell them
    // apart: "duration" here, "min" and "max" there.
    case ActionKind::fixed_end_gap:
        out.attribute(u"duration", decimalText(a.userValue()));
        break;
    case ActionKind::relative_end_gap:
        out.attribute(u"min", decimalText(a.userValue()));
        out.attribute(u"max", decimalText(b.userValue()));
        break;
    case ActionKind::fixed_pitch:
        out.attribute(u"pitch", rules_parameters::writtenPitchName(pd[0]->selectedValue()));
        break;
    case ActionKind::component_id:
        out.attribute(u"id", decimalText(a.userValue()));
        break;
    case ActionKind::component_stop:
    case ActionKind::transpose:
    case ActionKind::channel_change:
        // Three kinds share one pulldown and differ only in the attribute name, so a new kind
        // added to this group needs its own branch here or it will be written as "id".
        out.attribute(line.m_kind == ActionKind::transpose        ? u"halfsteps"
                      : line.m_kind == ActionKind::channel_change ? u"channel"
                                                                  : u"id",
                      integerText(pd[0]->selectedValue()));
        break;
    case ActionKind::trill:
        out.attribute(u"pitches", integerText(pd[0]->selectedValue()));
        out.attribute(u"time", decimalText(a.userValue()));
        out.attribute(u"delay", decimalText(b.userValue()));
        break;
    case ActionKind::velocity_change:
        // The bump is a whole number, so the box value is rounded: 4.5 is written as 5 and -4.5 as
        // -4.
        out.attribute(u"bump", integerText(roundHalfUp(a.userValue())));
        break;
    case ActionKind::keyswitch:
        out.attribute(u"midi-pitch", integerText(pd[0]->selectedValue()));
        out.attribute(u"velocity", integerText(pd[1]->selectedValue()));
        out.attribute(u"type", keyswitchPlacementName(pd[2]->selectedValue()));
        break;
    case ActionKind::controller:
        out.attribute(u"controller", integerText(pd[0]->selectedValue()));
        out.attribute(u"value", integerText(pd[1]->selectedValue()));
        out.attribute(u"type", keyswitchPlacementName(pd[2]->selectedValue()));
        break;
    default:
        break;
    }
}

// An action the editor keeps as read, with the attributes its reader expects.
void writeKeptAction(Rules_writer& out, const ActionLine& line)
{
    const std::int32_t code = line.m_kept_code;
    const double v1 = line.m_kept_value1;
    // Kept values are doubles even when they hold a four-character code. The cast goes through 64
    // bits because a code with its top bit set does not fit a signed 32-bit integer.
    const auto idText = [](double value) {
        return fourCharCodeToText(
            static_cast<std::uint32_t>(std::isfinite(value) ? static_cast<std::int64_t>(value) : 0));
    };
    if (code == ruleCode("aenv") || code == ruleCode("renv")) {
        out.add(code == ruleCode("aenv") ? u"attack-envelope" : u"release-envelope");
        out.attribute(u"id", idText(v1));
        out.attribute(u"duration", decimalText(line.m_kept_value2));
    } else if (code == ruleCode("rset")) {
        out.add(u"release-sampleset");
        out.attribute(u"id", v1 == 0 ? ustring(u"none") : idText(v1));
    } else if (code == ruleCode("rpit")) {
        out.add(u"release-sound");
        out.attribute(u"pitch", rules_parameters::writtenPitchName(
                                    rules_parameters::midiKeyOfPitchCode(static_cast<std::uint32_t>(roundHalfUp(v1)))));
    } else if (code == ruleCode("sart") || code == ruleCode("dely")) {
        // These names are spelled out here because the vocabulary has empty elements for both
        // codes, so actionElementName could not supply them.
        out.add(code == ruleCode("sart") ? u"sample-start" : u"initial-delay");
        out.attribute(u"time", decimalText(v1));
    } else if (code == ruleCode("hair")) {
        out.add(u"apply-hairpins");
        // Only the value 3 is written as "false"; any other value gives "true".
        out.attribute(u"hairpins", v1 == 3 ? u"false" : u"true");
    } else if (code == ruleCode("ofon")) {
        out.add(u"note-order");
    }
}

// Index i pairs a pulldown with kLevelNames[i], from pppp at 0 to ffff at 9, so both arrays must
// keep the same order and length. A missing pulldown is written as 0, which keeps all ten levels
// present.
void writeDynamicMap(Rules_writer& out, const std::array<UI_control_pulldown*, 10>& pulldowns, const char16_t* id)
{
    out.add(u"dynamic-map");
    out.attribute(u"id", id);
    out.into();
    for (std::size_t i = 0; i < pulldowns.size(); ++i) {
        out.add(u"dynamic");
        out.attribute(u"dynamic", kLevelNames[i]);
        out.attribute(u"value", integerText(pulldowns[i] ? pulldowns[i]->selectedValue() : 0));
    }
    out.out();
}

// Lets a missing pulldown act as an unset one: the callers pass the very value at which they leave
// the element out.
std::int32_t settingValue(const UI_control_pulldown* pulldown, std::int32_t otherwise)
{
    return pulldown ? pulldown->selectedValue() : otherwise;
}

}  // namespace

bool UI_rules_editor::ConditionLine::isWritable() const
{
    // An "if" without its attribute ends the reader's rule set there.
    if (conditionAttributeName(m_code).empty())
        return false;
    // Must precede the flag test: a read-only line is written from its kept number, so the text in
    // its box does not matter.
    if (m_read_only)
        return true;
    // A flag is known by its code, so a name that converts to 0 cannot be written as a condition.
    // Flag actions get the same test in writeRuleSetXml.
    if ((m_code == ruleCode("flgT") || m_code == ruleCode("flgF")) && fourCharCodeFromText(m_value_box->m_text) == 0)
        return false;
    return true;
}

void UI_rules_editor::writeRuleSetXml(ustring& out) const
{
    // Text the reader refused stays as it was: the rows hold only what was
    // read before the fault, or another set of the text.
    if (m_read_only) {
        out = m_loaded_text;
        return;
    }
    const Kept_elements kept(m_loaded_text);
    Rules_writer w;
    w.add(u"rule-set");
    w.attribute(u"version", u"1");
    w.into();
    for (std::int32_t elem : kept.m_before_rules)
        w.copyElement(kept.m_markup, elem);
    w.add(u"rules");
    w.into();
    // The ids given to the two maps are the ones that "velocity-map" and "hairpin-map" in the
    // setup refer to, so they have to be changed together.
    writeDynamicMap(w, m_velocity_map_pulldowns, u"VELO");
    writeDynamicMap(w, m_hairpin_map_pulldowns, u"HAIR");
    w.add(u"setup");
    w.into();
    w.add(u"velocity-map");
    w.attribute(u"id", u"VELO");
    w.add(u"hairpin-map");
    w.attribute(u"id", u"HAIR");
    const std::pair<const char16_t*, const UI_control_pulldown*> controllers[] = {
        {u"hairpin-cc", m_hairpin_cc_pulldown},
        {u"hairpin-anchor", m_hairpin_anchor_pulldown},
        {u"mixer-cc", m_mixer_cc_pulldown}};
    for (const auto& [name, pulldown] : controllers) {
        const std::int32_t value = settingValue(pulldown, kNoController);
        if (value == kNoController)
            continue;
        w.add(name);
        w.attribute(u"value", integerText(value));
    }
    if (settingValue(m_keyswitch_pulldown, 0) != 0) {
        w.add(u"send-keyswitch-off");
        w.attribute(u"value", u"true");
    }
    w.out();

    // Compared in its translated form, so that a remark box holding just the prompt is not saved
    // as a remark.
    const ustring prompt = tr(u"Edit Remark...");
    std::size_t nextKept = 0;
    // Writes the kept elements that had at most this many rules before them. nextKept only moves
    // forward, so each is written once and in its old order: one with count 2 comes out at r = 2,
    // after two rules and before the third.
    const auto writeKeptUpTo = [&](std::size_t rules) {
        for (; nextKept < kept.m_in_rules.size() && kept.m_in_rules[nextKept].first <= rules; ++nextKept)
            w.copyElement(kept.m_markup, kept.m_in_rules[nextKept].second);
    };
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        writeKeptUpTo(r);
        const RuleRow& row = m_rows[r];
        w.add(u"rule");
        const ustring remark = row.m_remark_box ? row.m_remark_box->m_text : ustring();
        if (!remark.empty() && remark != prompt)
            w.attribute(u"remark", remark);
        w.attribute(u"enabled", row.m_enabled_box && row.m_enabled_box->isChecked() ? u"true" : u"false");
        w.into();
        for (const ConditionLine& line : row.m_conditions) {
            if (line.m_code == kConditionNone || !line.isWritable())
                continue;
            // Each condition gets an "if" of its own with a single attribute, and all of them come
            // before the rule's actions.
            w.add(u"if");
            w.attribute(conditionAttributeName(line.m_code).c_str(), conditionValue(line));
        }
        for (const ActionLine& line : row.m_actions) {
            // Tested before the kind, because a read-only action is written from its kept code and
            // values and not from m_kind.
            if (line.m_read_only) {
                writeKeptAction(w, line);
                continue;
            }
            if (line.m_kind == ActionKind::none)
                continue;
            if ((line.m_kind == ActionKind::set_flag || line.m_kind == ActionKind::unset_flag) &&
                fourCharCodeFromText(line.m_box_a->m_text) == 0)
                continue;
            const ustring element = actionElementName(line.m_kind);
            if (element.empty())
                continue;
            w.add(element.c_str());
            writeActionAttributes(w, line);
        }
        w.out();
    }
    // The largest size_t lets through whatever is left, including elements whose count exceeds the
    // present number of rows. With three rows remaining, an element that once followed five rules
    // is written here.
    writeKeptUpTo(static_cast<std::size_t>(-1));
    w.out();
    for (std::int32_t elem : kept.m_after_rules)
        w.copyElement(kept.m_markup, elem);
    w.out();
    // Indentation is applied once to the finished text, after both "rules" and "rule-set" have
    // been closed.
    out = indentMarkupText(w.text());
}
