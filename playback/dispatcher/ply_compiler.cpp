/*
 * Prepares the tables that one compile looks things up in, and does the time arithmetic over the
 * measures. buildMarkerTable must run before the lookups below it, since they treat a marker the
 * table lacks as having no length, no time and no successor. Lengths and offsets are added as
 * exact fractions and become floating-point only as score times. The lead-in shares the table with
 * the measures, so stepping from one measure to the next goes through nextEntry, which knows its
 * special place.
 */
#include "playback/dispatcher/ply_compiler.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_rational.h"
#include "score/document/score_document.h"
#include "score/maps/score_time.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "util/log.h"

#include <limits>

namespace {

// Instrument ids of the sections, by the sampler's section codes.
struct Section_code {
    std::uint32_t code;
    std::uint32_t instrument_id;
};
constexpr Section_code kSectionCodes[] = {
    {fourCharCode("vlns"), 2200},
    {fourCharCode("vlas"), 2202},
    {fourCharCode("cels"), 2203},
    {fourCharCode("bsss"), 2204},
};

// Channels count from 1 here, as in the usual General MIDI numbering, where drums play on channel
// 10.
constexpr std::uint8_t kExportDrumChannel = 10;
constexpr std::uint8_t kExportChannelsPerPort = 16;
constexpr std::uint32_t kExportDrumSet = 99;

}  // namespace

Ply_compiler::Ply_compiler()
{
    instruments.max_load_factor(1.0f);
    marker_start_times.max_load_factor(1.0f);
}

std::uint8_t listedProgram(const UI_instrument_entry& entry)
{
    return entry.m_gm_export != 0 ? entry.m_gm_export : entry.m_midi_program;
}

void prepareExportInstruments(std::list<Score_instrument>& instruments)
{
    // Each pitched part gets a channel of its own, past the drums' channel,
    // the next port once a port's channels are taken: a file meant for
    // other players must not play every part as the first part's program.
    std::uint32_t port = 0;
    // Raised before use, so the first pitched instrument gets channel 1.
    std::uint8_t channel = 0;
    for (Score_instrument& instrument : instruments) {
        const std::int32_t kind = instrument.m_playback_link;
        // Instruments on any other link stay as they are and use up no channel.
        if (kind != kLinkBuiltIn2 && kind != kLinkBuiltIn3)
            continue;
        UI_instrument_entry entry;
        // An instrument without a list entry keeps the program it already has.
        if (UI_instrument_list::listOfKind(kind).findEntry(instrument.m_instrument_id, entry))
            instrument.m_midi_program = listedProgram(entry);
        instrument.m_playback_link = ENUM_PLAYBACK_LINK_MIDI_EXPORT;
        // The drum test below reads the base id, so it is brought up to date first.
        instrument.updateBaseId();
        // These two base ids are handled as drum kits. They all share channel 10 of port 0, and
        // the channel counter does not move for them.
        if (instrument.m_base_id == 680 || instrument.m_base_id == 2690) {
            instrument.m_midi_channel = kExportDrumChannel;
            instrument.m_drum_set = kExportDrumSet;
            instrument.m_midi_bus = 0;
            continue;
        }
        // A port holds 15 pitched instruments: the ninth gets channel 9, the tenth channel 11 and
        // the fifteenth channel 16. The sixteenth would reach 17 and so starts the next port on
        // channel 1.
        if (++channel == kExportDrumChannel)
            ++channel;
        if (channel > kExportChannelsPerPort) {
            ++port;
            channel = 1;
        }
        instrument.m_midi_channel = channel;
        instrument.m_midi_bus = port;
    }
}

void fillInstrumentTable(Ply_compiler& compiler, const std::list<Score_instrument>& instruments)
{
    for (const Score_instrument& instrument : instruments)
        compiler.instruments[instrument.m_track_ref] = instrument;
}

void collectSectionIds(Ply_compiler& compiler, const std::vector<std::uint32_t>& section_codes)
{
    // The ids go into a set, so a code given twice has no further effect.
    for (std::uint32_t code : section_codes) {
        for (const Section_code& section : kSectionCodes) {
            if (section.code == code)
                compiler.section_ids.insert(section.instrument_id);
        }
    }
}

const Ply_drum_set* findDrumSet(const Ply_compiler& compiler, std::uint32_t id)
{
    for (const Ply_drum_set& set : compiler.drum_sets) {
        if (set.id() == id)
            return &set;
    }
    return nullptr;
}

