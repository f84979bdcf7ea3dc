/*
 * Turns a part's packets into one sorted queue of score items per voice, then replays them onto
 * voice state and play events. initPartState has to run first, since it sizes, fills and sorts the
 * queues. applyScoreItems advances the queue of an event's voice up to that event, and
 * copyVoiceStateToEvent puts the accumulated state into the event. A queue's cursor only moves
 * forward after that, so the events of a voice must come in score order.
 */
#include "playback/dispatcher/ply_score_items.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_chord_emitter.h"
#include "playback/dispatcher/ply_dynamics.h"
#include "playback/dispatcher/ply_position_order.h"
#include "score/document/score_document.h"
#include "score/records/score_chord_notes.h"
#include "score_tools/score_expression.h"
#include "score_tools/score_scale.h"
#include "score_tools/score_text_helpers.h"
#include "util/log.h"

#include <algorithm>
#include <utility>

namespace {

// The first two are compared with expression idents; the last two go into a voice's technique set
// when a guitar technique starts.
constexpr std::uint32_t kCodeNormal = fourCharCode("norm");
constexpr std::uint32_t kCodeLetVibrate = fourCharCode("lvib");
constexpr std::uint32_t kCodePalmMute = fourCharCode("palm");
constexpr std::uint32_t kCodeSlap = fourCharCode("slap");
// Link kind of VST instruments, whose rules go by track reference.
constexpr std::int32_t kLinkVstRules = 6;
// Octave items for a staff other than 1 apply from this voice on.
constexpr std::uint8_t kSecondStaffFirstVoice = 5;

// Gate for part packets: a type not listed here never reaches a queue from collectPartItems, so a
// new case in applyVoiceItem or applyNoteItem needs an entry here as well. Metapart packets have
// their own, shorter list in collectMetapartItems.
bool queuedType(std::int32_t type)
{
    switch (type) {
    case PACKET_MARKER_POINT:
    case PACKET_CHORD_SYMBOL:
    case PACKET_USE_INSTRUMENT:
    case PACKET_USE_RULES:
    case PACKET_DYNAMIC:
    case PACKET_EXPRESSION:
    case PACKET_USER_TECHNIQUE:
    case PACKET_SLIDE:
    case PACKET_BEND:
    case PACKET_SWING:
    case PACKET_TRILL:
    case PACKET_PAUSE:
    case PACKET_HARP_TUNING:
    case PACKET_GLISS:
    case PACKET_JAZZ_BEND:
    case PACKET_SLUR:
    case PACKET_HAIRPIN:
    case PACKET_OCTAVE:
    case PACKET_GUITAR_TECHNIQUE:
    case PACKET_GUITAR_TUNING:
        return true;
    default:
        return false;
    }
}

// A packet that does not say start or end counts as a start.
bool isEnd(const Core_packet& packet)
{
    return readPacketEnumCode(packet, PROP_START_OR_END).value_or(ENUM_START_OR_END_START) == ENUM_START_OR_END_END;
}

// The end of a ranged item waits until after the note at its position, so that note still lies
// inside the range. Slurs are not in this list: their end is applied before the last note, and
// slur_end tells copyVoiceStateToEvent that the note still belongs to the slur.
std::uint32_t itemPhase(const Core_packet& packet)
{
    const std::int32_t type = packet.type();
    const bool ranged =
        type == PACKET_TRILL || type == PACKET_HAIRPIN || type == PACKET_OCTAVE || type == PACKET_GUITAR_TECHNIQUE;
    return ranged && isEnd(packet) ? kItemAfterNote : kItemBeforeNote;
}

// The queue position of a packet; false (logged) for a measure grid of 0.
bool itemPosition(const Score_part_cursor& cursor, Score_pos& out)
{
    out = cursor.position();
    // A null position sorts last and applyScoreItems would stop in front of it, so an item without
    // a marker is moved to the start of marker 1.
    if (out.m_marker == kNoMarker) {
        out = Score_pos(1, 0, 1, 0);
    } else if (out.m_divis == 0) {
        logMessage(kLogErrors, u"Compiler: item in measure %u with Rhythmic LCM 0 skipped", out.m_marker);
        return false;
    }
    const std::int32_t type = cursor.packet()->type();
    // Grace number 1 sorts ahead of the main note at the same offset, so a chord symbol,
    // instrument, rules or dynamic is already in force for the grace notes there. With grace
    // number 0 it would come after them.
    if (type == PACKET_CHORD_SYMBOL || type == PACKET_USE_INSTRUMENT || type == PACKET_USE_RULES ||
        type == PACKET_DYNAMIC)
        out.m_grace_num = 1;
    return true;
}

void queueItem(Ply_part_state& state, std::uint8_t voice, const Ply_score_item& item)
{
    // queue() clamps the number, so an item for a voice past the last one joins the last voice's
    // queue.
    state.queue(voice).items.push_back(item);
}

void collectMetapartItems(Score_document& document, Ply_part_state& state)
{
    for (Score_part_cursor cursor = document.metapart().cursor(); cursor.stepForward();) {
        const std::int32_t type = cursor.packet()->type();
        if (type != PACKET_CHORD_SYMBOL && type != PACKET_ADJUST_PITCH && type != PACKET_SWING)
            continue;
        Ply_score_item item{kItemBeforeNote, {}, *cursor.packet()};
        if (!itemPosition(cursor, item.position))
            continue;
        // Each voice needs its own entry, because each queue is consumed at the pace of that
        // voice's events.
        for (std::uint8_t v = 1; v <= state.voiceCount(); ++v)
            queueItem(state, v, item);
    }
}

void collectPartItems(Score_part& part, Ply_part_state& state)
{
    for (Score_part_cursor cursor = part.cursor(); cursor.stepForward();) {
        const Core_packet& packet = *cursor.packet();
        if (packet.type() == PACKET_MEASURE_REPEAT) {
            // A repeat is only flagged for the part; it takes no place in a queue.
            state.has_measure_repeat = true;
            continue;
        }
        if (!queuedType(packet.type()))
            continue;
        Ply_score_item item{itemPhase(packet), {}, packet};
        if (!itemPosition(cursor, item.position))
            continue;
        // The narrowest target wins: an attached voice gets the item alone, an octave item goes to
        // two voices of its staff, and everything else goes to all voices. An attached voice of 0
        // counts as none.
        if (const auto attached = readPacketInt(packet, PROP_ATTACHED_VOICE); attached && *attached > 0) {
            queueItem(state, static_cast<std::uint8_t>(*attached), item);
        } else if (packet.type() == PACKET_OCTAVE) {
            // Staff 1 gives voices 1 and 2, another staff 5 and 6. In a part with five voices only
            // voice 5 gets the second staff's item.
            const std::uint8_t first = readPacketInt(packet, PROP_STAFF).value_or(1) == 1 ? 1 : kSecondStaffFirstVoice;
            for (std::uint8_t v = first; v <= first + 1 && v <= state.voiceCount(); ++v)
                queueItem(state, v, item);
        } else {
            for (std::uint8_t v = 1; v <= state.voiceCount(); ++v)
                queueItem(state, v, item);
        }
    }
}

// Packs a four-character ident into one number, first character in the highest byte, so that it
// can be compared with the fourCharCode constants: "sffz" becomes 0x7366667A. A missing ident or
// one of another length gives 0, which callers treat as no code.
std::uint32_t identCode(const Core_packet& packet)
{
    ustring ident;
    if (!packet.canHaveProperty(PROP_EXPRESSION_IDENT) || packet.getString(PROP_EXPRESSION_IDENT, ident) != kPacketOk ||
        ident.size() != 4)
        return 0;
    std::uint32_t code = 0;
    for (char16_t c : ident)
        code = (code << 8) | (static_cast<std::uint32_t>(c) & 0xFFu);
    return code;
}

// Without the properties the filter is all voices and staff 0; voiceListForFilter turns the pair
// into the voice numbers that are searched here.
bool voiceIsSelected(const Core_packet& packet, std::uint8_t voice)
{
    const std::int32_t apply = readPacketEnumCode(packet, PROP_APPLY_TO_VOICE).value_or(ENUM_APPLY_TO_VOICE_ALL);
    const std::int32_t staff = readPacketInt(packet, PROP_STAFF).value_or(0);
    std::vector<std::uint8_t> voices;
    voiceListForFilter(apply, staff, voices);
    return std::find(voices.begin(), voices.end(), voice) != voices.end();
}

// Only the first track reference counts. A packet without references, for other voices, or for a
// track the compiler has no instrument for leaves the voice's state untouched.
void useInstrumentItem(Ply_compiler& compiler, const Core_packet& packet, Ply_voice_state& s)
{
    std::vector<std::uint32_t> refs;
    if (!packet.canHaveProperty(PROP_TRACK_REFS) || packet.getUInt32Vector(PROP_TRACK_REFS, refs) != kPacketOk ||
        refs.empty())
        return;
    const auto found = compiler.instruments.find(refs.front());
    if (!voiceIsSelected(packet, s.voice) || found == compiler.instruments.end())
        return;
    const Score_instrument& instrument = found->second;
    s.instrument = instrument;
    s.instrument_channel = static_cast<std::uint8_t>(readPacketUInt32(packet, PROP_INSTRUMENT_CHANNEL).value_or(0));
    // Cleared first, so that an instrument without a drum set does not inherit the one of its
    // predecessor.
    s.drum_set = nullptr;
    // The override replaces a drum set but never adds one: an instrument whose m_drum_set is 0
    // stays without, whatever the override says.
    if (instrument.m_drum_set != 0)
        s.drum_set =
            findDrumSet(compiler, compiler.drum_set_override != 0 ? compiler.drum_set_override : instrument.m_drum_set);
    s.sampler_plays_interval_tremolos = compiler.section_ids.count(instrument.m_instrument_id) != 0;
    // The flag is set for an instrument that does not use the sampler. Among those that do, only
    // pianos and base ids in the 2200s, 2300s and 2400s set it.
    if (!instrument.usesSampler() || instrument.isPiano() || instrument.baseIdIn2200s() || instrument.baseIdIn2300s())
        s.sampler_plays_trills = true;
    else
        s.sampler_plays_trills = instrument.baseIdIn2400s();
    // With any other link the rules id stays as it was, so an earlier PACKET_USE_RULES goes on
    // holding across the instrument change.
    if (instrument.m_playback_link == kLinkVstRules)
        s.rules_id = instrument.m_track_ref;
}

// A numeric id takes precedence. The group name is read only when there is none, must have exactly
// four characters, and is packed the same way as in identCode; otherwise the rules in force stay.
void useRulesItem(const Core_packet& packet, Ply_voice_state& s)
{
    std::uint32_t id = 0;
    if (const auto rules = readPacketUInt32(packet, PROP_RULES_ID)) {
        id = *rules;
    } else {
        ustring group;
        if (!packet.canHaveProperty(PROP_RULES_GROUP) || packet.getString(PROP_RULES_GROUP, group) != kPacketOk ||
            group.size() != 4)
            return;
        for (char16_t c : group)
            id = (id << 8) | (static_cast<std::uint32_t>(c) & 0xFFu);
    }
    if (voiceIsSelected(packet, s.voice))
        s.rules_id = id;
}

void expressionVoiceItem(const Core_packet& packet, Ply_voice_state& s)
{
    const std::uint32_t code = identCode(packet);
    Score_expression_def definition;
    if (code != 0 && findExpressionDefById(code, definition)) {
        // Ended techniques go out before the new one comes in, so a definition that also ends its
        // own start technique still leaves it on.
        for (std::int32_t ended : definition.m_end_techniques)
            s.techniques.erase(static_cast<std::uint32_t>(ended));
        if (definition.m_start_technique != 0)
            s.techniques.insert(static_cast<std::uint32_t>(definition.m_start_technique));
    }
    // This comes after the definition has been applied, so that "norm" leaves the set empty even
    // if its definition started something.
    if (code == kCodeNormal)
        s.techniques.clear();
}

// Reads the same ident as expressionVoiceItem but changes only the event, so the effect does not
// carry over to the next note.
void expressionNoteItem(const Core_packet& packet, Ply_play_event& event)
{
    const std::uint32_t code = identCode(packet);
    Score_expression_def definition;
    if (code != 0 && findExpressionDefById(code, definition) && definition.m_note_technique != 0)
        event.techniques.insert(static_cast<std::uint32_t>(definition.m_note_technique));
    if (code == fourCharCode("fzdo") || code == fourCharCode("sfdo") || code == fourCharCode("sfzo")) {
        // An articulation the event already has wins over the accent implied by the expression.
        if (event.articulation == ENUM_ARTICULATION_NONE)
            event.articulation = ENUM_ARTICULATION_ACCENT;
    } else if (code == fourCharCode("sffz")) {
        if (event.articulation == ENUM_ARTICULATION_NONE)
            event.articulation = ENUM_ARTICULATION_ACCENT2;
    } else if (code == kCodeLetVibrate) {
        event.let_vibrate = 1;
        event.setCondition(kFlagLetVibrate);
    }
}

// Finds the interval between the packet's first pitch and the next letter above it, altered by the
// key or by the ornament's accidental, and adds the matching technique. In C major a trill on E
// goes to F, the distance is 1 and kTrillHalf is added. The end of a trill and a packet without
// pitches add nothing.
void trillItem(const Ply_part_state& state, const Ply_voice_state& s, const Core_packet& item, const Core_packet& notes,
               Ply_play_event& event)
{
    if (isEnd(item))
        return;
    std::vector<std::uint16_t> codes;
    if (!notes.canHaveProperty(PROP_PITCHES) || notes.getUInt16Vector(PROP_PITCHES, codes) != kPacketOk ||
        codes.empty())
        return;
    Score_pitch first;
    first.fromCode(codes.front());
    const Score_scale scale(state.key.m_tonic, state.key.m_tonic_mode, ENUM_TONIC_C);
    Score_pitch upper(static_cast<std::int8_t>(first.m_diatone + 1), 0);
    std::int8_t alteration = scale.scaleAlterationAt(upper.letterIndex());
    // An accidental on the ornament replaces the key's alteration and is not added to it: where
    // the key has a flat, a sharp gives a sharp, not a natural.
    switch (readPacketEnumCode(item, PROP_ORNAMENT_ACCIDENTAL).value_or(ENUM_ORNAMENT_ACCIDENTAL_NONE)) {
    case ENUM_ORNAMENT_ACCIDENTAL_NATURAL:
        alteration = 0;
        break;
    case ENUM_ORNAMENT_ACCIDENTAL_FLAT:
        alteration = -1;
        break;
    case ENUM_ORNAMENT_ACCIDENTAL_SHARP:
        alteration = 1;
        break;
    default:
        break;
    }
    upper.m_chromat = alteration;
    static constexpr std::uint32_t kBySemitones[] = {0, kTrillHalf, kTrillWhole, kMinorThird, kMajorThird};
    const std::int32_t distance = std::int32_t(upper.midiKey()) - std::int32_t(first.midiKey());
    // The table covers distances 1 to 4 only. A trill from E sharp to F natural has distance 0 and
    // adds no technique.
    if (distance >= 1 && distance <= 4)
        event.techniques.insert(kBySemitones[distance]);
    // These base ids get the half-step trill whatever the interval is, and the codes for the other
    // three intervals are taken out again.
    if (s.instrument.baseIdIn500To599()) {
        event.techniques.insert(kTrillHalf);
        for (std::uint32_t code : {kTrillWhole, kMinorThird, kMajorThird})
            event.techniques.erase(code);
    }
}

void bendItem(const Core_packet& packet, Ply_play_event& event)
{
    std::vector<std::uint16_t> pitches;
    if (packet.canHaveProperty(PROP_ATTACHED_PITCHES) &&
        packet.getUInt16Vector(PROP_ATTACHED_PITCHES, pitches) == kPacketOk) {
        // The bend's pitches replace the targets collected so far, whereas a slide appends its
        // own.
        event.target_pitches.clear();
        for (std::uint16_t code : pitches) {
            Score_pitch pitch;
            pitch.fromCode(code);
            event.target_pitches.push_back(pitch);
        }
    }
    std::vector<std::uint8_t> kinds;
    std::vector<double> times;
    std::vector<std::int8_t> targets;
    packet.getUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, kinds);
    packet.getDoubleVector(PROP_BEND_WTIMES, times);
    packet.getInt8Vector(PROP_BEND_QUARTER_TONES_LIST, targets);
    buildBendCurve(event.bend_curve, kinds, times, targets);
}

