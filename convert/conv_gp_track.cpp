// One Guitar Zuv track becomes a part: the instrument from the track's
// program and string count, then per measure of the first voice a marker
// point, the attachments (ties, bends, slides, expressions, technique
// regions and hammer-on slurs) and the notes (graces, "Notes" and "Rest").
#include "convert/conv_gp_reader.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/records/pitch_list_packets.h"
#include "score/records/score_tab_tuning.h"
#include "score/values/score_pitch.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/instruments/ui_part_setup.h"
#include "score_tools/score_tables.h"
#include "score_tools/score_text_helpers.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace {

// Four ports of sixteen channels each. convertTrack refuses a shorter channel table, so the index
// it computes, 0 to 63, is in range without a further check.
constexpr std::size_t kChannelTableSize = 64;
constexpr std::int32_t kChannelsPerPort = 16;
constexpr std::int32_t kPorts = 4;
constexpr std::uint32_t kElectricGuitarId = 2800;
constexpr std::uint32_t kAcousticGuitarId = 2801;
constexpr std::uint32_t kBassGuitarId = 2830;
// A track of this many strings or fewer is a bass, whatever its program.
constexpr std::int32_t kBassStrings = 4;
constexpr std::size_t kAbbreviationLimit = 6;
constexpr std::int32_t kMaxMidiKey = 127;

// The file's string index counts down from here: index 6 is string 1 and index 1 is string 6.
constexpr std::uint8_t kHighestStringIndex = 7;
constexpr std::uint8_t kSymbolDead = 1;
constexpr std::uint8_t kSymbolHarmonic = kNoteSymbolDiamond;
constexpr std::uint8_t kDeadFret = 0xFF;
// The count and divisor here give 4/128 as the shown length of a grace, whatever duration the file
// gives it.
constexpr std::uint32_t kGraceShownCount = 4;
constexpr std::uint32_t kGraceShownDivis = 128;
// A grace of divisor 24 is written as a sixteenth.
constexpr std::uint32_t kGraceOddDivis = 24;
constexpr std::uint32_t kGraceWrittenDivis = 16;

// The order of the region steps after each beat.
enum Region_kind { kLetRing, kPalmMute, kHammer, kSlap, kRegionKinds };

// One span per region kind. m_number ties a start packet to its end packet, and m_end is where the
// end goes if the region closes now. Positions count from the start of a measure, so endOfMeasure
// has to rebase m_end before the next one begins.
struct Region {
    bool m_open = false;
    std::uint16_t m_number = 0;
    Score_dur m_end;
};

std::uint32_t trackFourCc(ustring_view text)
{
    return fourCharCodeFromText(text);
}

// The instrument-list entry a General MIDI program (from 0) stands for; 0 none.
std::uint32_t instrumentForProgram(std::int32_t program)
{
    // General MIDI programs from 0: 24 and 25 are the acoustic guitars, 26 to 31 the other
    // guitars, 32 to 39 the basses. Anything else gives 0, which makes convertTrack leave the
    // track out unless its few strings made it a bass.
    if (program == 24 || program == 25)
        return kAcousticGuitarId;
    if (program >= 26 && program <= 31)
        return kElectricGuitarId;
    if (program >= 32 && program <= 39)
        return kBassGuitarId;
    return 0;
}

// A measure without an entry reads as code 0, so callers need no check of their own.
int codeAt(const std::map<int, int>& codes, int measure)
{
    const auto it = codes.find(measure);
    return it != codes.end() ? it->second : 0;
}

// The beat after beat j of measure m of the first voice: the next one of
// the voice, else the first of the next measure; null at the end.
const File_gp_beat* nextGpBeat(const File_gp_track& track, std::size_t m, std::size_t j)
{
    const auto& measures = track.m_first_voice;
    if (j + 1 < measures[m]->m_beats.size())
        return measures[m]->m_beats[j + 1].get();
    // The look ahead stops at the next measure: if that one has no beats the result is null, even
    // when later measures have some. The pointer stays owned by the track.
    if (m + 1 < measures.size() && !measures[m + 1]->m_beats.empty())
        return measures[m + 1]->m_beats.front().get();
    return nullptr;
}

