// MusicXML notations of a note: articulations, fermatas, tenuto and breath
// marks, bowings, glissandos and string techniques.
#include "convert/conv_musicxml_notation_helpers.h"
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"
#include "core/core_enum_codes.h"
#include "score_tools/score_expression.h"
#include "score_tools/score_tables.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <cstdint>

using namespace conv_notations;

// "Articulation side" of a mark that makes the note's articulation, from
// its "placement"; 0 for other marks and for none.
std::uint16_t Conv_musicxml_reader::articulationSideOf(const Util_markup& markup, std::int32_t elem)
{
    static constexpr const char16_t* kPlacedMarks[] = {u"accent", u"strong-accent",   u"staccato",
                                                       u"tenuto", u"detached-legato", u"staccatissimo"};
    const Conv_xml xml(markup);
    const ustring tag = xml.name(elem);
    const auto isTag = [&](const char16_t* mark) { return tag == mark; };
    // Marks such as "breath-mark" or "scoop" can have a placement too, but they become packets of
    // their own, so their side must not reach the note's articulation.
    if (std::none_of(std::begin(kPlacedMarks), std::end(kPlacedMarks), isTag))
        return 0;
    const ustring placement = xml.attr(elem, u"placement");
    if (placement == u"above")
        return ENUM_ARTICULATION_SIDE_ABOVE;
    if (placement == u"below")
        return ENUM_ARTICULATION_SIDE_BELOW;
    return 0;
}