// Updates the state that outlasts the current note. It runs for each item the queue passes, also
// for those between two events, so a change is not lost when no note starts at its position. The
// event is read only to choose the hairpin ramps.
void applyVoiceItem(Ply_compiler& compiler, const Ply_score_item& item, Ply_voice_state& s, const Ply_play_event& event)
{
    const Core_packet& packet = item.packet;
    switch (packet.type()) {
    case PACKET_MARKER_POINT: {
        std::vector<std::uint8_t> seen;
        if (packet.canHaveProperty(PROP_VOICES_SEEN))
            packet.getUInt8Vector(PROP_VOICES_SEEN, seen);
        // The lock is lifted only for a voice the marker point does not list. Without a list it is
        // lifted for whichever voice is being processed.
        if (std::find(seen.begin(), seen.end(), s.voice) == seen.end())
            s.dynamic_locked = false;
        break;
    }
    case PACKET_CHORD_SYMBOL: {
        Score_note_items voicing;
        // A symbol that yields no voicing clears the previous one, so the old chord is not kept
        // under the new symbol.
        if (fillFromChordSymbol(voicing, packet))
            s.chord_voicing = voicing;
        else
            s.chord_voicing.clear();
        break;
    }
    case PACKET_ADJUST_PITCH:
        // The value is set, not accumulated, and an instrument of the excluded base ids ends up
        // with 0. The instrument in force at this item decides, so the order of the queue matters
        // here.
        s.pitch_adjustment = 0;
        if (!s.instrument.baseIdIn500To599() && !s.instrument.baseIdIs680())
            s.pitch_adjustment = static_cast<std::int8_t>(readPacketInt(packet, PROP_ADJUST_HALF_STEPS).value_or(0));
        break;
    case PACKET_USE_INSTRUMENT:
        useInstrumentItem(compiler, packet, s);
        break;
    case PACKET_USE_RULES:
        useRulesItem(packet, s);
        break;
    case PACKET_DYNAMIC:
        dynamicItem(packet, s);
        break;
    case PACKET_EXPRESSION:
        expressionVoiceItem(packet, s);
        break;
    case PACKET_USER_TECHNIQUE:
        s.user_technique = readPacketUInt32(packet, PROP_USER_TECHNUM).value_or(0);
        break;
    case PACKET_SLIDE:
        // For this base id a slide counts as a gliss mark. applyNoteItem tests the opposite, so a
        // slide takes effect in just one of the two functions.
        if (s.instrument.m_base_id == kGlissOnSlideBaseId)
            s.gliss_mark = true;
        break;
    case PACKET_GLISS:
        s.gliss_mark = true;
        break;
    case PACKET_SWING:
        s.swing_division = readPacketEnumCode(packet, PROP_SWING_DIVISION).value_or(ENUM_SWING_DIVISION_SWING_NONE);
        // Percent, as swingOffset reads it; an absent value is straight time.
        s.swing_percent = readPacketFloat(packet, PROP_SWING_PERCENT).value_or(kStraightSwingPercent);
        break;
    case PACKET_HARP_TUNING: {
        // Starts again from zero, so a letter the new tuning does not name becomes natural and
        // does not keep its old alteration.
        s.harp_tuning.fill(0);
        std::vector<std::uint16_t> codes;
        if (packet.canHaveProperty(PROP_HARP_PITCHES))
            packet.getUInt16Vector(PROP_HARP_PITCHES, codes);
        for (std::uint16_t code : codes) {
            Score_pitch pitch;
            pitch.fromCode(code);
            s.harp_tuning[static_cast<std::size_t>(pitch.letterIndex())] = pitch.m_chromat;
        }
        break;
    }
    case PACKET_SLUR:
        // The depth counts open slurs: when an inner slur ends it goes from 2 to 1 and the outer
        // one stays in force.
        if (isEnd(packet)) {
            --s.slur_depth;
            s.slur_end = true;
        } else {
            ++s.slur_depth;
            s.slur_start = true;
        }
        break;
    case PACKET_HAIRPIN:
        // The list is rebuilt from the compiler's ramps at each hairpin item, start or end. It
        // holds indexes into hairpin_ramps, so that vector must not be reordered while they are in
        // use.
        s.active_ramps.clear();
        // The ramps are sorted by start: none after the event's start applies.
        for (std::size_t i = 0; i < compiler.hairpin_ramps.size(); ++i) {
            const Ply_hairpin_ramp& ramp = compiler.hairpin_ramps[i];
            if (positionBefore(event.start, ramp.start))
                break;
            // A ramp includes its start but not its end: one from the start of measure 3 to the
            // start of measure 5 covers an event on the first point and not one on the second.
            if (ramp.part_id == event.part_id && ramp.voice == s.voice && positionAtOrBefore(ramp.start, event.start) &&
                event.start < ramp.end)
                s.active_ramps.push_back(i);
        }
        break;
    case PACKET_OCTAVE:
        // An end does not have to match a type; it simply returns the voice to no shift.
        s.octave_shift = isEnd(packet) ? ENUM_OCTAVE_TYPE_NONE
                                       : readPacketEnumCode(packet, PROP_OCTAVE_TYPE).value_or(ENUM_OCTAVE_TYPE_NONE);
        break;
    case PACKET_GUITAR_TECHNIQUE: {
        const auto technique = readPacketEnumCode(packet, PROP_GUITAR_TECHNIQUE).value_or(ENUM_GUITAR_TECHNIQUE_NONE);
        // Only palm mute and slap have a code; any other technique gives 0 and leaves the set
        // alone.
        const std::uint32_t code = technique == ENUM_GUITAR_TECHNIQUE_PALM_MUTE ? kCodePalmMute
                                   : technique == ENUM_GUITAR_TECHNIQUE_SLAP    ? kCodeSlap
                                                                                : 0;
        if (code != 0 && isEnd(packet))
            s.techniques.erase(code);
        else if (code != 0)
            s.techniques.insert(code);
        break;
    }
    case PACKET_GUITAR_TUNING:
        s.capo = static_cast<std::uint8_t>(readPacketInt(packet, PROP_TAB_CAPO).value_or(0));
        break;
    default:
        break;
    }
}