// The file marks a tie on its later note, but the "Tie" packet sits at the earlier one, so the
// converter has to ask the following beat. The comparison uses the raw string index, before any
// clamping to the tuning.
bool nextBeatHasTiedNote(const File_gp_beat* next, std::uint8_t string_index)
{
    if (next == nullptr || !next->m_normal)
        return false;
    for (const std::unique_ptr<File_gp_note>& note : next->m_notes) {
        if (note->m_tied && note->m_string_index == string_index)
            return true;
    }
    return false;
}

// The conversion of one track's first voice into its part.
class Track_pass {
public:
    // The reader, the track and the part are held by reference and must outlive the pass; the
    // tuning is copied.
    Track_pass(Conv_gp_reader& reader, const File_gp_track& track, Score_part& part, const Score_tab_tuning& tuning)
        : m_reader(reader), m_track(track), m_part(part), m_tuning(tuning)
    {}

    void run(const std::function<void(const ustring&)>& warn);

private:
    // Where a beat stands and how long it sounds. run fills it before converting the beat, and the
    // helpers only read it.
    struct Beat_place {
        std::size_t m_measure = 0;
        std::size_t m_beat = 0;
        Score_dur m_played;
        Score_dur m_hammer_end;  // after the beat, or at it on the measure's last beat
    };

    void convertNotes(const File_gp_beat& beat, const Beat_place& place, Core_packet& packet);
    void noteEffects(const File_gp_note& note, std::int32_t string, std::uint16_t pitch_code, const Beat_place& place,
                     std::array<bool, kRegionKinds>& marks);
    void addGrace(const File_gp_note& note, std::int32_t string, const Beat_place& place);
    void beatEffects(const File_gp_beat& beat, const Beat_place& place, Core_packet& packet,
                     std::array<bool, kRegionKinds>& marks);
    void regionSteps(const std::array<bool, kRegionKinds>& marks, const Beat_place& place);
    void endOfMeasure(std::size_t m);
    void openRegion(Region_kind kind, const Score_dur& end);
    void closeRegion(Region_kind kind);
    void regionPacket(Region_kind kind, bool start, const Score_dur& position);

    Conv_gp_reader& m_reader;
    const File_gp_track& m_track;
    Score_part& m_part;
    Score_tab_tuning m_tuning;
    // Kept across measures, so a note tied over a barline still finds the pitch it continues.
    std::map<std::int32_t, Score_pitch> m_last_pitch;  // by string number, for the whole track
    std::array<Region, kRegionKinds> m_regions;
    Score_dur m_position;
    Core_packet_list m_attachments;
    Core_packet_list m_notes;
    // The grace packet of the beat being converted.
    Core_packet m_grace{PACKET_NOTES};
    bool m_has_grace = false;
    std::vector<Score_pitch> m_grace_pitches;
    std::vector<std::uint8_t> m_grace_strings;
};