// Runs once for each "articulations" element of a note. Each call joins this element's marks with
// those of the elements in note.m_articulations, works out one combined code and writes it over
// the code of the call before. Caesuras, breath marks and jazz bends become separate packets in
// the measure instead.
void Conv_musicxml_reader::readArticulations(Conv_musicxml_note& note, Conv_musicxml_measure& measure,
                                             Util_markup& markup, std::int32_t elem)
{
    const Conv_xml xml(markup);
    countMarkLosses(u"articulations", markup, elem);
    Core_packet& own = note.m_packet;
    // Written for "yes" and for anything else alike, so with several elements the last one
    // decides.
    if (m_from_legacy_reader && own.canHaveProperty(PROP_HIDE_ARTICULATION))
        own.setBool(PROP_HIDE_ARTICULATION, xml.attr(elem, u"x-hidden") == u"yes");
    bool accent = false, strong = false, staccato = false, tenuto = false, detached = false, staccatissimo = false;
    bool caesura = false, breath = false, scoop = false, doit = false, falloff = false;
    std::int32_t breath_duration = 0;
    // The side the file gives the first mark that makes the articulation.
    std::uint16_t side = 0;
    for (std::int32_t e = xml.firstChild(elem); e != 0; e = xml.next(e)) {
        const ustring tag = xml.name(e);
        const std::pair<const char16_t*, bool*> flags[] = {
            {u"accent", &accent},   {u"strong-accent", &strong},     {u"staccato", &staccato},
            {u"tenuto", &tenuto},   {u"detached-legato", &detached}, {u"staccatissimo", &staccatissimo},
            {u"caesura", &caesura}, {u"breath-mark", &breath},       {u"scoop", &scoop},
            {u"doit", &doit},       {u"falloff", &falloff},
        };
        // Flags are gathered first and weighed later, so the order of the marks in the file does
        // not change the combined code.
        for (const auto& [name, flag] : flags) {
            if (tag == name)
                *flag = true;
        }
        // A mark without a placement leaves side at 0 and the next one is asked: an accent with
        // none, then a staccato "below", gives below.
        if (side == 0)
            side = articulationSideOf(markup, e);
        // Without the legacy reader breath_duration stays 0, and the pause below then gets neither
        // units nor a duration. Text that does not parse counts as 0 too.
        if (tag == u"breath-mark" && m_from_legacy_reader && !parseInt(xml.attr(e, u"duration"), breath_duration))
            breath_duration = 0;
        // Filed at once as a mark of its own; it has no flag and takes no part in the combined
        // code.
        if (tag == u"spiccato")
            fileNoteMark(note, measure, convFourCc("spic"), xml.attr(e, u"placement"));
    }
    // The articulations of the note's earlier "articulations" combine with these.
    for (const std::int32_t earlier : note.m_articulations) {
        for (std::int32_t e = xml.firstChild(earlier); e != 0; e = xml.next(e)) {
            const ustring tag = xml.name(e);
            // Just the six marks that make the articulation. The pauses, bends and spiccato of
            // earlier elements were stored by their own calls, and taking them up again here would
            // store them twice.
            const std::pair<const char16_t*, bool*> flags[] = {
                {u"accent", &accent}, {u"strong-accent", &strong},     {u"staccato", &staccato},
                {u"tenuto", &tenuto}, {u"detached-legato", &detached}, {u"staccatissimo", &staccatissimo},
            };
            for (const auto& [name, flag] : flags) {
                if (tag == name)
                    *flag = true;
            }
        }
    }
    // Added after the loop above, so that this element is not walked twice, and kept for the
    // note's next call.
    note.m_articulations.push_back(elem);

    // The combined marks: a first mark, then what the others make of it.
    std::uint32_t v = 0;
    bool to_step4 = false;
    if (accent)
        v = convFourCc("accn");
    else if (strong)
        v = convFourCc("Accn");
    else if (staccato)
        v = convFourCc("stac");
    else if (tenuto)
        v = convFourCc("dash");
    else if (detached)
        v = convFourCc("mzst");
    else if (staccatissimo) {
        // Reached when none of the other five marks is set, so the steps below leave "stis" as it
        // is. With staccato also set, v is "stac" and stays so.
        v = convFourCc("stis");
        to_step4 = true;
    }
    if (v != 0 && !to_step4) {
        // Tenuto and detached-legato have combinations of their own and pass on to the staccato
        // step just when staccato is set too. Accent with tenuto ends here as "lgac"; accent with
        // staccato skips this block and becomes "tsac" below.
        bool to_step3 = !(tenuto || detached);
        if (tenuto || detached) {
            if (staccato) {
                // Provisional when an accent is present: tenuto, staccato and accent give "mzst"
                // here, then "tsac" in the next step, while tenuto and staccato alone keep "mzst".
                v = convFourCc("mzst");
                to_step3 = true;
            } else if (accent) {
                v = convFourCc("lgac");
            } else if (strong) {
                v = convFourCc("lgAc");
            }
        }
        if (to_step3 && staccato) {
            if (accent)
                v = convFourCc("tsac");
            else if (strong)
                v = convFourCc("stAc");
        }
    }
    // Comes last, so it overrides the earlier combinations: accent, tenuto and staccatissimo go
    // from "accn" to "lgac" to "ssac".
    if (v != 0 && staccatissimo) {
        if (accent)
            v = convFourCc("ssac");
        else if (strong)
            v = convFourCc("ssAc");
    }
    // v is 0 when the element holds just pauses, bends or unknown marks; an articulation set
    // earlier then stays.
    if (v != 0 && own.canHaveProperty(PROP_ARTICULATION))
        own.setEnum(PROP_ARTICULATION, v);
    if (v != 0 && side != 0 && own.canHaveProperty(PROP_ARTICULATION_SIDE))
        own.setEnumCode(PROP_ARTICULATION_SIDE, side);

    // Pauses and jazz bends stand where the note's chord stands.
    if (caesura || breath) {
        // One pause at most for each call: a caesura wins over a breath mark, whose duration is
        // then ignored.
        Core_packet pause(PACKET_PAUSE);
        pause.setEnum(PROP_PAUSE_TYPE, convFourCc(caesura ? "caes" : "bret"));
        // The threshold keeps the rounded count at 1 or more. The division is done in double so
        // that it rounds rather than truncates: 2.6 eighths become 3, and kMaxPauseDuration caps
        // the result.
        if (!caesura && breath_duration >= kBreathUnitsPerEighth) {
            pause.setEnum(PROP_PAUSE_UNITS, convFourCc("egth"));
            const std::int32_t eighths = roundToInt(double(breath_duration) / kBreathUnitsPerEighth);
            pause.setDouble(PROP_PAUSE_DURATION, std::min(eighths, kMaxPauseDuration));
        }
        pause.setEnum(PROP_STAFF_SIDE, convFourCc("abov"));
        setPosition(pause, measure.m_current_pos);
        measure.addAtStart(pause);
    }
    // One bend at most as well, scoop before doit before falloff. Pitch and voice tie it to its
    // note within the chord; voice 1 is left unwritten.
    if (scoop || doit || falloff) {
        Core_packet jazz(PACKET_JAZZ_BEND);
        jazz.setEnum(PROP_JAZZ_BEND_TYPE, convFourCc(scoop ? "scop" : doit ? "doit" : "fall"));
        jazz.setUInt16(PROP_ATTACHED_PITCH, note.m_item.m_pitch.toCode());
        if (note.m_voice != 1)
            jazz.setUInt8(PROP_ATTACHED_VOICE, note.m_voice);
        setPosition(jazz, measure.m_current_pos);
        measure.addAtStart(jazz);
    }
}