// Changes only the event, so nothing set here reaches the next note. applyScoreItems calls it
// after applyVoiceItem for the same item, so the voice state already includes that item.
void applyNoteItem(const Ply_part_state& state, const Ply_voice_state& s, const Core_packet& item,
                   const Core_packet& notes, Ply_play_event& event)
{
    switch (item.type()) {
    case PACKET_EXPRESSION:
        expressionNoteItem(item, event);
        break;
    case PACKET_SLIDE:
        if (s.instrument.m_base_id != kGlissOnSlideBaseId) {
            event.slide = 1;
            // A slide without a direction counts as upward.
            event.slide_up = readPacketEnumCode(item, PROP_SLIDE_DIRECTION).value_or(ENUM_SLIDE_DIRECTION_UP) ==
                             ENUM_SLIDE_DIRECTION_UP;
            if (const auto code = readPacketInt(item, PROP_ATTACHED_PITCH); code && *code != 0) {
                Score_pitch target;
                target.fromCode(static_cast<std::uint16_t>(*code));
                event.target_pitches.push_back(target);
            }
        }
        break;
    case PACKET_BEND:
        bendItem(item, event);
        break;
    case PACKET_TRILL:
        trillItem(state, s, item, notes, event);
        break;
    case PACKET_PAUSE: {
        // Stays 0.0 when the packet has no duration, so a breath mark without one also counts as
        // having no pause.
        double duration = 0.0;
        if (item.canHaveProperty(PROP_PAUSE_DURATION))
            item.getDouble(PROP_PAUSE_DURATION, duration);
        if (readPacketEnumCode(item, PROP_PAUSE_TYPE).value_or(ENUM_PAUSE_TYPE_NONE) == ENUM_PAUSE_TYPE_BREATH_MARK &&
            duration == 0.0)
            event.setCondition(kFlagBreathWithoutPause);
        break;
    }
    case PACKET_JAZZ_BEND: {
        // Indexed by the distance from ENUM_JAZZ_BEND_TYPE_DOIT, so the order must follow the enum
        // from DOIT to SCOOP. The range check below keeps NONE and other values out of the table.
        static constexpr std::uint32_t kCodes[] = {fourCharCode("doit"), fourCharCode("fall"), fourCharCode("lfal"),
                                                   fourCharCode("rips"), fourCharCode("shak"), fourCharCode("scop")};
        const auto type = readPacketEnumCode(item, PROP_JAZZ_BEND_TYPE).value_or(ENUM_JAZZ_BEND_TYPE_NONE);
        if (type >= ENUM_JAZZ_BEND_TYPE_DOIT && type <= ENUM_JAZZ_BEND_TYPE_SCOOP)
            event.techniques.insert(kCodes[type - ENUM_JAZZ_BEND_TYPE_DOIT]);
        break;
    }
    default:
        break;
    }
}