void Track_pass::run(const std::function<void(const ustring&)>& warn)
{
    const auto& measures = m_track.m_first_voice;
    for (std::size_t m = 0; m < measures.size(); ++m) {
        Core_packet point(PACKET_MARKER_POINT);
        // Measure 0 gets marker 100 and measure 3 gets 130, from the same constants the metapart
        // uses, so that a part's measures can be matched with it.
        point.setUInt32(PROP_MARKER, kGpFirstMeasureMarker + kGpMeasureMarkerStep * static_cast<std::uint32_t>(m));
        m_part.packetList().pushBack(point);
        // Positions are relative to the measure, so each one starts again from zero. The open
        // regions are not reset here, since they may cross the barline.
        m_position = Score_dur(0, 1);
        m_attachments.clear();
        m_notes.clear();
        const auto& beats = measures[m]->m_beats;
        for (std::size_t j = 0; j < beats.size(); ++j) {
            const File_gp_beat& beat = *beats[j];
            Beat_place place{m, j, {}, {}};
            // The advance is tried on a copy. If it fails, m_position stays where it was and the
            // next beat takes the place of the one left out.
            Score_dur after = m_position;
            if (!filePlayedDuration(beat, place.m_played) || !fileAdvancePosition(after, place.m_played)) {
                // A beat without a length that a packet can carry is left out.
                warn(formatWideString(u"Guitar Zuv import: measure %d, beat %d has no length (duration byte %d, "
                                      u"tuplet %d) and was left out",
                                      static_cast<int>(m + 1), static_cast<int>(j + 1),
                                      static_cast<int>(beat.m_duration_byte), static_cast<int>(beat.m_tuplet)));
                continue;
            }
            // A hammer-on slur reaches to the following note, so it normally ends where this beat
            // ends: a quarter-note beat at 1/4 gives the end 2/4. After the last beat that point
            // would be the barline, so the beat's own start is used until endOfMeasure decides
            // whether the slur goes on.
            place.m_hammer_end = j + 1 == beats.size() ? m_position : after;
            // A normal beat with an empty note list also becomes a rest; otherwise a "Notes"
            // packet would go out without pitches.
            const bool has_notes = beat.m_normal && !beat.m_notes.empty();
            Core_packet packet(has_notes ? PACKET_NOTES : PACKET_REST);
            packet.setUInt32(PROP_DURATION_COUNT, place.m_played.m_count);
            packet.setUInt32(PROP_DURATION_DIVIS, place.m_played.m_divis);
            Score_dur group;
            // Tuplet values of 0 and 1 mean no tuplet. When the group length can't be worked out,
            // the packet keeps its played duration but carries no tuplet properties.
            if (beat.m_tuplet > 1 && fileTupletGroup(beat, group)) {
                const auto fits = static_cast<std::uint32_t>(beat.m_tuplet);
                packet.setUInt32(PROP_TUPLET_FITS, fits);
                packet.setUInt32(PROP_TUPLET_INTO, tupletNormalCount(fits));
                packet.setUInt32(PROP_TUPLETGRP_COUNT, group.m_count);
                packet.setUInt32(PROP_TUPLETGRP_DIVIS, group.m_divis);
                packet.setEnum(PROP_BRACKETING_TYPE, trackFourCc(u"auto"));
                packet.setBool(PROP_SHOW_TUPLET_RATIO, false);
            }
            if (has_notes) {
                convertNotes(beat, place, packet);
            } else if (beat.m_rest || beat.m_empty) {
                // A rest neither opens nor closes a region; it only moves the pending end along,
                // so a technique can run across it. Writing the end of a closed region does no
                // harm, because openRegion sets it anew.
                for (int kind = 0; kind < kRegionKinds; ++kind)
                    m_regions[kind].m_end = kind == kHammer ? place.m_hammer_end : m_position;
            }
            // convertNotes has already pushed the grace packet, if there is one, so graces stand
            // directly before the beat they lead into.
            m_notes.pushBack(packet);
            m_position = after;
        }
        // This must come before the attachments are appended, because regions that end in this
        // measure put their end packets into that list.
        endOfMeasure(m);
        m_part.packetList().appendList(m_attachments);
        m_part.packetList().appendList(m_notes);
    }
}

