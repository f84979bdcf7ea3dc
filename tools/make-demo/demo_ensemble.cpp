// The second demo: a short piece for piano, strings, oboe, bass and drums.
// Measures 1-2 an introduction, 3-6 a repeated section whose last measure is
// the first ending, 7 the second ending, 8-11 a swung section, 12-13 a
// ritardando to the close. The master channel carries the built-in reverb.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/tracks/score_instruments.h"
#include "score_tools/score_effect.h"
#include "tools/make-demo/demo_packets.h"
#include "tools/make-demo/demo_score.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace demo_build;

// Measure numbers count from 1 here and in Mark, while a part's measures vector counts from 0. The
// bar markers in addEnsembleMetapart and every part in ensembleParts must agree with this count;
// checkMeasure throws for a part whose vector has another length.
constexpr std::uint32_t kMeasures = 13;
constexpr std::uint32_t kRepeatStart = 3;
constexpr std::uint32_t kFirstEnding = 6;
constexpr std::uint32_t kRepeatEnd = 7;
constexpr std::uint32_t kSwingStart = 8;
constexpr std::uint32_t kRitardandoStart = 12;
constexpr float kSwingPercent = 66.0f;

// A chord or a rest (no names): offset and length in eighths; a notehead
// symbol per name, or none for plain heads.
struct Chord {
    std::uint32_t at;
    std::uint32_t eighths;
    // The names are pointers, not copies, so the strings must outlive the chord; the literals used
    // below always do. An empty list makes addPart write a rest.
    std::vector<const char16_t*> names;
    std::vector<std::uint8_t> symbols = {};
};

// A drum-set piece where the standard drum set notates it.
struct Drum {
    const char16_t* pitch;
    std::uint8_t symbol;
};
constexpr std::uint8_t kPlainHead = 0;
constexpr std::uint8_t kXHead = 1;
constexpr Drum kKick{u"F4", kPlainHead};
constexpr Drum kSnare{u"C5", kPlainHead};
constexpr Drum kHiHat{u"G5", kXHead};
constexpr Drum kRide{u"F5", kXHead};
constexpr Drum kCrash{u"A5", kXHead};
using Measure = std::vector<Chord>;

// Marks of a part at a measure: dynamics and hairpin ends.
struct Mark {
    std::uint32_t measure;
    // The packet's own rhythmic count places it within the measure, and addPart reads that count
    // to choose the side of the notes it goes on.
    Core_packet packet;
};

// ensembleParts fills this by position, so the order of the fields matters. staff_type stands last
// with a default, so only the drum set has to give one.
struct Part_music {
    std::uint32_t entry_id;
    const char16_t* name;
    const char16_t* abbreviation;
    std::uint16_t clef;
    // One entry per measure of the score, in order: index 0 is measure 1. Rests are entries too,
    // never left out.
    std::vector<Measure> measures;
    std::vector<Mark> marks;
    std::uint16_t staff_type = 0;
};

Core_packet swingPacket()
{
    Core_packet packet(PACKET_SWING);
    packet.setEnumCode(PROP_SWING_DIVISION, ENUM_SWING_DIVISION_SWING_8THS);
    packet.setFloat(PROP_SWING_PERCENT, kSwingPercent);
    return packet;
}

Core_packet repeatSign(std::uint16_t type, std::uint32_t repeats)
{
    Core_packet packet(PACKET_SECTION_REPEAT);
    packet.setEnumCode(PROP_REPEAT_TYPE, type);
    packet.setUInt32(PROP_NUMBER_OF_REPEATS, repeats);
    return packet;
}

Core_packet tempoMark(double beats_per_minute, const char16_t* text)
{
    Core_packet mark = atCount(PACKET_TEMPO, 0);
    mark.setUInt32(PROP_BEAT_COUNT, 1);
    mark.setUInt32(PROP_BEAT_DIVIS, 4);
    mark.setDouble(PROP_BEATS_PER_MIN, beats_per_minute);
    mark.setString(PROP_SCORE_TEXT, text);
    return mark;
}