bool atMeasureStart(const Score_pos& p)
{
    return p.m_count == 0 && p.m_divis != 0;
}

// Score order, then phase. A measure's "Marker point" comes before every item
// at the measure's start, graces' items included, so that what it resets
// (a voice's dynamic lock) holds for the whole measure.
bool itemBefore(const Ply_score_item& a, const Ply_score_item& b)
{
    // Without this rule a dynamic at the measure's start, which has grace number 1, would sort
    // ahead of a marker point with grace number 0, and the lock it sets would be lifted straight
    // away.
    const bool a_point = a.packet.type() == PACKET_MARKER_POINT;
    const bool b_point = b.packet.type() == PACKET_MARKER_POINT;
    if (a_point != b_point && a.position.m_marker == b.position.m_marker && atMeasureStart(a.position) &&
        atMeasureStart(b.position))
        return a_point;
    if (positionBefore(a.position, b.position))
        return true;
    if (positionBefore(b.position, a.position))
        return false;
    return a.phase < b.phase;
}

}  // namespace

// Voices count from 1. A voice of 0 gives the first state and a number past the end the last one:
// with four voices, 9 gives index 3. The vector must not be empty, or size() - 1 would wrap;
// initPartState sees to that.
Ply_voice_state& Ply_part_state::voiceState(std::uint32_t voice)
{
    const std::size_t index = voice == 0 ? 0 : std::min<std::size_t>(voice - 1u, voices.size() - 1u);
    return voices[index];
}