void Track_pass::convertNotes(const File_gp_beat& beat, const Beat_place& place, Core_packet& packet)
{
    const int tonic = codeAt(m_reader.m_tonic_by_measure, static_cast<int>(place.m_measure));
    const int mode = codeAt(m_reader.m_mode_by_measure, static_cast<int>(place.m_measure));
    const std::int32_t string_count = static_cast<std::int32_t>(m_tuning.stringCount());
    const File_gp_beat* next = nextGpBeat(m_track, place.m_measure, place.m_beat);
    std::vector<Score_pitch> pitches;
    std::vector<std::uint8_t> strings;
    std::vector<std::uint8_t> symbols;
    bool any_symbol = false;
    // The marks are gathered over all notes of the beat, so one note with a technique is enough to
    // open or hold its region for the whole chord.
    std::array<bool, kRegionKinds> marks = {};
    // The grace state is cleared for each beat, since addGrace collects the graces of all its
    // notes into this one packet.
    m_grace = Core_packet(PACKET_NOTES);
    m_has_grace = false;
    m_grace_pitches.clear();
    m_grace_strings.clear();

    for (const std::unique_ptr<File_gp_note>& owned : beat.m_notes) {
        const File_gp_note& note = *owned;
        // Skipping these keeps the subtraction below from giving a negative string number.
        if (note.m_string_index > kHighestStringIndex)
            continue;
        std::int32_t string = kHighestStringIndex - note.m_string_index;
        // A string beyond the tuning is logged and moved to the last one: string 6 with four
        // strings tuned becomes 4. The note is kept, at the pitch its fret gives there.
        if (string > string_count) {
            logMessage(kLogErrors, u"String num %d not in tuning of size %d", static_cast<int>(string),
                       static_cast<int>(string_count));
            string = string_count;
        }
        std::uint8_t symbol = 0;
        bool artificial = false;
        std::int32_t fret = note.m_fret;
        const std::int32_t harmonic = note.m_has_effects ? note.m_effects.m_harmonic : 0;
        // One symbol per note, in this order: a dead note wins over the note's own harmonic, which
        // wins over a harmonic set on the whole beat.
        if (note.m_dead) {
            symbol = kSymbolDead;
            // A dead note may carry this byte in place of a fret; it counts as the open string, so
            // that the pitch is not computed 255 frets up.
            if (note.m_fret == kDeadFret)
                fret = 0;
        } else if (harmonic != 0) {
            symbol = kSymbolHarmonic;
            // Kinds 1 and 5 are handled as natural harmonics, every other nonzero kind as
            // artificial. For a harmonic set on the beat, the natural flag wins when both are set.
            artificial = harmonic != 1 && harmonic != 5;
        } else if (beat.m_has_effects && (beat.m_effects.m_natural_harmonic || beat.m_effects.m_artificial_harmonic)) {
            symbol = kSymbolHarmonic;
            artificial = !beat.m_effects.m_natural_harmonic;
        }
        Score_pitch pitch = m_tuning.fretPitch(fret, string, symbol, artificial, tonic, mode);
        // A tied note takes the pitch last sounded on its string and ignores its own fret. With no
        // earlier note on that string it keeps the pitch computed from the fret.
        if (note.m_tied) {
            const auto last = m_last_pitch.find(string);
            if (last != m_last_pitch.end())
                pitch = last->second;
        }
        // The three lists run in parallel: entry i of each belongs to the same note. A note
        // without a symbol still adds a 0, or the later symbols would shift to the wrong notes.
        pitches.push_back(pitch);
        strings.push_back(static_cast<std::uint8_t>(string));
        symbols.push_back(symbol);
        any_symbol = any_symbol || symbol != 0;
        m_last_pitch[string] = pitch;
        const std::uint16_t code = pitch.toCode();

        if (nextBeatHasTiedNote(next, note.m_string_index)) {
            Core_packet tie(PACKET_TIE);
            setGpPosition(tie, m_position);
            tie.setUInt16(PROP_ATTACHED_PITCH, code);
            m_attachments.pushBack(tie);
        }
        // A tied note with effects of its own carries nothing on by being tied; only its own flags
        // count for the regions.
        if (note.m_has_effects) {
            noteEffects(note, string, code, place, marks);
        } else if (note.m_tied) {
            // A plain tied note carries every open region on.
            for (int kind = 0; kind < kRegionKinds; ++kind)
                marks[kind] = marks[kind] || m_regions[kind].m_open;
        }
    }
    // The beat's effects can add the slap mark, so they must be read before regionSteps compares
    // the marks with the open regions.
    if (beat.m_has_effects)
        beatEffects(beat, place, packet, marks);
    if (m_has_grace) {
        m_grace.setBool(PROP_IS_GRACE_NOTE, true);
        m_grace.setUInt32(PROP_GRACE_DUR_COUNT, kGraceShownCount);
        m_grace.setUInt32(PROP_GRACE_DUR_DIVIS, kGraceShownDivis);
        m_grace.setUInt8Vector(PROP_TAB_STRINGS, m_grace_strings);
        m_grace.checkStatus(writePitchList(m_grace_pitches, m_grace, PROP_PITCHES), PROP_PITCHES);
        m_notes.pushBack(m_grace);
    }
    regionSteps(marks, place);
    if (any_symbol)
        packet.setUInt8Vector(PROP_NOTE_SYMBOLS, symbols);
    packet.checkStatus(writePitchList(pitches, packet, PROP_PITCHES), PROP_PITCHES);
    packet.setUInt8Vector(PROP_TAB_STRINGS, strings);
}