// Takes its position from the note's own start. The staff side is written for an "inverted"
// fermata and otherwise left unset.
void Conv_musicxml_reader::readFermata(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup,
                                       std::int32_t elem)
{
    Core_packet pause(PACKET_PAUSE);
    pause.setEnum(PROP_PAUSE_TYPE, convFourCc("ferm"));
    setPosition(pause, note.m_start);
    if (Conv_xml(markup).attr(elem, u"type") == u"inverted")
        pause.setEnum(PROP_STAFF_SIDE, convFourCc("belo"));
    setStaffUnlessFirst(pause, note.m_staff);
    measure.addAtStart(pause);
}

void Conv_musicxml_reader::readTenuto(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup,
                                      std::int32_t elem)
{
    Core_packet pause(PACKET_PAUSE);
    pause.setEnum(PROP_PAUSE_TYPE, convFourCc("teno"));
    setPosition(pause, note.m_start);
    if (m_from_legacy_reader) {
        float duration = 0;
        // The negated range test also catches NaN, which fails both comparisons. A value out of
        // range becomes 0 and is not clamped, unlike a breath mark's.
        if (!parseFloat(Conv_xml(markup).attr(elem, u"duration"), duration) ||
            !(duration >= 0 && duration <= kMaxPauseDuration))
            duration = 0;
        pause.setDouble(PROP_PAUSE_DURATION, duration);
        // The unit follows the note's written value; a divis other than 1, 2 or 8, such as 4 or
        // 16, keeps the quarter.
        std::uint32_t units = convFourCc("quar");
        switch (note.m_type_duration.m_divis) {
        case 1:
            units = convFourCc("whol");
            break;
        case 2:
            units = convFourCc("half");
            break;
        case 8:
            units = convFourCc("egth");
            break;
        default:
            break;
        }
        pause.setEnum(PROP_PAUSE_UNITS, units);
    }
    setStaffUnlessFirst(pause, note.m_staff);
    measure.addAtStart(pause);
}

// Every element name other than "up-bow" gives a down-bow, so callers must pass bowing elements
// alone. If makeExpression fails, nothing is added.
void Conv_musicxml_reader::readBowing(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup,
                                      std::int32_t elem)
{
    Core_packet mark;
    if (!makeExpression(convFourCc(Conv_xml(markup).name(elem) == u"up-bow" ? "upbw" : "dnbw"), mark))
        return;
    setPosition(mark, note.m_start);
    mark.setEnumCode(PROP_ALIGNMENT, ENUM_ALIGNMENT_TUCKED);
    setStaffUnlessFirst(mark, note.m_staff);
    measure.addAtStart(mark);
}