void addEnsembleMetapart(Score_document& document)
{
    Core_packet_list& meta = document.metapart().packetList();
    for (std::uint32_t measure = 1; measure <= kMeasures; ++measure)
        meta.pushBack(markerPoint(measure));
    // The markers and the end must be in the list before the calls below, because
    // addToMeasureStart places its packet after the marker of the measure it is given.
    addEnd(meta);
    Core_packet key = atCount(PACKET_KEY_SIGNATURE, 0);
    key.setEnum(PROP_TONIC, kTonicF);
    key.setEnum(PROP_TONIC_MODE, kModeMajor);
    Core_packet meter = atCount(PACKET_TIME_SIGNATURE, 0);
    meter.setUInt32Vector(PROP_METER_COUNTS, {4});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    // Inserted after the marker in reverse, so they stand in this order.
    addToMeasureStart(meta, 1, tempoMark(100.0, u"Moderato"));
    addToMeasureStart(meta, 1, meter);
    addToMeasureStart(meta, 1, key);
    // The three signs work together: the start at 3, the first ending at 6 and the end at 7 make
    // the music read 3 4 5 6, then 3 4 5 7. Moving one of these constants means moving the others
    // and the matching measures of every part.
    addToMeasureStart(meta, kRepeatStart, repeatSign(ENUM_REPEAT_TYPE_REPEAT_START, 2));
    addToMeasureStart(meta, kFirstEnding, repeatSign(ENUM_REPEAT_TYPE_REPEAT_ENDING, 2));
    addToMeasureStart(meta, kRepeatEnd, repeatSign(ENUM_REPEAT_TYPE_REPEAT_END, 2));
    // The tempo mark is added second and so stands ahead of the swing packet, by the same reversal
    // as in measure 1.
    addToMeasureStart(meta, kSwingStart, swingPacket());
    addToMeasureStart(meta, kSwingStart, tempoMark(116.0, u"Allegretto"));
    Core_packet ritardando = atCount(PACKET_TEMPO_CHANGE, 0);
    ritardando.setUInt32(PROP_SPECIFIC_COUNT, 0);
    ritardando.setUInt32(PROP_SPECIFIC_DIVIS, kLcm);
    ritardando.setEnum(PROP_TEMPO_CHANGE_TYPE, kRitardando);
    ritardando.setDouble(PROP_ADJUST_BPM, 0.7);
    ritardando.setString(PROP_SCORE_TEXT, u"rit.");
    addToMeasureStart(meta, kRitardandoStart, ritardando);
}

// Every measure of a part must fill its eight eighths exactly.
void checkMeasure(const Part_music& music, std::size_t index, const Measure& measure)
{
    std::uint32_t end = 0;
    for (const Chord& chord : measure) {
        // A chord has to begin exactly where the one before it stopped, so chords are listed in
        // time order and silences are written out as rests. For a measure from quarters, end runs
        // 0, 2, 4, 6, 8; a chord at 3 while end is 2 throws.
        if (chord.at != end)
            throw std::runtime_error("ensemble demo: a gap or overlap in measure " + std::to_string(index + 1));
        end += chord.eighths;
    }
    // The length of the whole part is tested here as well and raises the same error, so a part of
    // 12 measures already throws at its first one.
    if (end != kLcm || music.measures.size() != kMeasures)
        throw std::runtime_error("ensemble demo: measure " + std::to_string(index + 1) + " is not 4/4");
}

void addPart(Score_document& document, const Part_music& music, std::uint8_t seed)
{
    // The instrument is listed first because the part header needs the reference this returns.
    const std::uint32_t ref = addListedInstrument(document, music.entry_id, seed);
    Score_part* part = document.addPart(0);
    addPartHeader(*part, music.name, music.abbreviation, ref, music.staff_type);
    Core_packet_list& list = part->packetList();
    addClef(list, music.clef);
    for (std::size_t m = 0; m < music.measures.size(); ++m) {
        const std::uint32_t measure = static_cast<std::uint32_t>(m + 1);
        // The check runs before anything of this measure is appended, but the part and its earlier
        // measures are in the document by then. A document whose build threw is therefore
        // incomplete and must be dropped, as writeDemoFiles does.
        checkMeasure(music, m, music.measures[m]);
        list.pushBack(markerPoint(measure));
        // Marks at the measure's start stand before its notes, the others
        // (slur and hairpin ends) after them.
        const auto addMarks = [&](bool at_start) {
            // All marks of the part are scanned twice per measure, once for each side of the
            // notes. The order in music.marks therefore matters only among marks of the same
            // measure and side.
            for (const Mark& mark : music.marks) {
                std::uint32_t count = 0;
                mark.packet.getUInt32(PROP_RHYTHMIC_COUNT, count);
                // In the oboe's measure 3 the dynamic and the slur start have count 0 and go
                // before the notes, while the slur end at count 4 goes after them.
                if (mark.measure == measure && (count == 0) == at_start)
                    list.pushBack(mark.packet);
            }
        };
        addMarks(true);
        for (const Chord& chord : music.measures[m]) {
            // The rest test has to come first: a rest has no symbols either and would otherwise be
            // written as a chord without notes.
            if (chord.names.empty())
                list.pushBack(restPacket(chord.at, chord.eighths));
            else if (chord.symbols.empty())
                list.pushBack(chordPacket(chord.at, chord.eighths, chord.names));
            else
                list.pushBack(chordPacket(chord.at, chord.eighths, chord.names, chord.symbols));
        }
        addMarks(false);
    }
    addEnd(list);
}