void Track_pass::noteEffects(const File_gp_note& note, std::int32_t string, std::uint16_t pitch_code,
                             const Beat_place& place, std::array<bool, kRegionKinds>& marks)
{
    const File_gp_note_effects& effects = note.m_effects;
    if (effects.m_has_bend) {
        // The length as a plain number, so 3/8 gives 0.375. Without the cast, integer division
        // would make it 0.
        const double duration = static_cast<double>(place.m_played.m_count) / place.m_played.m_divis;
        m_reader.convertBend(effects.m_bend, m_position, duration, pitch_code, m_attachments);
    }
    if (effects.m_has_grace)
        addGrace(note, string, place);
    const std::int32_t slide = effects.m_slide;
    // Kinds 0, 5 and 6 give no packet. Kinds 1 and 2 take their direction from the next note on
    // the same string, 3 is always down and 4 always up; other kinds get a slide without a
    // direction.
    if (slide != 0 && slide != 5 && slide != 6) {
        Core_packet packet(PACKET_SLIDE);
        setGpPosition(packet, m_position);
        packet.setUInt16(PROP_ATTACHED_PITCH, pitch_code);
        packet.setEnum(PROP_INTO_OUTOF, trackFourCc(u"outf"));
        const char16_t* direction = nullptr;
        if (slide == 1 || slide == 2) {
            std::int32_t next_fret = 0;
            const File_gp_beat* next = nextGpBeat(m_track, place.m_measure, place.m_beat);
            if (next != nullptr && !next->m_rest && !next->m_empty) {
                for (const std::unique_ptr<File_gp_note>& other : next->m_notes) {
                    if (other->m_string_index == note.m_string_index) {
                        next_fret = other->m_fret;
                        break;
                    }
                }
            }
            // Fret 5 followed by fret 7 goes up, 7 followed by 5 goes down. Equal frets, or no
            // next note on this string, where next_fret stays 0, also give down.
            direction = note.m_fret < next_fret ? u"up  " : u"dn  ";
        } else if (slide == 3) {
            direction = u"dn  ";
        } else if (slide == 4) {
            direction = u"up  ";
        }
        if (direction != nullptr)
            packet.setEnum(PROP_SLIDE_DIRECTION, trackFourCc(direction));
        m_attachments.pushBack(packet);
    }
    marks[kLetRing] = marks[kLetRing] || effects.m_let_ring;
    marks[kPalmMute] = marks[kPalmMute] || effects.m_palm_mute;
    marks[kHammer] = marks[kHammer] || effects.m_hammer;
}

// Adds one note's grace to the beat's shared grace packet. The duration belongs to the packet, so
// the last note with a grace sets it, while pitches and strings pile up side by side. A length of
// 1/24 is written as 1/16.
void Track_pass::addGrace(const File_gp_note& note, std::int32_t string, const Beat_place& place)
{
    const File_gp_note_effects& effects = note.m_effects;
    Score_dur duration = effects.m_grace_duration;
    if (duration.m_divis == kGraceOddDivis)
        duration.m_divis = kGraceWrittenDivis;
    m_grace.setUInt32(PROP_DURATION_COUNT, duration.m_count);
    m_grace.setUInt32(PROP_DURATION_DIVIS, duration.m_divis);
    const int tonic = codeAt(m_reader.m_tonic_by_measure, static_cast<int>(place.m_measure));
    const int mode = codeAt(m_reader.m_mode_by_measure, static_cast<int>(place.m_measure));
    m_grace_pitches.push_back(m_tuning.fretPitch(effects.m_grace_fret, string, 0, false, tonic, mode));
    m_grace_strings.push_back(static_cast<std::uint8_t>(string));
    m_has_grace = true;
}