Ply_item_queue& Ply_part_state::queue(std::uint32_t voice)
{
    // Clamps exactly as voiceState does. Both vectors have the same size, so an event's state and
    // its queue belong to the same voice.
    const std::size_t index = voice == 0 ? 0 : std::min<std::size_t>(voice - 1u, queues.size() - 1u);
    return queues[index];
}

void initPartState(Ply_compiler& compiler, Score_document& document, Score_part& part, Ply_part_state& state)
{
    (void)compiler;
    // A part in which no voice was seen still gets one, which the clamping in voiceState and queue
    // relies on.
    const std::size_t count = std::max<std::uint8_t>(part.maxVoiceSeen(), 1);
    state.voices.assign(count, Ply_voice_state());
    state.queues.assign(count, Ply_item_queue());
    for (std::size_t i = 0; i < count; ++i)
        state.voices[i].voice = static_cast<std::uint8_t>(i + 1);
    collectMetapartItems(document, state);
    collectPartItems(part, state);
    for (Ply_item_queue& queue : state.queues) {
        // The sort must be stable: items with equal position and phase keep their collection
        // order, metapart before part, so where two set the same value the part's item is applied
        // last and wins.
        std::stable_sort(queue.items.begin(), queue.items.end(), itemBefore);
        queue.next = 0;
    }
}