Measure whole(std::vector<const char16_t*> names)
{
    return {{0, 8, std::move(names)}};
}

Measure halves(std::vector<const char16_t*> first, std::vector<const char16_t*> second)
{
    return {{0, 4, std::move(first)}, {4, 4, std::move(second)}};
}

Measure quarters(const char16_t* a, const char16_t* b, const char16_t* c, const char16_t* d)
{
    // Single notes on eighths 0, 2, 4 and 6, each two eighths long, so the measure is full without
    // rests.
    return {{0, 2, {a}}, {2, 2, {b}}, {4, 2, {c}}, {6, 2, {d}}};
}

// Chords on beats 2 and 4.
Measure backbeat(const std::vector<const char16_t*>& chord)
{
    // The rests on beats 1 and 3 have to be spelled out, or checkMeasure would find a gap at the
    // first chord.
    return {{0, 2, {}}, {2, 2, chord}, {4, 2, {}}, {6, 2, chord}};
}

// A swung comp: the downbeat, the off-beat of beat 2 and of beat 4.
Measure swungComp(const std::vector<const char16_t*>& chord)
{
    // The chord falls on eighths 0, 3 and 6, and rests at 2, 4 and 7 fill the remainder: 2 + 1 + 1
    // + 2 + 1 + 1 = 8. The eighths are written even; the swing packet at kSwingStart carries the
    // swing.
    return {{0, 2, chord}, {2, 1, {}}, {3, 1, chord}, {4, 2, {}}, {6, 1, chord}, {7, 1, {}}};
}

Chord hits(std::uint32_t at, std::uint32_t eighths, const std::vector<Drum>& drums)
{
    Chord chord{at, eighths, {}, {}};
    // Name and symbol are pushed together, so both lists have the same length and order. An empty
    // drum list would come out as a rest.
    for (const Drum& drum : drums) {
        chord.names.push_back(drum.pitch);
        chord.symbols.push_back(drum.symbol);
    }
    return chord;
}

// Kick and snare under eighth hi-hats; the first beat may be a crash.
Measure groove(bool crash, bool fill)
{
    Measure measure;
    for (std::uint32_t e = 0; e < 8; ++e) {
        // The condition groups as (e == 0 && crash), so a crash replaces the hi-hat on the first
        // eighth only. Without a fill the kick joins at 0 and 4 and the snare at 2 and 6.
        std::vector<Drum> hit = {e == 0 && crash ? kCrash : kHiHat};
        if (e == 0 || e == 4)
            hit.push_back(kKick);
        if (e == 2 || (e == 6 && !fill))
            hit.push_back(kSnare);
        // The fill assigns instead of adding: on eighths 6 and 7 the snare stands alone, without
        // the hi-hat.
        if (fill && e >= 6)
            hit = {kSnare};
        measure.push_back(hits(e, 1, hit));
    }
    return measure;
}

// The swung ride pattern with kick on 1 and 3 and snare on 2 and 4.
Measure ride(bool crash)
{
    // The lengths add up as in swungComp, 2 + 1 + 1 + 2 + 1 + 1 = 8, and a crash takes the place
    // of the first ride stroke only.
    return {hits(0, 2, {crash ? kCrash : kRide, kKick}),
            hits(2, 1, {kRide, kSnare}),
            hits(3, 1, {kRide}),
            hits(4, 2, {kRide, kKick}),
            hits(6, 1, {kRide, kSnare}),
            hits(7, 1, {kRide})};
}

Mark dynamicAt(std::uint32_t measure, std::uint16_t code)
{
    // Count 0 puts the dynamic before the notes of its measure.
    return {measure, dynamicCodePacket(0, code)};
}

Mark hairpinAt(std::uint32_t measure, std::uint32_t count, bool start, std::uint16_t direction)
{
    // A hairpin takes two marks of the same direction, one with start true and one with start
    // false. The calls below start at count 0 and end at count 8, the close of a measure, so the
    // ends land after the notes.
    return {measure, enteredHairpin(count, 1, start, direction)};
}