void Track_pass::beatEffects(const File_gp_beat& beat, const Beat_place& place, Core_packet& packet,
                             std::array<bool, kRegionKinds>& marks)
{
    const File_gp_beat_effects& effects = beat.m_effects;
    if (effects.m_tap)
        addGpExpression(m_attachments, u"tap", m_position);
    marks[kSlap] = marks[kSlap] || effects.m_slap;
    if (effects.m_pick_stroke == 1) {
        addGpExpression(m_attachments, u"upbw", m_position);
    } else if (effects.m_pick_stroke == 2) {
        addGpExpression(m_attachments, u"dnbw", m_position);
    } else if (effects.m_pick_stroke != 0) {
        // An unknown value is only logged; the beat keeps its notes and gets no stroke mark.
        logMessage(kLogErrors, u"Conv_gp_reader:  Measure %d, beat %d has unknown pickstroke value %d",
                   static_cast<int>(place.m_measure + 1), static_cast<int>(place.m_beat + 1),
                   static_cast<int>(effects.m_pick_stroke));
    }
    // The first stroke byte wins when both are set.
    if (effects.m_second_stroke != 0)
        packet.setEnum(PROP_ARPEGGIO, trackFourCc(u"ardn"));
    if (effects.m_first_stroke != 0)
        packet.setEnum(PROP_ARPEGGIO, trackFourCc(u"arup"));
}

// Compares the beat's marks with the open regions: open, close or extend. Closing uses the end
// stored at the last marked beat, not the current position. With let ring on the first three of
// four quarters, the region opens at 0, its end moves to 1/4 and 2/4, and the fourth beat closes
// it at 2/4.
void Track_pass::regionSteps(const std::array<bool, kRegionKinds>& marks, const Beat_place& place)
{
    for (int k = 0; k < kRegionKinds; ++k) {
        const auto kind = static_cast<Region_kind>(k);
        Region& region = m_regions[k];
        const Score_dur end = kind == kHammer ? place.m_hammer_end : m_position;
        if (marks[k] && !region.m_open)
            openRegion(kind, end);
        else if (!marks[k] && region.m_open)
            closeRegion(kind);
        else if (marks[k])
            region.m_end = end;
    }
}

// Decides at each barline which open regions go on, by looking at the first beat of the next
// measure. With no next measure, or an empty one, every flag stays false and all regions close, so
// none is left open at the end of the track.
void Track_pass::endOfMeasure(std::size_t m)
{
    const auto& measures = m_track.m_first_voice;
    const File_gp_beat* next = nullptr;
    if (m + 1 < measures.size() && !measures[m + 1]->m_beats.empty())
        next = measures[m + 1]->m_beats.front().get();
    std::array<bool, kRegionKinds> runs = {};
    if (next != nullptr) {
        // A pause at the start of the next measure keeps every open region alive, in line with
        // run, where rests only move the pending end.
        const bool pause = next->m_rest || next->m_empty;
        runs[kLetRing] = runs[kPalmMute] = pause;
        if (!pause && next->m_normal) {
            for (const std::unique_ptr<File_gp_note>& note : next->m_notes) {
                if (note->m_has_effects) {
                    runs[kLetRing] = note->m_effects.m_let_ring;
                    runs[kPalmMute] = note->m_effects.m_palm_mute;
                } else if (note->m_tied) {
                    runs[kLetRing] = runs[kPalmMute] = true;
                }
                if (runs[kLetRing] && runs[kPalmMute])
                    break;
            }
        }
        bool tied = false;
        bool plain_or_hammer = false;
        for (const std::unique_ptr<File_gp_note>& note : next->m_notes) {
            tied = tied || note->m_tied;
            plain_or_hammer = plain_or_hammer || !note->m_has_effects || note->m_effects.m_hammer;
        }
        runs[kSlap] = pause || (next->m_has_effects && next->m_effects.m_slap) ||
                      (next->m_normal && !next->m_has_effects && tied);
        // A plain first note counts too, because a hammer-on from the last beat lands on it. The
        // slur then gets its end at the start of that measure, and regionSteps closes it there if
        // the note has no hammer mark.
        runs[kHammer] = pause || (next->m_normal && (plain_or_hammer || tied));
    }
    for (int k = 0; k < kRegionKinds; ++k) {
        Region& region = m_regions[k];
        if (!region.m_open)
            continue;
        // The end moves to the start of the next measure, in that measure's own counting. next
        // can't be null here, since a flag is only set when there is a next beat.
        if (runs[k])
            region.m_end = Score_dur(0, next->m_duration.m_divis);
        else
            closeRegion(static_cast<Region_kind>(k));
    }
}