// Consumes the queue of the event's voice up to the event's start. Items on the start itself are
// taken only up to the given phase, so a call for kItemBeforeNote leaves the end of a trill or
// hairpin queued for a later call. The cursor is kept in the queue between calls, so no item is
// applied twice.
void applyScoreItems(Ply_compiler& compiler, Score_part& part, Ply_part_state& state, std::uint32_t phase,
                     const Core_packet& notes, Ply_play_event& event)
{
    (void)part;
    Ply_voice_state& s = state.voiceState(event.voice);
    Ply_item_queue& queue = state.queue(event.voice);
    for (; queue.next < queue.items.size(); ++queue.next) {
        const Ply_score_item& item = queue.items[queue.next];
        // An item beyond the event stays where it is for a later event, and since the queue is
        // sorted, nothing after it can apply either.
        if (positionBefore(event.start, item.position))
            break;
        const bool at_note = positionsEqual(item.position, event.start);
        if (at_note && item.phase > phase)
            break;
        applyVoiceItem(compiler, item, s, event);
        // Items passed on the way change only the voice state. A trill lying between two notes is
        // therefore consumed without marking either of them.
        if (at_note && item.phase == phase)
            applyNoteItem(state, s, item.packet, notes, event);
    }
}

void copyVoiceStateToEvent(Ply_part_state& state, Ply_play_event& event)
{
    const Ply_voice_state& s = state.voiceState(event.voice);
    event.link_kind = static_cast<std::uint32_t>(s.instrument.m_playback_link);
    event.track_ref = s.instrument.m_track_ref;
    event.dynamic_level = s.dynamic_level;
    event.fractional_dynamic = s.dynamic_exact;
    // Inserted, not assigned, so the techniques that applyNoteItem gave this event are kept.
    event.techniques.insert(s.techniques.begin(), s.techniques.end());
    event.rules_id = s.rules_id;
    event.user_technique = s.user_technique;
    // On the first note of a slur, depth 1 with slur_start set gives slurred and going on, but not
    // slurred from the previous note. On the last, depth 0 with slur_end set gives slurred and
    // slurred from the previous note, but not going on.
    if (s.slur_depth > 0 || s.slur_end)
        event.setCondition(kFlagSlurred);
    if (s.slur_depth > 0)
        event.setCondition(kFlagSlurGoesOn);
    if ((s.slur_depth > 0 && !s.slur_start) || s.slur_end)
        event.setCondition(kFlagSlurredFromPrevious);
    // Channel 0 means the instrument change named none, and the event keeps the value it has.
    if (s.instrument_channel != 0)
        event.instrument_channel = s.instrument_channel;
    // Tuplet and grace notes keep their straight times. Otherwise start and end each get the
    // offset of their own place in the measure, so swing can change a note's length as well as
    // move it. Both time pairs are shifted alike.
    if (event.in_tuplet == 0 && event.grace_number == 0) {
        const double at_start = swingOffset(s, event.start.m_count, event.start.m_divis);
        const double at_end = swingOffset(s, event.end.m_count, event.end.m_divis);
        event.start_time_a += at_start;
        event.start_time_b += at_start;
        event.end_time_a += at_end;
        event.end_time_b += at_end;
    }
}