std::vector<Part_music> ensembleParts()
{
    constexpr std::uint16_t kCresc = ENUM_HAIRPIN_DIRECTION_CRESC;
    constexpr std::uint16_t kDim = ENUM_HAIRPIN_DIRECTION_DIM;
    // A silent measure is one rest of eight eighths, not an empty Measure, which checkMeasure
    // would reject because its end stays 0.
    const Measure rest = {{0, 8, {}}};
    std::vector<Part_music> parts;

    // The order of the push_back calls is the order of the parts in the score. The slur in measure
    // 3 runs from the C5 at eighth 0 to the C5 at eighth 4, and the diminuendo covers measures 12
    // and 13.
    parts.push_back(
        {2302,
         u"Oboe",
         u"Ob.",
         ENUM_CLEF_TYPE_TREBLE,
         {rest,
          rest,
          {{0, 2, {u"C5"}}, {2, 1, {u"A4"}}, {3, 1, {u"Bb4"}}, {4, 4, {u"C5"}}},
          {{0, 2, {u"D5"}}, {2, 1, {u"C5"}}, {3, 1, {u"Bb4"}}, {4, 4, {u"A4"}}},
          quarters(u"Bb4", u"D5", u"F5", u"D5"),
          {{0, 4, {u"C5"}}, {4, 2, {u"E5"}}, {6, 2, {u"G5"}}},
          {{0, 2, {u"F5"}}, {2, 2, {u"D5"}}, {4, 4, {u"E5"}}},
          {{0, 1, {u"F5"}}, {1, 1, {u"Eb5"}}, {2, 1, {u"C5"}}, {3, 1, {u"A4"}}, {4, 2, {u"C5"}}, {6, 2, {}}},
          {{0, 1, {u"D5"}}, {1, 1, {u"F5"}}, {2, 1, {u"Ab5"}}, {3, 1, {u"F5"}}, {4, 4, {u"D5"}}},
          {{0, 1, {u"C5"}}, {1, 1, {u"A4"}}, {2, 1, {u"F4"}}, {3, 1, {u"A4"}}, {4, 2, {u"C5"}}, {6, 2, {u"F5"}}},
          {{0, 1, {u"E5"}}, {1, 1, {u"G5"}}, {2, 1, {u"Bb5"}}, {3, 1, {u"G5"}}, {4, 2, {u"E5"}}, {6, 2, {}}},
          whole({u"D5"}),
          whole({u"A4"})},
         {dynamicAt(3, ENUM_DYNAMIC_MF),
          {3, enteredSlur(0, 2, true)},
          {3, enteredSlur(4, 2, false)},
          dynamicAt(8, ENUM_DYNAMIC_F),
          dynamicAt(12, ENUM_DYNAMIC_MP),
          hairpinAt(12, 0, true, kDim),
          hairpinAt(13, 8, false, kDim)}});

    // The figures follow the form: half notes in the introduction, the backbeat in 3 to 6, the
    // swung comp in 8 to 11 and whole notes from the ritardando on.
    parts.push_back(
        {2100,
         u"Piano",
         u"Pno.",
         ENUM_CLEF_TYPE_TREBLE,
         {halves({u"F3", u"A3", u"C4"}, {u"A3", u"C4", u"F4"}), halves({u"G3", u"Bb3", u"E4"}, {u"Bb3", u"C4", u"E4"}),
          backbeat({u"A3", u"C4", u"F4"}), backbeat({u"A3", u"D4", u"F4"}), backbeat({u"Bb3", u"D4", u"F4"}),
          backbeat({u"Bb3", u"E4", u"G4"}), halves({u"Bb3", u"D4", u"F4"}, {u"Bb3", u"E4", u"G4"}),
          swungComp({u"A3", u"Eb4", u"F4"}), swungComp({u"Ab3", u"D4", u"F4"}), swungComp({u"A3", u"C4", u"F4"}),
          swungComp({u"Bb3", u"E4", u"G4"}), whole({u"Bb3", u"D4", u"F4"}), whole({u"F3", u"A3", u"C4", u"F4"})},
         {dynamicAt(1, ENUM_DYNAMIC_P), dynamicAt(3, ENUM_DYNAMIC_MP), dynamicAt(8, ENUM_DYNAMIC_MF),
          dynamicAt(13, ENUM_DYNAMIC_P)}});

    // Both hairpins cross a bar line and lead into a dynamic: the crescendo of 1 and 2 into the mp
    // at 3, the diminuendo of 11 and 12 into the pp at 13.
    parts.push_back({2206,
                     u"Strings",
                     u"Str.",
                     ENUM_CLEF_TYPE_BASS,
                     {whole({u"F3", u"C4"}), whole({u"E3", u"Bb3"}), whole({u"F3", u"A3"}), whole({u"D3", u"A3"}),
                      whole({u"D3", u"Bb3"}), whole({u"E3", u"Bb3"}), halves({u"D3", u"Bb3"}, {u"E3", u"Bb3"}),
                      whole({u"Eb3", u"A3"}), whole({u"D3", u"Ab3"}), whole({u"C3", u"A3"}), whole({u"E3", u"Bb3"}),
                      whole({u"D3", u"Bb3", u"F4"}), whole({u"F3", u"C4", u"A4"})},
                     {dynamicAt(1, ENUM_DYNAMIC_P), hairpinAt(1, 0, true, kCresc), hairpinAt(2, 8, false, kCresc),
                      dynamicAt(3, ENUM_DYNAMIC_MP), dynamicAt(8, ENUM_DYNAMIC_MF), hairpinAt(11, 0, true, kDim),
                      hairpinAt(12, 8, false, kDim), dynamicAt(13, ENUM_DYNAMIC_PP)}});

    // The bass spells the harmony of the other parts, so a changed chord has to be changed here
    // too. In measure 8 it plays F A C Eb under the piano's A Eb F.
    parts.push_back(
        {2830,
         u"Bass",
         u"Bass",
         ENUM_CLEF_TYPE_BASS,
         {whole({u"F2"}), whole({u"C2"}), quarters(u"F2", u"C3", u"F2", u"A2"), quarters(u"D2", u"A2", u"D2", u"F2"),
          quarters(u"Bb1", u"F2", u"Bb1", u"D2"), quarters(u"C2", u"G2", u"C2", u"E2"), halves({u"Bb1"}, {u"C2"}),
          quarters(u"F2", u"A2", u"C3", u"Eb3"), quarters(u"Bb1", u"D2", u"F2", u"Ab2"),
          quarters(u"F2", u"A2", u"C3", u"A2"), quarters(u"C2", u"E2", u"G2", u"Bb2"), whole({u"Bb1"}), whole({u"F1"})},
         {dynamicAt(1, ENUM_DYNAMIC_MP), dynamicAt(3, ENUM_DYNAMIC_MF), dynamicAt(8, ENUM_DYNAMIC_F),
          dynamicAt(12, ENUM_DYNAMIC_MP)}});

    // Measures 6 and 7 both end in the fill because they are the two endings of the repeated
    // section. Their crescendo runs into the crash that opens the swung section at 8.
    parts.push_back({2690,
                     u"Drum Set",
                     u"D.S.",
                     ENUM_CLEF_TYPE_PERCUSSION,
                     {rest,
                      rest,
                      groove(true, false),
                      groove(false, false),
                      groove(false, false),
                      groove(false, true),
                      groove(false, true),
                      ride(true),
                      ride(false),
                      ride(false),
                      ride(false),
                      {hits(0, 8, {kCrash, kKick})},
                      rest},
                     {dynamicAt(3, ENUM_DYNAMIC_MP), hairpinAt(6, 0, true, kCresc), hairpinAt(7, 8, false, kCresc),
                      dynamicAt(8, ENUM_DYNAMIC_MF), dynamicAt(12, ENUM_DYNAMIC_P)},
                     ENUM_STAFF_TYPE_DRUM_SET});
    return parts;
}

}  // namespace

void buildEnsembleScore(Score_document& document)
{
    document.reset();
    addDocumentHeader(document, u"Evening Promenade");
    // The parts are made before the document gets any, because the layout needs their number
    // first.
    const std::vector<Part_music> parts = ensembleParts();
    addDemoLayout(document, u"Evening Promenade", static_cast<std::uint32_t>(parts.size()));
    Core_packet_list master;
    master.pushBack(masterEffect(1, kEffectReverb));
    master.pushBack(masterEffect(2, kEffectLimiter));
    ensureDefaultChannels(document, master);
    addEnsembleMetapart(document);
    // The five parts take seeds 10 to 14, so no two instruments share one.
    std::uint8_t seed = 10;
    for (const Part_music& music : parts)
        addPart(document, music, seed++);
}