// The start packet goes out at once, while the end packet waits until closeRegion knows the last
// position.
void Track_pass::openRegion(Region_kind kind, const Score_dur& end)
{
    regionPacket(kind, true, m_position);
    m_regions[kind].m_open = true;
    m_regions[kind].m_end = end;
}

void Track_pass::closeRegion(Region_kind kind)
{
    Region& region = m_regions[kind];
    // The end packet must be written before the number goes up, or it would not match its start.
    // The first region of a kind uses 0 for both ends, the next one 1.
    regionPacket(kind, false, region.m_end);
    region.m_open = false;
    ++region.m_number;
}

void Track_pass::regionPacket(Region_kind kind, bool start, const Score_dur& position)
{
    // Each kind counts its own regions, so a let ring and a palm mute may both carry number 0; the
    // technique code tells them apart.
    const std::uint16_t number = m_regions[kind].m_number;
    switch (kind) {
    case kLetRing:
        addTechniqueRegion(m_attachments, ENUM_GUITAR_TECHNIQUE_LET_RING, start, number, position);
        break;
    case kPalmMute:
        addTechniqueRegion(m_attachments, ENUM_GUITAR_TECHNIQUE_PALM_MUTE, start, number, position);
        break;
    case kSlap:
        addTechniqueRegion(m_attachments, ENUM_GUITAR_TECHNIQUE_SLAP, start, number, position);
        break;
    case kHammer:
    case kRegionKinds:
        addHammerSlur(m_attachments, start, number, position);
        break;
    }
}

}  // namespace

void Conv_gp_reader::leaveOutTrack(const File_gp_track& track, const char16_t* reason)
{
    // The reason is the middle of the sentence and has to read on from the track name, such as
    // "has no strings".
    warn(formatWideString(u"Guitar Zuv import: track \"%s\" %s and was left out", track.m_name.c_str(), reason));
    countDropped(1);
}