void buildMarkerTable(Ply_compiler& compiler, Score_document& document)
{
    compiler.marker_table.clear();
    compiler.marker_start_times = std::unordered_map<std::uint32_t, double>(8);
    compiler.marker_start_times.max_load_factor(1.0f);
    const Score_dur lead_in = firstMeasureGraceLength(document);
    // The lead-in gets a length but no start time of its own; scoreTimeAt counts a missing start
    // as 0.0, which is where the lead-in begins.
    compiler.marker_table[kLeadInMarker] = lead_in;
    compiler.measure_99 = false;
    // The running time as a whole part and a rational remainder below 1, so
    // counts stay small over long scores.
    Ply_rational running = Ply_rational::of(lead_in);
    std::uint64_t whole = 0;
    for (Score_part_cursor cursor = document.metapart().cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT));
         cursor.stepForward();) {
        const Core_packet& packet = *cursor.packet();
        const auto marker = readPacketUInt32(packet, PROP_MARKER);
        const auto bound = readPacketUInt32(packet, PROP_RHYTHMIC_BOUND);
        const auto lcm = readPacketUInt32(packet, PROP_RHYTHMIC_LCM);
        if (!marker || !bound || !lcm)
            continue;
        // A zero divisor would spoil the running sum for every later measure, so the packet adds
        // neither an entry nor any time.
        if (*lcm == 0) {
            logMessage(kLogErrors, u"Compiler: measure %u with Rhythmic LCM 0 skipped", *marker);
            continue;
        }
        // A real measure 99 replaces the lead-in's entry in the table, and this flag tells the
        // other functions to treat the entry as an ordinary measure.
        compiler.measure_99 = compiler.measure_99 || *marker == kLeadInMarker;
        compiler.marker_table[*marker] = Score_dur(*bound, *lcm);
        // The start is stored before the measure's own length is added. With a lead-in of 1/8 and
        // measures of 4/4 and 3/4, the starts are 0.125 and 1.125, and a third measure would start
        // at 1.875.
        compiler.marker_start_times[*marker] = running.toDouble() + static_cast<double>(whole);
        running = running + Ply_rational{*bound, *lcm};
        // Moves the whole notes out of the fraction: 1/8 plus 4/4 makes 9/8, which becomes 1 whole
        // and a remainder of 1/8.
        whole += running.splitWhole();
    }
}

Score_dur measureLengthOf(const Ply_compiler& compiler, std::uint32_t marker)
{
    const auto it = compiler.marker_table.find(marker);
    return it == compiler.marker_table.end() ? Score_dur(0, 1) : it->second;
}

double scoreTimeAt(const Ply_compiler& compiler, const Score_pos& position)
{
    const auto it = compiler.marker_table.find(position.m_marker);
    if (it == compiler.marker_table.end())
        return 0.0;
    double offset = 0.0;
    // The measure-end count is a marker value and not a real count, so it must be tested before
    // any division. A divisor of 0 leaves the offset at 0.0.
    if (position.m_count == kMeasureEndCount)
        offset = it->second.m_divis == 0 ? 0.0 : double(it->second.m_count) / double(it->second.m_divis);
    else if (position.m_divis != 0)
        offset = double(position.m_count) / double(position.m_divis);
    // With a first measure that starts at 0.125, count 1 with divisor 4 gives 0.375.
    const auto start = compiler.marker_start_times.find(position.m_marker);
    return offset + (start == compiler.marker_start_times.end() ? 0.0 : start->second);
}

namespace {

// The table entry after it; the lead-in, wherever its key sorts among the
// measure markers, lies before the first measure and after none.
std::map<std::uint32_t, Score_dur>::const_iterator nextEntry(const Ply_compiler& compiler,
                                                             std::map<std::uint32_t, Score_dur>::const_iterator it)
{
    const auto& table = compiler.marker_table;
    // After the lead-in comes the lowest key of the table, after any other entry the next key.
    // With the keys 1, 99 and 100, where 99 is the lead-in, the order is 99, 1, 100.
    const bool lead_in = !compiler.measure_99 && it->first == kLeadInMarker;
    auto next = lead_in ? table.begin() : std::next(it);
    // Steps over the lead-in when it turns up as a successor. If it is the only entry, begin() is
    // the lead-in itself and this step leads to the end of the table.
    if (next != table.end() && next->first == kLeadInMarker && !compiler.measure_99)
        ++next;
    return next;
}

}  // namespace

std::uint32_t nextMarker(const Ply_compiler& compiler, std::uint32_t marker)
{
    const auto it = compiler.marker_table.find(marker);
    if (it == compiler.marker_table.end())
        return 0;
    const auto next = nextEntry(compiler, it);
    return next == compiler.marker_table.end() ? 0 : next->first;
}

Score_pos advancePosition(const Ply_compiler& compiler, const Score_pos& position, Score_dur duration)
{
    auto it = compiler.marker_table.find(position.m_marker);
    if (it == compiler.marker_table.end())
        return Score_pos(kNoMarker, 0, 1, 0);
    Ply_rational offset{0, 1};
    if (position.m_count != kMeasureEndCount && position.m_divis != 0)
        offset = Ply_rational{position.m_count, position.m_divis};
    // A duration with a divisor of 0 counts as no duration.
    Ply_rational left = duration.m_divis == 0 ? Ply_rational{0, 1} : Ply_rational{duration.m_count, duration.m_divis};
    for (;;) {
        const Ply_rational length = Ply_rational::of(it->second);
        const Ply_rational remaining = length.minus(offset);
        // The comparison is strict, so a duration that just fills the measure moves on to count 0
        // of the next. From 3/4 in a 4/4 measure, a duration of 1/2 uses up 1/4 here and ends at
        // 1/4 of the following measure. The grace number is carried over unchanged.
        if (left < remaining)
            return (offset + left).toPosition(it->first, position.m_grace_num, it->second);
        left = left.minus(remaining);
        // Each round moves one entry on and nextEntry does not lead back to the lead-in, so the
        // loop ends at the last measure at the latest. A duration that ends exactly on the final
        // bar line also returns here, with the measure's full length as its count.
        const auto next = nextEntry(compiler, it);
        if (next == compiler.marker_table.end())
            return Score_pos(it->first, it->second.m_count, it->second.m_divis, position.m_grace_num);
        it = next;
        offset = Ply_rational{0, 1};
    }
}
