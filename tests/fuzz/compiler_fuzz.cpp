// Opens arbitrary bytes as a score file through the open path and compiles
// what opens for playback with a drum set for its percussion, builds the
// other lists of a compile and searches the rehearsal marks, then checks
// what the compiler promises of its lists: events in time order, positions
// sorted without neighbours equal, parallel trigger vectors, sequence notes
// and MIDI messages in time order.
#include "core/core_storage.h"
#include "playback/dispatcher/ply_compile_parts.h"
#include "playback/dispatcher/ply_play_order.h"
#include "playback/dispatcher/ply_position_order.h"
#include "playback/dispatcher/ply_rehearsal_search.h"
#include "playback/dispatcher/ply_score_lists.h"
#include "playback/dispatcher/ply_sequence_events.h"
#include "playback/dispatcher/ply_triggers.h"
#include "score/check/score_open.h"
#include "tests/support/temp_folder.h"
#include "text/text_convert.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Every input reuses this one path: the static is set on the first call, and later calls return
// the same string, so each run overwrites the file of the run before.
const ustring& inputPath()
{
    static const ustring path = [] {
        // Removed with the input at the process's exit.
        static const test_support::TempFolder folder("compiler-fuzz");
        // With an empty folder path the join below would give plain "input", a file in the working
        // directory.
        if (folder.path().empty())
            std::abort();
        return utf8StringToWide((folder.path() / "input").string());
    }();
    return path;
}

// Parsed once and then shared by all inputs, which is why callers get it as const and the compiler
// is given a copy.
const Ply_drum_set& fuzzDrumSet()
{
    static const Ply_drum_set set = [] {
        static const char kText[] =
            "<drum-map id=\"99\"><sound name=\"Kick\"><notated-pitch>F4</notated-pitch>"
            "<sample-component>1</sample-component><sample-pitch>C2</sample-pitch></sound>"
            "<sound name=\"Hat\"><notated-pitch>G5</notated-pitch><notated-symbol>x</notated-symbol>"
            "<sample-component>3</sample-component><sample-pitch>F#2</sample-pitch></sound></drum-map>";
        Ply_drum_set out;
        // The length leaves out the literal's terminating zero. A failure here means the fixed
        // text itself no longer parses, whatever the fuzz input is.
        if (!readDrumSetBytes(out, kText, sizeof kText - 1))
            std::abort();
        return out;
    }();
    return set;
}

// Takes the compiler that compileDocument has already run on the same document. A broken promise
// aborts, while a Core_packet_error passes up to the caller's catch.
void checkLists(Ply_compiler& compiler, Score_document& document)
{
    std::vector<Ply_flow_record> records;
    Ply_marker_map markers;
    buildPlayOrder(compiler, document, records, markers);
    if (records.empty() || records[0].m_section_number != 0)
        std::abort();
    std::vector<Score_pos> points;
    std::vector<Score_dur> spans;
    buildMeasureBeatTriggers(document, points, spans);
    if (points.size() != spans.size() || points.empty())
        std::abort();
    // A score without parts still goes through the rhythm builder, under id 1; partAt(0) is
    // reached only when there is a part.
    const std::uint32_t first_part = document.partCount() == 0 ? 1 : document.partAt(0)->partId();
    for (std::uint8_t voice : {std::uint8_t(0), std::uint8_t(1)}) {
        buildPartRhythmTriggers(document, first_part, voice, points, spans);
        if (points.size() != spans.size() || points.empty())
            std::abort();
    }
    std::vector<Ply_play_event> notes;
    std::vector<Ply_sequence_message> midi;
    buildSequenceEvents(compiler, document, notes, midi);
    // Comparing from the second entry lets empty and one-entry lists pass. Only a later note that
    // sorts strictly before its predecessor fails, so ties are allowed.
    for (std::size_t i = 1; i < notes.size(); ++i) {
        if (eventBefore(notes[i], notes[i - 1]))
            std::abort();
    }
    // Equal times pass here too: 0, 480, 480 is accepted, while 0, 480, 240 aborts at index 2.
    for (std::size_t i = 1; i < midi.size(); ++i) {
        if (midi[i].score_time < midi[i - 1].score_time)
            std::abort();
    }
    // From here on the lists are only built, not compared with anything, so these calls fail only
    // by crashing or throwing.
    std::vector<Ply_pause_mark> pauses;
    buildPauseList(compiler, document, pauses);
    std::vector<Ply_measure_info> info;
    buildMeasureInfo(document, info);
    std::vector<Ply_audio_file_record> audio;
    buildAudioFileList(compiler, document, audio);
    std::vector<Ply_hairpin_ramp> ramps;
    copyHairpinRamps(compiler, ramps);
    std::vector<Score_rehearsal_entry> marks;
    buildRehearsalList(document, marks);
    // Searching from each mark's own position puts every search on the boundary where the strict
    // and the inclusive forms differ.
    for (const Score_rehearsal_entry& mark : marks) {
        for (std::uint8_t level : {std::uint8_t(1), std::uint8_t(2)}) {
            latestEntryBefore(marks, mark.m_position, level);
            latestEntryAtOrBefore(marks, mark.m_position, level);
            firstEntryAfter(marks, mark.m_position, level);
            firstEntryAtOrAfter(marks, mark.m_position, level);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Opening with "wb" empties the file first, so a short input keeps no tail of a longer earlier
    // one.
    std::FILE* file = std::fopen(toUtf8(inputPath()).c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    // Closing flushes the buffered bytes, which must happen before openScoreFile reads the file by
    // its path.
    std::fclose(file);
    Core_storage context;
    Score_document document;
    if (!openScoreFile(context, inputPath(), document))
        return 0;
    // Opening stays outside the try, so an exception from it ends the run, as does any type other
    // than Core_packet_error from the compile.
    try {
        Ply_compiler compiler;
        compiler.drum_sets.push_back(fuzzDrumSet());
        compiler.drum_set_override = kStandardDrumSetId;
        std::vector<Ply_play_event> events;
        std::vector<Score_pos> positions, beats;
        compileDocument(compiler, document, {}, events, positions, beats);
        for (std::size_t i = 1; i < events.size(); ++i) {
            if (eventBefore(events[i], events[i - 1]))
                std::abort();
        }
        // Stricter than the event check: the earlier position must sort before the later one, so
        // an equal pair aborts as well as a reversed one.
        for (std::size_t i = 1; i < positions.size(); ++i) {
            if (!positionBefore(positions[i - 1], positions[i]))
                std::abort();
        }
        checkLists(compiler, document);
    } catch (const Core_packet_error&) {
        // A value the schema refuses ends the compile request, as it does in the program.
    }
    return 0;
}
