#pragma once
// The rhythm quantizer: played notes (Score_seq_item, times in whole notes)
// into notated measures, one voice at a time, after the notes have been
// split between staves and voices. It writes nothing into the document and
// keeps no state between calls. Trace lines go to log category 32. Document
// thread.

#include "score/document/score_seq_items.h"
#include "ui/state/ui_quantize_settings.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class Score_document;
class Score_part;

// One notated event of a measure: a note, a chord or a rest.
struct Score_seq_event {
    std::vector<Score_seq_item> notes;
    std::uint8_t is_note = 0;
    bool tied_in = false;
    bool tied_out = false;
    double start = 0.0;
    double sounding_end = 0.0;
    // The notated end; 0 until set.
    double next_start = 0.0;
    // count / divis of the beat range, then of the measure, then whole notes.
    std::uint32_t count = 0;
    std::uint32_t divis = 0;
    // In units of 1 / the measure divis.
    std::uint32_t start_count = 0;
    // Carried unchanged.
    std::uint8_t carried_byte = 0;
    std::uint32_t carried_int = 1;
    bool is_tuplet = false;
    std::uint32_t tuplet_fits = 0;
    std::uint32_t tuplet_into = 1;
    std::uint32_t tuplet_count = 0;
    std::uint32_t tuplet_divis = 1;
    std::uint32_t tuplet_events = 0;
    std::uint32_t tuplet_total = 0;
    std::uint32_t tuplet_into_raw = 1;
    // "Articulation" code: 1 'none', 3 'stac'.
    std::uint32_t articulation = 1;
    std::uint8_t note_symbol = 0;
};

// Whole beats of one measure quantized by themselves.
struct Score_beat_range {
    double start = 0.0;
    double end = 0.0;
    std::uint32_t first_beat = 1;
    std::uint32_t num_beats = 1;
    std::uint32_t division = 0;
    std::vector<Score_seq_event> events;
};

// The quantized content of one measure for one voice.
struct Score_snap_measure {
    std::uint32_t marker = 0;
    double start = 0.0;
    double end = 0.0;
    std::uint32_t beats = 0;
    // The common divisor of every event count.
    std::uint32_t divis = 1;
    // The measure length in whole notes as count over divisor.
    std::uint32_t meter_count = 0;
    std::uint32_t meter_divisor = 1;
    // Working storage of the division choice; empty on return.
    std::vector<Score_beat_range> ranges;
    std::vector<Score_seq_event> events;
    // 1 to 4 on the upper staff, 5 to 8 on the lower.
    std::uint8_t voice = 1;
};

inline constexpr std::uint32_t kArticulationNone = 1;
inline constexpr std::uint32_t kArticulationStaccato = 3;

// 1/64 at looseness 1 rising linearly to 1/7 at 10 (clamped to 1..10).
double chordTolerance(std::uint32_t looseness);

// Measures (ui_quantize_measure.cpp).
std::vector<Score_snap_measure> quantizeVoice(Score_document& document, Score_part& part,
                                              const UI_quantize_settings& settings,
                                              const std::vector<Score_seq_item>& items, std::uint8_t voice);
// Items in start order; a vector converts.
Score_snap_measure snapForMarker(Score_document& document, Score_part& part, const UI_quantize_settings& settings,
                                 std::span<const Score_seq_item> items, std::uint32_t marker);
void createMeasureEvents(Score_snap_measure& measure, std::span<const Score_seq_item> items);
void analyseMeasure(const UI_quantize_settings& settings, Score_snap_measure& measure);
void dumpEvents(const Score_snap_measure& measure, const char16_t* label);
void dumpEventList(const std::vector<Score_seq_event>& events, const char16_t* label);
// Steps of analyseMeasure.
void mergeChords(const UI_quantize_settings& settings, Score_snap_measure& measure);
void snapToBeats(Score_snap_measure& measure);
void fixupNextTimes(Score_snap_measure& measure);
void computeCounts(Score_snap_measure& measure);

// Division choice and tuplets (ui_quantize_division.cpp). Durations are
// count / divis fractions; the meter is the measure's (count, divisor).
struct Quantize_meter {
    std::uint32_t count = 4;
    std::uint32_t divisor = 4;
};
bool isRegularAtLevel(std::uint32_t count, std::uint32_t divis, const Quantize_meter& meter, int level);
bool isRegularInTuplet(std::uint32_t count, std::uint32_t divis, std::uint32_t fits, std::uint32_t tuplet_count,
                       std::uint32_t tuplet_divis);
bool isEasySplit(std::uint32_t count);
std::uint32_t CalculateRatiosByBeatRange(const UI_quantize_settings& settings, Score_snap_measure& measure);
std::uint32_t chooseDivision(const UI_quantize_settings& settings, Score_beat_range& range, std::uint32_t measure_beats,
                             const Quantize_meter& meter);
void RoundToDivis(Score_beat_range& range, std::uint32_t division);
void quantizeFallback(Score_beat_range& range, std::uint32_t division);
void TupletGroup(Score_beat_range& range);
std::uint32_t CalculateTupletInto(std::uint32_t fits, std::uint32_t division, std::uint32_t beats);
double divisionError(const Score_beat_range& range, std::uint32_t measure_beats, const Quantize_meter& meter);

// Staves and voices (ui_quantize_split.cpp).
std::array<std::vector<Score_seq_item>, 2> splitByStaff(const std::vector<Score_seq_item>& items,
                                                        std::uint16_t split_code);
std::array<std::vector<Score_seq_item>, 4> splitByVoice(const UI_quantize_settings& settings,
                                                        const std::vector<Score_seq_item>& items);

// Note splitting and beat rests (ui_quantize_split.cpp).
void insertBeatRests(Score_snap_measure& measure);
void splitAtBeats(Score_snap_measure& measure);
void splitIrregular(Score_snap_measure& measure);