// Keeps the voice's previous notes up to date: a rest empties them, while a note packet adds to
// those already there. A packet without a voice counts as voice 1.
void restOrNotesItem(Ply_part_state& state, const Core_packet& packet)
{
    Ply_voice_state& s = state.voiceState(static_cast<std::uint32_t>(readPacketInt(packet, PROP_VOICE).value_or(1)));
    if (packet.type() == PACKET_REST) {
        s.previous_notes.clear();
        return;
    }
    Score_note_items notes;
    notes.readFromPacket(packet);
    for (const Score_note_item& item : notes)
        s.previous_notes.push_back(item);
}

// Pairs the notes of both lists by index and queues one technique code per pair, stopping at the
// end of the shorter list: three notes against two give two codes. The lists themselves change,
// because a pair in falling order has its pitches swapped, which leaves the lower pitch in a and
// the higher in b.
void intervalTechniques(Score_note_items& a, Score_note_items& b, std::deque<std::uint32_t>& queue)
{
    static constexpr std::uint32_t kBySemitones[] = {0, kTrillHalf, kTrillWhole, kMinorThird, kMajorThird, kFourth};
    queue.clear();
    auto i = a.begin();
    auto j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j) {
        std::int32_t d = j->m_pitch.semitones() - i->m_pitch.semitones();
        if (d < 0) {
            std::swap(i->m_pitch, j->m_pitch);
            d = -d;
        }
        // An interval without a code still queues a 0, so that an entry's index matches its pair.
        // C in a against the F above it in b gives d = 5 and kFourth.
        queue.push_back(d >= 1 && d <= 5 ? kBySemitones[d] : 0);
    }
}