bool Conv_gp_reader::convertTrack(Score_document& document, const File_gp_track& track)
{
    // Fails without a warning and without counting a dropped track, unlike the checks below.
    if (m_song == nullptr || m_song->m_channels.size() < kChannelTableSize)
        return false;
    if (track.m_tuning.empty()) {
        leaveOutTrack(track, u"has no strings");
        return false;
    }
    std::size_t channel_index = 0;
    // Ports and channels count from 1: port 2, channel 3 gives 16 + 2 = 18, and port 4, channel 16
    // gives 63. Numbers outside these ranges fall back to entry 0.
    if (track.m_port >= 1 && track.m_port <= kPorts && track.m_channel >= 1 && track.m_channel <= kChannelsPerPort)
        channel_index = static_cast<std::size_t>((track.m_port - 1) * kChannelsPerPort + (track.m_channel - 1));
    std::uint32_t instrument = instrumentForProgram(m_song->m_channels[channel_index]->m_program);
    // This has to precede the test for 0, so that a track with four strings or fewer is kept as a
    // bass even when its program is no guitar.
    if (track.m_tuning.size() <= static_cast<std::size_t>(kBassStrings) || track.m_string_count <= kBassStrings)
        instrument = kBassGuitarId;
    if (instrument == 0) {
        leaveOutTrack(track, u"is not a guitar or bass");
        return false;
    }

    std::vector<Score_pitch> open_strings;
    for (const std::int32_t value : track.m_tuning) {
        // Only accepted strings count towards the limit, so a skipped value doesn't use up a
        // place. The signed comparison matters: a negative string count ends the loop at once
        // instead of turning into a huge unsigned limit.
        if (static_cast<std::int64_t>(open_strings.size()) >= track.m_string_count)
            break;
        if (value < 0)
            continue;
        if (value > kMaxMidiKey) {
            warn(formatWideString(u"Guitar Zuv import: track \"%s\" tunes a string to %d, which is no MIDI note; "
                                  u"the string was left out",
                                  track.m_name.c_str(), static_cast<int>(value)));
            continue;
        }
        Score_pitch pitch;
        // Open strings are spelled in C major whatever the song's key; the key in force only
        // enters when fretPitch spells the notes. The check above keeps the value within 8 bits.
        pitch.spellInKey(static_cast<std::uint8_t>(value), ENUM_TONIC_C, ENUM_TONIC_MODE_MAJOR, false);
        open_strings.push_back(pitch);
    }
    // The tuning may have had entries and still give no usable string, for instance when all are
    // negative.
    if (open_strings.empty()) {
        leaveOutTrack(track, u"has no strings");
        return false;
    }

    UI_instrument_entry entry;
    if (!UI_instrument_list::builtin().findEntry(instrument, entry)) {
        // An unknown instrument does not stop the track: the entry keeps only its id, and the
        // tuning and staff kind are filled in below.
        logMessage(kLogErrors, u"Guitar Zuv import: instrument %u is not in the instrument list", unsigned(instrument));
        entry.m_instrument_id = instrument;
    }
    // The part is added only after every reason to leave the track out has been checked, so a
    // dropped track leaves no empty part in the document.
    Score_part* part = document.addPart(0);
    if (part == nullptr)
        return false;
    const ustring abbreviation = abbreviateName(track.m_name, kAbbreviationLimit);
    // The track's own strings replace those of the list entry. The same strings go into the tuning
    // used for the pitches, so the tablature and the notes agree.
    entry.m_tab_tuning = open_strings;
    entry.m_part_setup_type = kStaffKindStandardAndTab;
    Score_tab_tuning tuning;
    tuning.setTuning(open_strings, 0);

    UI_part_setup setup(document);
    setup.applyInstrumentEntry(entry, true);
    setup.setPartType(static_cast<std::int32_t>(kPartTypeNotation));
    // The track's name is used only together with a usable abbreviation; otherwise both come from
    // the first name of the instrument entry.
    if (!track.m_name.empty() && !abbreviation.empty()) {
        setup.setPartNames(track.m_name, abbreviation);
        setup.setTrackNames(track.m_name, abbreviation);
    } else if (!entry.m_names.empty()) {
        const ustring name(entry.m_names.front().m_name.begin(), entry.m_names.front().m_name.end());
        const ustring abbr(entry.m_names.front().m_abbr.begin(), entry.m_names.front().m_abbr.end());
        setup.setPartNames(name, abbr);
        setup.setTrackNames(name, abbr);
    }
    setup.setTrackPan(-1.0f, 1.0f);
    setup.readInstrument(document);
    setup.applyToNewPart(document, *part);

    Track_pass pass(*this, track, *part, tuning);
    // The pass is not part of the reader class, so it is handed the warning function as a
    // callable. It runs to its end here, while the track, the part and the reader are all still
    // alive.
    pass.run([this](const ustring& text) { warn(text); });
    return true;
}