void Conv_musicxml_reader::readGlissando(Conv_musicxml_note& note, Conv_musicxml_measure& measure, Util_markup& markup,
                                         std::int32_t elem)
{
    const Conv_xml xml(markup);
    // The start element supplies the whole packet, so the stop adds nothing. A missing type counts
    // as a start.
    if (xml.attr(elem, u"type") == u"stop")
        return;
    Core_packet gliss(PACKET_GLISS);
    gliss.setEnum(PROP_GLISS_TYPE, convFourCc("glss"));
    // The file's text, none when it gives none, in place of "gliss.".
    gliss.setString(PROP_SCORE_TEXT, convTrim(xml.text(elem)));
    // Dashed, dotted and wavy lines keep their style; a missing one is solid.
    static constexpr std::pair<const char16_t*, std::uint16_t> kStyles[] = {
        {u"dashed", ENUM_LINE_TYPE_DASHED}, {u"dotted", ENUM_LINE_TYPE_DOTTED}, {u"wavy", ENUM_LINE_TYPE_WAVY}};
    for (const auto& [name, code] : kStyles)
        if (xml.attr(elem, u"line-type") == name)
            gliss.setEnumCode(PROP_LINE_TYPE, code);
    setPosition(gliss, note.m_start);
    gliss.setUInt8(PROP_ATTACHED_VOICE, note.m_voice);
    measure.addAtStart(gliss);
}

// Start and stop each become a packet, paired by a shared region id. Open ids wait in the part,
// not the measure, so a technique can end in a later measure.
void Conv_musicxml_reader::readStringTechnique(Conv_musicxml_note& note, Conv_musicxml_part_state& part,
                                               Conv_musicxml_measure& measure, Util_markup& markup, std::int32_t elem,
                                               const ustring& text)
{
    const bool end = Conv_xml(markup).attr(elem, u"type") == u"stop";
    const std::uint16_t placement = placementAttribute(markup, elem);
    Core_packet packet(PACKET_GUITAR_TECHNIQUE);
    setPosition(packet, note.m_start);
    if (!end && note.m_grace)
        packet.setUInt32(PROP_SPECIFIC_GRACE, 1);
    if (placement != ENUM_MEASNUM_STAFF_SIDE_NONE)
        packet.setEnumCode(PROP_STAFF_SIDE, placement);
    setStaffUnlessFirst(packet, note.m_staff);
    packet.setEnumCode(PROP_GUITAR_TECHNIQUE, ENUM_GUITAR_TECHNIQUE_PALM_MUTE);
    packet.setString(PROP_SCORE_TEXT, text);
    packet.setEnumCode(PROP_STYLE_ID, std::uint16_t(techniqueStyleId(ENUM_GUITAR_TECHNIQUE_PALM_MUTE)));
    // The key keeps techniques above and below apart: number 2 placed below becomes -2. A 0 is
    // replaced first because its negation would be 0 again. A stop finds its start just when both
    // give the same number and agree on being below or not.
    std::int32_t key = numberAttribute(markup, elem);
    if (key == 0)
        key = kUnnumberedKey;
    // INT32_MIN has no negation; it stays apart from every other key anyway.
    if (placement == ENUM_MEASNUM_STAFF_SIDE_BELOW && key != INT32_MIN)
        key = -key;
    std::uint16_t id = 0;
    if (end) {
        std::vector<std::uint16_t>& open = part.m_open_string_techniques[key];
        // A stop with no open start is left out; the packet built so far is discarded.
        if (open.empty())
            return;
        // The latest start closes first: with ids 5 and 6 open under one key, the first stop takes
        // 6.
        id = open.back();
        open.pop_back();
        part.endRegion(Conv_region_kind::technique, id, m_measure_index);
        packet.setEnum(PROP_START_OR_END, convFourCc("end "));
    } else {
        id = part.newRegionId(Conv_region_kind::technique, m_measure_index);
        // An id of 0 means none is free. Returning here leaves both the open list and the measure
        // untouched.
        if (id == 0) {
            warnDropped(kConvNoRegionIdReason, u"string technique",
                        u"MusicXML: a string technique was dropped: every region id of its part is in use");
            return;
        }
        part.m_open_string_techniques[key].push_back(id);
        packet.setEnum(PROP_START_OR_END, convFourCc("strt"));
    }
    packet.setUInt16(PROP_REGION_ID, id);
    measure.addAtStart(packet);
}
