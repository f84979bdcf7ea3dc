// Guitar Zuv files written here, imported and shown by the inspector: the
// metapart, the tracks and the notes with their attachments, for GP5 (both
// sub-versions) and, where the cases say so, GP3 and GP4.
#include "tests/convert/gp_dump_support.h"

#include "convert/conv_gp_reader.h"
#include "score/document/score_document.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

using namespace gp_test;

// What one packet of a section must carry: its index among the packets of
// its type, and values by property name ("-": the property is absent).
struct Expected {
    // Name of the dump section that is searched, such as "Metapart" or "Part 1".
    std::string m_section;
    std::string m_type;
    // Counts from 0 among packets of m_type alone, so "Notes" 1 is the second beat with notes even
    // when rests or slurs stand between the two.
    std::size_t m_index = 0;
    // Only the properties listed here are compared; other properties of the packet may hold
    // anything. The values are the text the dump shows, so numbers are strings too.
    std::vector<std::pair<std::string, std::string>> m_values;
};

// A section must hold exactly this many packets of a type.
struct Counted {
    std::string m_section;
    std::string m_type;
    // A count of 0 states that the section has no such packet, which the list of expected values
    // cannot express.
    std::size_t m_count = 0;
};

// One row of a test table: a song, the versions it is written in, and what its import must show.
// Either list of checks may be empty. The import must also succeed without a warning, so a song
// that causes one needs its own test.
struct Case {
    const char* m_what;
    std::vector<int> m_versions;
    // A function rather than a finished song, because checkCase calls it for each version and
    // sub-version and so gets a freshly built song every time.
    std::function<Song()> m_song;
    std::vector<Expected> m_expected;
    std::vector<Counted> m_counted;
};

const std::vector<int> kGp5 = {5};
const std::vector<int> kAll = {3, 4, 5};

// Writes and imports the song once, then compares the dump with the row. The ASSERT leaves only
// this function, so after a failed import checkCases still goes on to the next version or row.
void checkCase(const Case& c, int version, bool v510)
{
    // Stays in scope for the whole function, so each failure below names its row and version; the
    // table rows share the same few lines of checks and could not be told apart otherwise.
    SCOPED_TRACE(std::string(c.m_what) + ", GP" + std::to_string(version) + (v510 ? " v5.10" : ""));
    const conv_test::Imported_dump imported = importSong(version, v510, c.m_song());
    ASSERT_TRUE(imported.m_ok) << toUtf8(imported.m_error);
    // A warning means the import replaced or dropped something, so it fails the row even when all
    // the listed values match.
    for (const ustring& warning : imported.m_warnings)
        ADD_FAILURE() << "warning: " << toUtf8(warning);
    for (const Expected& e : c.m_expected) {
        const std::vector<Dump_packet> packets = ofType(sectionPackets(imported.m_dump, e.m_section), e.m_type);
        // Must come before the packet is indexed below. A missing packet is reported and skipped,
        // so the other expectations of the row are still checked.
        if (e.m_index >= packets.size()) {
            ADD_FAILURE() << e.m_section << " has no " << e.m_type << " packet " << e.m_index;
            continue;
        }
        for (const auto& [name, value] : e.m_values)
            EXPECT_EQ(packets[e.m_index].value(name), value)
                << e.m_section << ", " << e.m_type << " " << e.m_index << ", " << name;
    }
    // Compares exact counts, which catches surplus packets: the expectations above look at chosen
    // indexes and would not notice an extra one.
    for (const Counted& n : c.m_counted)
        EXPECT_EQ(ofType(sectionPackets(imported.m_dump, n.m_section), n.m_type).size(), n.m_count)
            << n.m_section << ", " << n.m_type;
}

// Runs each row once per listed version, and twice for GP5, without and with v5.10. A row with
// kAll is therefore imported four times, one with kGp5 twice and one with {4, 5} three times.
void checkCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        for (int version : c.m_versions) {
            checkCase(c, version, false);
            if (version == 5)
                checkCase(c, version, true);
        }
    }
}

// Section of the first track kept by the import. The test songs outside the track test put their
// beats there.
const char kPart[] = "Part 1";

// Beats, durations, tuplets and note symbols of the beat packets.
TEST(GpConversion, BeatsBecomeNotesAndRests)
{
    // The second argument of beatOf is the duration code: 1 is an eighth, the default 0 a quarter,
    // -1 a half and -2 a whole note. A dot multiplies by 3/2, so this beat lasts 1/8 * 3/2 = 3/16,
    // the count and divisor expected below.
    Beat dotted = beatOf({fretted(6, 0)}, 1);
    dotted.dotted = true;
    // Three notes in the time of two: 1/8 * 2/3 = 1/12. Three of them fill 3/12 = 1/4, which is
    // the tuplet group length expected below.
    Beat triplet = beatOf({fretted(6, 0)}, 1);
    triplet.tuplet = 3;
    Note dead = note(6, 3, 0xFF);
    // Keeps the default status and has no notes; the rest case below shows that such a beat
    // becomes a rest of its own length.
    Beat normal_without_notes;
    checkCases({
        {"a dotted eighth",
         kAll,
         [=] { return measureOf({dotted}); },
         {{kPart, "Notes", 0, {{"Duration count", "3"}, {"Duration divis", "16"}, {"Tuplet fits", "-"}}}},
         {}},
        {"a triplet eighth",
         kAll,
         [=] { return measureOf({triplet}); },
         {{kPart,
           "Notes",
           0,
           {{"Duration count", "1"},
            {"Duration divis", "12"},
            {"Tuplet fits", "3"},
            {"Tuplet into", "2"},
            {"Tupletgrp count", "1"},
            {"Tupletgrp divis", "4"},
            {"Bracketing type", "auto"},
            {"Show tuplet ratio", "False"}}}},
         {}},
        {"a tuplet number of 1 is no tuplet",
         kGp5,
         [=] {
             // A divisor of 8 shows that the length stays a plain eighth, with no tuplet scaling
             // applied.
             Beat one = beatOf({fretted(6, 0)}, 1);
             one.tuplet = 1;
             return measureOf({one});
         },
         {{kPart, "Notes", 0, {{"Duration divis", "8"}, {"Tuplet fits", "-"}}}},
         {}},
        // E4 on string 1: a dead note at fret 0xFF sounds its open string.
        {"a dead note",
         kAll,
         [=] {
             // String 6 of the file is string 1 in the tab. The ordinary open string in beat 2
             // gives the same pitch, 5200, so the note symbol is what tells the dead note apart.
             return measureOf({beatOf({dead}), beatOf({fretted(6, 0)})});
         },
         {{kPart, "Notes", 0, {{"Pitches", "5200"}, {"Note symbols", "1"}, {"Tab strings", "1"}}},
          {kPart, "Notes", 1, {{"Pitches", "5200"}, {"Note symbols", "-"}}}},
         {}},
        // A natural harmonic at fret 7 of string 1 sounds B5; an artificial one its fret.
        {"note harmonics",
         kGp5,
         [=] {
             // The harmonic flag sits in the second effects byte, and the code byte that follows
             // names the kind.
             const auto harmonic = [](int code) { return noteEffects(0, 0x10, [code](Writer& w) { w.u8(code); }); };
             // Both notes are at fret 7 of E4. The natural harmonic sounds 19 semitones above the
             // open string, 64 + 19 = 83 or B5, shown as 6300. The artificial one keeps the
             // fretted pitch, 64 + 7 = 71 or B4, shown as 5600. Hundreds count scale steps, with
             // C4 at 50.
             return measureOf({beatOf({fretted(6, 7, harmonic(1))}), beatOf({fretted(6, 7, harmonic(4))})});
         },
         {{kPart, "Notes", 0, {{"Pitches", "6300"}, {"Note symbols", "5"}}},
          {kPart, "Notes", 1, {{"Pitches", "5600"}, {"Note symbols", "5"}}}},
         {}},
        {"GP3 beat harmonics",
         {3},
         [=] {
             // GP3 marks harmonics on the beat, one bit per kind, instead of on the note. The
             // expected pitches and symbols equal those of the GP5 row above, so both storage
             // forms must lead to the same result.
             const auto harmonic = [](int bit) {
                 Beat b = beatOf({fretted(6, 7)});
                 b.effects = [bit](Writer& w) { w.u8(bit); };
                 return b;
             };
             return measureOf({harmonic(0x04), harmonic(0x08)});
         },
         {{kPart, "Notes", 0, {{"Pitches", "6300"}, {"Note symbols", "5"}}},
          {kPart, "Notes", 1, {{"Pitches", "5600"}, {"Note symbols", "5"}}}},
         {}},
        {"rests, empty beats and a normal beat without notes",
         kAll,
         [=] {
             Beat empty;
             // Status 0 marks the beat as empty. It still becomes a rest packet, which is why the
             // normal beat after it is found at rest index 2.
             empty.status = 0;
             return measureOf({restBeat(-1), empty, normal_without_notes});
         },
         {{kPart, "Rest", 0, {{"Duration count", "1"}, {"Duration divis", "2"}}},
          {kPart, "Rest", 2, {{"Duration divis", "4"}, {"Pitches", "-"}}}},
         {{kPart, "Notes", 0}}},
        // The conversion leaves dynamics out: bytes 0, 9 and 8 change nothing.
        {"dynamics 0, 9, 8",
         kAll,
         [=] {
             std::vector<Beat> beats;
             // One beat per byte in this order, so Notes 0 belongs to byte 0 and Notes 2 to byte
             // 8. All three are fret 3 on E4, which is G4 or 5400.
             for (int dynamic : {0, 9, 8}) {
                 Note n = fretted(6, 3);
                 n.flags = 0x30;
                 n.dynamic = dynamic;
                 beats.push_back(beatOf({n}));
             }
             return measureOf(beats);
         },
         {{kPart, "Notes", 0, {{"Pitches", "5400"}, {"Intensities", "-"}}},
          {kPart, "Notes", 2, {{"Pitches", "5400"}, {"Intensities", "-"}}}},
         {{kPart, "Dynamic", 0}}},
    });
}

// Open strings are spelled in C; fretted notes in the key of their measure.
TEST(GpConversion, KeysSpellTheNotes)
{
    // String 1 at fret 2: F sharp 4 in C, G flat 4 in B flat major.
    const auto song = [](std::int32_t song_key, int measure_key) {
        // The returned function copies both keys, since it is called by checkCase long after this
        // lambda has returned.
        return [=] {
            Song s;
            s.key = song_key;
            // The second measure has no meter of its own and stays in the 4/4 of the first.
            s.measures = {meter(4, 4), Measure{}};
            // The outermost level of the beats is the measure and the innermost the beat. The same
            // fretted note stands in both measures, so a difference in spelling can only come from
            // the key.
            s.beats = {{{beatOf({fretted(6, 2)})}}, {{beatOf({fretted(6, 2)})}}};
            // 99 stands for no key change in measure 2; the song key then holds for both measures.
            if (measure_key != 99) {
                s.measures[1].has_key = true;
                s.measures[1].key = measure_key;
            }
            return s;
        };
    };
    // Positive keys count sharps and negative ones flats, so -2 is B flat major. Fret 2 on E4 is
    // MIDI 66, written 5310 as F sharp or 5430 as G flat. The tuning stays E4 B3 G3 D3 A2 E2 in
    // the first row although the notes turn to flats.
    checkCases({
        {"song key -2",
         kAll,
         song(-2, 99),
         {{"Metapart", "Key signature", 0, {{"Tonic", "b-"}, {"Tonic mode", "maj"}}},
          {kPart, "Notes", 0, {{"Pitches", "5430"}}},
          {kPart, "Notes", 1, {{"Pitches", "5430"}}},
          {"Part 1", "Staff control", 0, {{"Tab tuning", "5200 4900 4700 4400 4100 3800"}}}},
         {{"Metapart", "Key signature", 1}}},
        {"song key 13 is C",
         kAll,
         song(13, 99),
         {{"Metapart", "Key signature", 0, {{"Tonic", "c"}}}, {kPart, "Notes", 0, {{"Pitches", "5310"}}}},
         {}},
        {"a key change in measure 2",
         kAll,
         song(0, -2),
         {{"Metapart", "Key signature", 1, {{"Tonic", "b-"}}},
          {kPart, "Notes", 0, {{"Pitches", "5310"}}},
          {kPart, "Notes", 1, {{"Pitches", "5430"}}}},
         {{"Metapart", "Key signature", 2}}},
        {"a key change to the key in force adds nothing", kAll, song(-2, -2), {}, {{"Metapart", "Key signature", 1}}},
    });
}

// Ties repeat the last pitch of their string; slides find their direction.
TEST(GpConversion, TiesAndSlides)
{
    // String 2 (B3) at fret 5 is E4; the tied note's own fret 9 is ignored.
    Note tied = note(5, 2, 9);
    // A slide with code 2 from E4 into whatever follows. The code gives no direction, so the next
    // beat decides: fret 7 after fret 5 is up, and a rest, which offers no target pitch, gives
    // down.
    const auto legato = [](Beat after) {
        return [=] { return measureOf({beatOf({fretted(5, 5, slideEffect(2))}), after}); };
    };
    // Nothing follows this note, so the direction has to come from the code itself: 8 is up and 4
    // is down. Codes 3 and 16 make no packet at all.
    const auto outSlide = [](int code) {
        return [=] { return measureOf({beatOf({fretted(5, 5, slideEffect(code))})}); };
    };
    checkCases({
        {"a tied note",
         kAll,
         [=] {
             // The tie belongs to the first note and the second one only receives it, so exactly
             // one Tie packet is expected for the two notes.
             return measureOf({beatOf({fretted(5, 5)}), beatOf({tied})});
         },
         {{kPart, "Tie", 0, {{"Specific count", "0"}, {"Specific divis", "1"}, {"Attached pitch", "5200"}}},
          {kPart, "Notes", 1, {{"Pitches", "5200"}, {"Tab strings", "2"}}}},
         {{kPart, "Tie", 1}}},
        {"a tie across the barline",
         kGp5,
         [=] {
             Song s;
             s.measures = {meter(4, 4), Measure{}};
             // Duration -2 is a whole note and fills each 4/4 measure. The last pitch of a string
             // must outlive the measure, because the tied note opens the next one and still has to
             // sound E4.
             s.beats = {{{beatOf({fretted(5, 5)}, -2)}}, {{beatOf({tied}, -2)}}};
             return s;
         },
         {{kPart, "Tie", 0, {{"Attached pitch", "5200"}}}, {kPart, "Notes", 1, {{"Pitches", "5200"}}}},
         {}},
        {"a legato slide up to fret 7",
         kGp5,
         legato(beatOf({fretted(5, 7)})),
         {{kPart,
           "Slide",
           0,
           {{"Specific count", "0"}, {"Attached pitch", "5200"}, {"Into outof", "outf"}, {"Slide direction", "up"}}}},
         {}},
        {"a legato slide before a rest",
         kGp5,
         legato(restBeat()),
         {{kPart, "Slide", 0, {{"Slide direction", "dn"}}}},
         {}},
        {"a GP4 legato slide up",
         {4},
         legato(beatOf({fretted(5, 7)})),
         {{kPart, "Slide", 0, {{"Slide direction", "up"}}}},
         {}},
        {"a GP5 slide out upwards", kGp5, outSlide(8), {{kPart, "Slide", 0, {{"Slide direction", "up"}}}}, {}},
        {"a GP5 slide out downwards", kGp5, outSlide(4), {{kPart, "Slide", 0, {{"Slide direction", "dn"}}}}, {}},
        {"GP5 slide code 3 is no slide", kGp5, outSlide(3), {}, {{kPart, "Slide", 0}}},
        {"a GP5 slide in from below", kGp5, outSlide(16), {}, {{kPart, "Slide", 0}}},
        {"GP4 slide code -1 slides in, with no packet", {4}, outSlide(0xFF), {}, {{kPart, "Slide", 0}}},
        {"a GP3 slide is a shift slide",
         {3},
         [=] {
             // GP3 has only a flag bit for slides and no code byte. The direction is found from
             // the next note: fret 5 to fret 3 goes down.
             return measureOf({beatOf({fretted(5, 5, noteEffects(0x04, 0))}), beatOf({fretted(5, 3)})});
         },
         {{kPart, "Slide", 0, {{"Slide direction", "dn"}}}},
         {}},
    });
}

// Bends from their points or, without usable points, from a preset shape.
TEST(GpConversion, Bends)
{
    // Each point is a position, a value and a vibrato setting. Position 60 is the end of the note
    // and 25 units of value make a quarter tone. On this quarter note position 30 becomes 30/60 *
    // 1/4 = 0.125, and value 50 becomes 2. Position 90 lies past the end and is held at 0.25;
    // value -30 is -1.2 and becomes -1.
    const auto bent = [](int type, std::vector<Writer::Point> points) {
        return [=] { return measureOf({beatOf({fretted(5, 5, bendEffect(type, points))})}); };
    };
    checkCases({
        {"bend point -30 is -1 quarter tone",
         kAll,
         bent(1, {{0, 0, 0}, {60, -30, 0}}),
         {{kPart,
           "Bend",
           0,
           {{"Specific count", "0"},
            {"Attached pitches", "5200"},
            {"Into outof", "outf"},
            {"Bend release segments", "2 1"},
            {"Bend quarter tones list", "0 -1"},
            {"Bend wtimes", "0 0.25"}}}},
         {}},
        {"a held bend with vibrato",
         kGp5,
         bent(1, {{0, 50, 0}, {30, 50, 1}, {90, 50, 2}}),
         {{kPart,
           "Bend",
           0,
           {{"Bend release segments", "0 4 3"},
            {"Bend quarter tones list", "2 2 2"},
            {"Bend wtimes", "0 0.125 0.25"}}}},
         {}},
        {"bend type 10 without points", kGp5, bent(10, {}), {}, {{kPart, "Bend", 0}}},
        {"bend type 9 without points", kGp5, bent(9, {}), {{kPart, "Bend", 0, {{"Into outof", "outf"}}}}, {}},
        {"the GP3 tremolo bar is not a bend",
         {3},
         [=] {
             // The note is an open string, so its pitch must stay 5200: the bar value may neither
             // move the pitch nor turn into a bend.
             Beat b = beatOf({fretted(6, 0)});
             // In GP3 the byte after the flags tells what the effect is: 0 is the tremolo bar,
             // whose value follows as a 32-bit number.
             b.effects = [](Writer& w) {
                 w.u8(0x20);
                 w.u8(0);
                 w.i32(-50);
             };
             return measureOf({b});
         },
         {{kPart, "Notes", 0, {{"Pitches", "5200"}}}},
         {{kPart, "Bend", 0}}},
    });
}

// Graces, and the regions, slurs, expressions and arpeggios of beats.
TEST(GpConversion, GracesRegionsAndExpressions)
{
    Beat tap = beatOf({fretted(6, 0)});
    // The bytes must follow in the order in which the two flag bytes announce them, or the reader
    // takes one field for another. GP3 has no second flag byte, so this beat is used for GP4 and
    // GP5 only.
    tap.effects = [](Writer& w) {
        w.u8(0x20 | 0x40);
        w.u8(0x02);
        w.u8(1);  // tap
        w.u8(3);  // both stroke bytes: the first wins
        w.u8(4);
        w.u8(2);  // pick stroke down
    };
    // Makes one quarter note per mark, so the beat with index i starts at i/4. A region ends at
    // the start of its last marked beat: marks on beats 1 and 2 give 0 to 1/4, and a single mark
    // on beat 4 gives 3/4 for both start and end.
    const auto ring = [](std::vector<bool> marks) {
        return [=] {
            std::vector<Beat> beats;
            for (bool mark : marks)
                beats.push_back(beatOf({fretted(6, 0, mark ? letRingEffect() : Effects())}));
            return measureOf(beats);
        };
    };
    checkCases({
        {"grace divisor 24 becomes 16",
         kAll,
         [=] { return measureOf({beatOf({fretted(5, 5, graceEffect(3, 2))})}); },
         {{kPart,
           "Notes",
           0,
           {{"Is grace note", "True"},
            {"Duration count", "1"},
            {"Duration divis", "16"},
            {"Grace dur count", "4"},
            {"Grace dur divis", "128"},
            {"Pitches", "5100"},
            {"Tab strings", "2"}}},
          {kPart, "Notes", 1, {{"Is grace note", "-"}, {"Pitches", "5200"}}}},
         {}},
        {"let ring over beats 1-2",
         kAll,
         ring({true, true, false, false}),
         {{kPart,
           "Guitar technique",
           0,
           {{"Start or end", "strt"},
            {"Specific count", "0"},
            {"Guitar technique", "lrng"},
            {"Region ID", "0"},
            {"Score text", "let ring"},
            {"Staff side", "abov"},
            {"Staff", "1"}}},
          {kPart,
           "Guitar technique",
           1,
           {{"Start or end", "end"},
            {"Specific count", "1"},
            {"Specific divis", "4"},
            {"Region ID", "0"},
            {"Score text", "-"}}}},
         {{kPart, "Guitar technique", 2}}},
        {"a second let ring counts on and closes at the end",
         kAll,
         ring({true, false, false, true}),
         {{kPart, "Guitar technique", 1, {{"Start or end", "end"}, {"Specific count", "0"}}},
          {kPart,
           "Guitar technique",
           2,
           {{"Start or end", "strt"}, {"Specific count", "3"}, {"Specific divis", "4"}, {"Region ID", "1"}}},
          {kPart, "Guitar technique", 3, {{"Start or end", "end"}, {"Specific count", "3"}, {"Region ID", "1"}}}},
         {}},
        {"a hammer-on slur ends after its beat",
         kAll,
         [=] {
             // Unlike a let ring region, the slur does not end on the marked beat but on the one
             // after it, at 1/4. The rest behind it shows that the slur goes no further.
             return measureOf({beatOf({fretted(6, 5, noteEffects(0x02, 0))}), beatOf({fretted(6, 7)}), restBeat()});
         },
         {{kPart,
           "Slur",
           0,
           {{"Start or end", "strt"}, {"Specific count", "0"}, {"Apply to voice", "voc1"}, {"Staff side", "abov"}}},
          {kPart, "Slur", 1, {{"Start or end", "end"}, {"Specific count", "1"}, {"Specific divis", "4"}}}},
         {}},
        {"tap, pick stroke and arpeggio",
         {4, 5},
         [=] { return measureOf({tap}); },
         {{kPart, "Expression", 0, {{"Expression ident", "tap"}, {"Staff side", "abov"}}},
          {kPart, "Expression", 1, {{"Expression ident", "dnbw"}}},
          {kPart, "Notes", 0, {{"Arpeggio", "arup"}}}},
         {}},
    });
}

// The part from its first measure on, in short: "|" a marker point, N and R
// the beat packets, regions and slurs with their end and position.
std::string partOutline(const std::vector<Dump_packet>& packets)
{
    // Turns the packets into one line of text, so that a single comparison checks both which
    // packets there are and their order.
    std::string out;
    bool started = false;
    for (const Dump_packet& p : packets) {
        const std::string type = p.type();
        // Once set it stays set. Packets ahead of the first marker point, such as the staff
        // controls, are setup of the part and would only clutter the outline.
        started = started || type == "Marker point";
        if (!started)
            continue;
        // Types without a short form appear under their full name, so an unexpected packet shows
        // up in the comparison; "Tie" gets into the outlines this way.
        std::string item = type == "Marker point" ? "|" : type == "Notes" ? "N" : type == "Rest" ? "R" : type;
        if (type == "Guitar technique" || type == "Slur") {
            // Gives items such as "lrng strt 0/1". The position is printed as stored and not
            // reduced, so 0/1 and 0/4 are the same place but different text, and the expected
            // outline must use the exact form.
            item = (type == "Slur" ? std::string("slur") : p.value("Guitar technique")) + " " +
                   p.value("Start or end") + " " + p.value("Specific count") + "/" + p.value("Specific divis");
        }
        out += (out.empty() ? "" : " ") + item;
    }
    return out;
}

// At a barline the first beat of the next measure decides whether an open
// region runs on.
TEST(GpConversion, RegionsRunAcrossTheBarline)
{
    const Note ring = fretted(6, 0, letRingEffect());
    const Note mute = fretted(6, 0, noteEffects(0, 0x02));
    const Note hammer = fretted(6, 0, noteEffects(0x02, 0));
    const Note plain = fretted(6, 0);
    const Note tied = note(6, 2, 0);
    Beat slap = beatOf({plain});
    slap.effects = [](Writer& w) {
        // The layout depends on the version. GP4 and GP5 have a second flag byte before the effect
        // byte, while GP3 has none but carries four more bytes after it. Value 2 selects slap in
        // each of them.
        w.u8(0x20);
        if (w.version() != 3)
            w.u8(0);
        w.u8(2);
        if (w.version() == 3)
            w.zeros(4);
    };
    struct Region_case {
        const char* m_what;
        // The beats of measure 1 and measure 2. The second list may be empty, which leaves a
        // measure with nothing to carry the region on.
        std::vector<Beat> m_first, m_second;
        std::string m_outline;
        bool m_in_gp3 = true;  // GP3 has no palm mute
    };
    // Region packets stand before all the beat packets of their measure, whatever their position:
    // a palm mute from the second beat reads "plmt strt 1/4 N N". An end printed after the second
    // bar means the region crossed the barline, and positions start again from 0 there.
    const std::vector<Region_case> cases = {
        {"let ring into a rest runs on",
         {beatOf({ring})},
         {restBeat(), beatOf({plain})},
         "| lrng strt 0/1 N | lrng end 0/1 R N"},
        {"let ring into a plain note closes at the barline",
         {beatOf({ring})},
         {beatOf({plain})},
         "| lrng strt 0/1 lrng end 0/1 N | N"},
        {"let ring into a tied note runs to the end",
         {beatOf({ring})},
         {beatOf({tied})},
         "| Tie lrng strt 0/1 N | lrng end 0/1 N"},
        {"palm mute into a palm mute runs on",
         {beatOf({plain}), beatOf({mute})},
         {beatOf({mute}), beatOf({plain})},
         "| plmt strt 1/4 N N | plmt end 0/1 N N",
         false},
        {"a hammer on the last beat runs to the next note",
         {beatOf({hammer})},
         {beatOf({plain})},
         "| slur strt 0/1 N | slur end 0/4 N"},
        {"a hammer into an empty measure closes", {beatOf({hammer})}, {}, "| slur strt 0/1 slur end 0/1 N |"},
        {"slap into a tied note runs on",
         {slap},
         {beatOf({tied}), beatOf({plain})},
         "| Tie slap strt 0/1 N | slap end 0/1 N N"},
    };
    for (const Region_case& c : cases) {
        for (int version : kAll) {
            // Skips only GP3; the row still runs for GP4 and GP5.
            if (version == 3 && !c.m_in_gp3)
                continue;
            SCOPED_TRACE(std::string(c.m_what) + ", GP" + std::to_string(version));
            Song s;
            s.measures = {meter(4, 4), Measure{}};
            // The inner braces wrap each beat list once more, since a measure holds lists of beats
            // and not the beats themselves.
            s.beats = {{c.m_first}, {c.m_second}};
            const conv_test::Imported_dump imported = importSong(version, false, s);
            // Unlike in checkCase, this ASSERT stands in the test body, so a failed import ends
            // the whole test and the remaining rows do not run.
            ASSERT_TRUE(imported.m_ok);
            EXPECT_EQ(partOutline(sectionPackets(imported.m_dump, kPart)), c.m_outline);
        }
    }
}

// The metapart: signatures, tempos, repeats and endings.
TEST(GpConversion, Metapart)
{
    // The tempo change sits on the second beat, so its position is the length of the first: a
    // dotted quarter puts it at 1/4 * 3/2 = 3/8, an eighth triplet at 1/8 * 2/3 = 1/12.
    const auto tempoAfter = [](Beat first) {
        return [=] {
            Beat second = beatOf({fretted(6, 0)});
            second.tempo = 90;
            return measureOf({first, second});
        };
    };
    Beat dotted_quarter = beatOf({fretted(6, 0)});
    dotted_quarter.dotted = true;
    Beat triplet_eighth = beatOf({fretted(6, 0)}, 1);
    triplet_eighth.tuplet = 3;
    // The count is read differently by version. In GP5 it is the total, so 3 stays 3, and 2, the
    // ordinary repeat, is not written out. In GP3 and GP4 it is one less than the total, so a byte
    // of 2 gives 3.
    const auto repeats = [](int count, bool last) {
        return [=] {
            Song s;
            s.measures = {meter(3, 4), Measure{}, Measure{}, Measure{}, Measure{}};
            s.measures[last ? 4 : 3].repeat_count = count;
            return s;
        };
    };
    // Puts the byte on the second measure. A byte other than 0 does not by itself bring a packet:
    // 3 does, 2 does not.
    const auto endings = [](int byte) {
        return [=] {
            Song s;
            s.measures = {meter(4, 4), Measure{}};
            s.measures[1].endings = byte;
            return s;
        };
    };
    checkCases({
        {"tempo at 3/8",
         kAll,
         tempoAfter(dotted_quarter),
         {{"Metapart", "Tempo", 0, {{"Specific count", "0"}, {"Beats per min", "120"}}},
          {"Metapart",
           "Tempo",
           1,
           {{"Specific count", "3"}, {"Specific divis", "8"}, {"Beats per min", "90"}, {"Beat divis", "4"}}}},
         {}},
        {"tempo at 1/12",
         kAll,
         tempoAfter(triplet_eighth),
         {{"Metapart", "Tempo", 1, {{"Specific count", "1"}, {"Specific divis", "12"}}}},
         {}},
        {"a repeat count of 2 in GP5",
         kGp5,
         repeats(2, false),
         {{"Metapart", "Section repeat", 0, {{"Repeat type", "rpen"}, {"Number of repeats", "-"}}}},
         {}},
        {"a repeat count of 3",
         kGp5,
         repeats(3, false),
         {{"Metapart", "Section repeat", 0, {{"Repeat type", "rpen"}, {"Number of repeats", "3"}}}},
         {}},
        {"a repeat count byte of 2 is 3 in GP3/GP4",
         {3, 4},
         repeats(2, false),
         {{"Metapart", "Section repeat", 0, {{"Number of repeats", "3"}}}},
         {}},
        {"ending byte 3",
         kAll,
         endings(3),
         {{"Metapart", "Section repeat", 0, {{"Repeat type", "rpng"}, {"Number of repeats", "3"}}}},
         {}},
        {"ending byte 2", kAll, endings(2), {}, {{"Metapart", "Section repeat", 0}}},
        {"ending byte 0xFF",
         kGp5,
         endings(0xFF),
         {{"Metapart", "Section repeat", 0, {{"Number of repeats", "9"}}}},
         {}},
        {"time signatures change only when they differ",
         kAll,
         [] {
             Song s;
             // The repeated 3/4 adds nothing. The third measure gives only a new numerator; the 0
             // keeps the divisor in force, so it reads 6/4. The last measure inherits that. Four
             // measures thus give two time signatures but four marker points.
             s.measures = {meter(3, 4), meter(3, 4), meter(6, 0), Measure{}};
             return s;
         },
         {{"Metapart", "Time signature", 0, {{"Meter counts", "3"}, {"Meter divisors", "4"}}},
          {"Metapart", "Time signature", 1, {{"Meter counts", "6"}, {"Meter divisors", "4"}}}},
         {{"Metapart", "Time signature", 2}, {"Metapart", "Marker point", 4}}},
    });
}

// A repeat end stands at the end of its measure: after the next measure's
// marker point and tempo, or after the end marker in the last measure.
TEST(GpConversion, RepeatEndsAreHeldBack)
{
    // Both places matter: a repeat end in the middle waits for the next measure, while one in the
    // last measure has no next marker point to wait for and goes behind the end marker instead.
    for (const bool last : {false, true}) {
        Song s;
        s.measures = {meter(4, 4), Measure{}, Measure{}};
        // The start is not held back; it stands directly after the marker point and tempo of its
        // own measure.
        s.measures[0].repeat_start = true;
        s.measures[last ? 2 : 1].repeat_count = 3;
        // The middle measure has no beats at all, and its marker point must still appear.
        s.beats = {{{beatOf({fretted(6, 0)})}}, {{}}, {{beatOf({fretted(6, 0)}, -2)}}};
        // Gives the third measure a Tempo packet. Without it the order of tempo and held-back
        // repeat end could not be seen.
        s.beats[2][0][0].tempo = 100;
        const conv_test::Imported_dump imported = importSong(5, true, s);
        ASSERT_TRUE(imported.m_ok);
        // Compares the full sequence of types, because the number of packets is the same in both
        // runs and only their order differs.
        EXPECT_EQ(typeSequence(sectionPackets(imported.m_dump, "Metapart")),
                  last ? "Time signature, Key signature, Marker point, Tempo, Section repeat, Marker point, "
                         "Marker point, Tempo, End marker, Section repeat, Section break"
                       : "Time signature, Key signature, Marker point, Tempo, Section repeat, Marker point, "
                         "Marker point, Tempo, Section repeat, End marker, Section break");
    }
}

// Guitar and bass tracks by program and string count; others are left out,
// each with a warning.
TEST(GpConversion, TracksByProgramAndStrings)
{
    Song s;
    // Piano and Bass below use the same channel and so the same program. Only the string count
    // separates them: the four strings make Bass a bass, while Piano is left out.
    s.programs = {29, 0};
    Track other;
    other.name = "Piano";
    other.channel = 2;
    Track bass;
    bass.name = "Bass";
    bass.strings = 4;
    bass.tuning = {43, 38, 33, 28};
    bass.channel = 2;
    Track port0;
    port0.name = "Rhythm";
    // Rhythm also uses channel 2, but with port 0 it is kept as a guitar, unlike Piano.
    port0.port = 0;
    port0.channel = 2;
    s.tracks = {Track{}, other, bass, port0};
    for (int version : kAll) {
        SCOPED_TRACE(version);
        const conv_test::Imported_dump imported = importSong(version, false, s);
        ASSERT_TRUE(imported.m_ok);
        // Parts are numbered after the sorting out, without a gap: of four tracks three remain,
        // Bass becoming Part 2 and Rhythm Part 3.
        EXPECT_EQ(imported.m_dump.find("Part 4"), std::string::npos);
        EXPECT_EQ(imported.m_dump.find("Piano"), std::string::npos);
        const std::vector<Dump_packet> instruments = ofType(sectionPackets(imported.m_dump, "Header"), "Instrument");
        // Must hold before the three entries are indexed below.
        ASSERT_EQ(instruments.size(), 3u);
        EXPECT_EQ(instruments[0].m_head, "Instrument packet [Inst 2800 (Guitar)]");
        EXPECT_EQ(instruments[1].m_head, "Instrument packet [Inst 2830 (Bass)]");
        EXPECT_EQ(instruments[2].m_head, "Instrument packet [Inst 2800 (Rhythm)]");
        const std::vector<Dump_packet> bass_staff =
            ofType(sectionPackets(imported.m_dump, "Part 2 \"Bass\""), "Staff control");
        ASSERT_EQ(bass_staff.size(), 2u);
        EXPECT_EQ(bass_staff[1].value("Staff type"), "tab");
        // The MIDI tuning 43 38 33 28 is G2 D2 A1 E1. Counted in scale steps from C4 = 50 these
        // are 40, 37, 34 and 31, each followed by 00 for no accidental.
        EXPECT_EQ(bass_staff[1].value("Tab tuning"), "4000 3700 3400 3100");
        EXPECT_FALSE(sectionPackets(imported.m_dump, "Part 3 \"Rhythm\"").empty());
        // Three tracks are kept silently, so one warning in all shows that only the track left out
        // is reported.
        ASSERT_EQ(imported.m_warnings.size(), 1u);
        EXPECT_EQ(toUtf8(imported.m_warnings[0]),
                  "Guitar Zuv import: track \"Piano\" is not a guitar or bass and was left out");
    }
}

// Title lines fall back to "Title" and to the next non-empty text.
TEST(GpConversion, TitleTexts)
{
    // With subtitle and artist empty, both lines under the title take the album, the next text
    // that is not empty. The title itself does not borrow from them and becomes the fixed word
    // "Title".
    Song s;
    s.title = "";
    s.subtitle = "";
    s.artist = "";
    s.album = "Album";
    const conv_test::Imported_dump imported = importSong(5, false, s);
    ASSERT_TRUE(imported.m_ok);
    const std::vector<Dump_packet> texts = ofType(sectionPackets(imported.m_dump, "Header"), "Page text");
    // Three for the full score, three for the device layout.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0].value("Page text"), "Title");
    EXPECT_EQ(texts[0].value("Style ID"), "titl");
    EXPECT_EQ(texts[0].value("Padding vertical"), "72");  // top margin 54 + 18
    EXPECT_EQ(texts[1].value("Page text"), "Album");
    EXPECT_EQ(texts[1].value("Style ID"), "sbtl");
    EXPECT_EQ(texts[2].value("Page text"), "Album");
    EXPECT_EQ(texts[2].value("Style ID"), "cred");
    EXPECT_EQ(texts[2].value("Horz anchor"), "rght");
    // Entries 3 to 5 repeat the three lines for the device layout, which has its own distances:
    // its first line stands at 28 and not at 72.
    EXPECT_EQ(texts[5].value("Padding horizontal"), "20");
    EXPECT_EQ(texts[3].value("Padding vertical"), "28");
    const std::vector<Dump_packet> layouts = ofType(sectionPackets(imported.m_dump, "Header"), "Layout control");
    ASSERT_EQ(layouts.size(), 3u);
    EXPECT_EQ(layouts[1].value("Layout name"), "iPad");
    EXPECT_EQ(layouts[1].value("Page height"), "864");
    EXPECT_EQ(layouts[2].value("Layout name"), "Parts");
}

// A beat whose duration cannot be a packet's is left out with a warning;
// the beats after it keep their places.
TEST(GpConversion, BeatWithoutLengthIsLeftOutWithAWarning)
{
    // Each step of the duration code halves the length, from 1/4 at code 0. Code 40 would be 1/4
    // divided by 2 forty times, a divisor of 2 to the power 42, far beyond a usable note length.
    Beat wrong = beatOf({fretted(6, 0)}, 40);
    Beat after = beatOf({fretted(6, 0)});
    Song s = measureOf({beatOf({fretted(6, 0)}), wrong, after, beatOf({fretted(6, 0)})});
    // Marks the fourth beat, the last one behind the bad beat, so that the region packet reveals
    // the position the import computed for it.
    s.beats[0][0][3].notes[0].effects = letRingEffect();
    const conv_test::Imported_dump imported = importSong(5, false, s);
    ASSERT_TRUE(imported.m_ok);
    ASSERT_EQ(imported.m_warnings.size(), 1u);
    EXPECT_NE(toUtf8(imported.m_warnings[0]).find("measure 1, beat 2 has no length"), std::string::npos);
    const std::vector<Dump_packet> part = sectionPackets(imported.m_dump, kPart);
    EXPECT_EQ(ofType(part, "Notes").size(), 3u);
    const std::vector<Dump_packet> region = ofType(part, "Guitar technique");
    // The region has a start and an end packet; the start is read below.
    ASSERT_EQ(region.size(), 2u);
    // The beat left out takes up no time. Two quarters come before the marked beat, 1/4 + 1/4 =
    // 1/2; if the bad beat counted as a quarter the position would be 3/4.
    EXPECT_EQ(region[0].value("Specific count") + "/" + region[0].value("Specific divis"), "1/2");
}

// Values no packet can carry are replaced or left out, each with a warning.
TEST(GpConversion, UnusableValuesWarn)
{
    // Like Case, but for songs that must import with exactly one warning, which checkCase would
    // count as a failure. m_warning is only a part of the expected message.
    struct Bad_case {
        const char* m_what;
        // Edits a valid one-beat song in place, so each row differs from a good file in a single
        // point and the warning can have no other cause.
        std::function<void(Song&)> m_change;
        const char* m_warning;
        Expected m_expected;
        std::vector<Counted> m_counted;
    };
    // What happens to the bad value differs by row. The tempo packet is dropped and the marker
    // shows 100, the missing meter becomes 4/4, and the string tuned to 300 vanishes from the
    // tuning, which then lists five pitches without the B3 at 4900.
    const std::vector<Bad_case> cases = {
        {"a song tempo of 0",
         [](Song& s) { s.tempo = 0; },
         "song tempo 0 is out of range",
         {"Metapart", "Marker point", 0, {{"Marker", "100"}}},
         {{"Metapart", "Tempo", 0}}},
        {"no time signature in the first measure",
         [](Song& s) { s.measures = {Measure{}}; },
         "the first measure has no time signature; 4/4 is used",
         {"Metapart", "Time signature", 0, {{"Meter counts", "4"}, {"Meter divisors", "4"}}},
         {}},
        {"a string tuned above MIDI note 127",
         [](Song& s) { s.tracks[0].tuning = {64, 300, 55, 50, 45, 40}; },
         "tunes a string to 300",
         {kPart, "Staff control", 1, {{"Tab tuning", "5200 4700 4400 4100 3800"}}},
         {}},
    };
    for (const Bad_case& c : cases) {
        SCOPED_TRACE(c.m_what);
        Song s = measureOf({beatOf({fretted(6, 0)})});
        c.m_change(s);
        const conv_test::Imported_dump imported = importSong(5, false, s);
        ASSERT_TRUE(imported.m_ok);
        // Exactly one warning: a second one would mean that the same bad value is reported twice
        // or has upset something else.
        ASSERT_EQ(imported.m_warnings.size(), 1u);
        EXPECT_NE(toUtf8(imported.m_warnings[0]).find(c.m_warning), std::string::npos)
            << toUtf8(imported.m_warnings[0]);
        const std::vector<Dump_packet> packets =
            ofType(sectionPackets(imported.m_dump, c.m_expected.m_section), c.m_expected.m_type);
        // Guards the index in the loop below, which would otherwise read past the end of the list.
        ASSERT_GT(packets.size(), c.m_expected.m_index);
        for (const auto& [name, value] : c.m_expected.m_values)
            EXPECT_EQ(packets[c.m_expected.m_index].value(name), value) << name;
        for (const Counted& n : c.m_counted)
            EXPECT_EQ(ofType(sectionPackets(imported.m_dump, n.m_section), n.m_type).size(), n.m_count) << n.m_type;
    }
}

// Every failure comes with a message for the user.
TEST(GpConversion, FailuresSayWhy)
{
    {
        // The expected text is built with strerror, so the test holds whatever wording the
        // platform uses for a missing file.
        Conv_gp5_reader reader;
        Score_document document;
        EXPECT_FALSE(reader.read(document, u"/nonexistent/folder/song.gp5"));
        EXPECT_EQ(toUtf8(reader.m_error), std::string("The file could not be opened: ") + std::strerror(ENOENT));
    }
    {
        // A reader built from a null pointer must refuse the file with a message of some kind; the
        // wording is left open.
        Conv_gp_reader reader(nullptr);
        Score_document document;
        EXPECT_FALSE(reader.read(document, u"song.gp5"));
        EXPECT_FALSE(reader.m_error.empty());
    }
    // Cut anywhere, the file fails with the same message and adds nothing.
    for (int version : kAll) {
        // The song is written once per version, and the loop below uses ever longer beginnings of
        // the same bytes.
        const Bytes bytes = writeSong(version, true, richSong(version));
        // A GP5 file ends in a skipped byte, which is never read.
        const std::size_t read_bytes = bytes.size() - (version == 5 ? 1 : 0);
        // Starts with an empty file and stops one byte short of what is read. The complete file is
        // never tried here, since it would import and break the expectation.
        for (std::size_t size = 0; size < read_bytes; ++size) {
            // A new reader for each cut, so m_error can only come from this attempt and not be
            // left over from the one before.
            std::unique_ptr<Conv_gp_reader> reader;
            if (version == 3)
                reader = std::make_unique<Conv_gp3_reader>();
            else if (version == 4)
                reader = std::make_unique<Conv_gp4_reader>();
            else
                reader = std::make_unique<Conv_gp5_reader>();
            std::FILE* stream = std::tmpfile();
            ASSERT_NE(stream, nullptr);
            std::fwrite(bytes.data(), 1, size, stream);
            // Needed between writing and reading on the same stream. Without it reading would
            // start behind the written bytes, and each cut would fail for the wrong reason.
            std::rewind(stream);
            Score_document document;
            const bool ok = reader->readStream(document, stream);
            // The stream is closed here by the test, and before the ASSERT below, which leaves the
            // function on failure and would otherwise keep it open.
            std::fclose(stream);
            ASSERT_FALSE(ok) << version << " cut at " << size;
            // The same message for all cuts, whichever field the data breaks off in.
            EXPECT_EQ(toUtf8(reader->m_error), "The file is damaged or truncated.");
            // Checked after each cut, because a late one fails when most of the song has already
            // been read, and still nothing of it may reach the document.
            EXPECT_TRUE(document.headerPackets().empty());
        }
    }
}

// The factory knows the three extensions; the inspector imports each.
TEST(GpConversion, FactoryRowsAndFormatNames)
{
    // The capital letters in ".GP4" are deliberate: the extension must be recognized without
    // regard to case, and the format name does not depend on how it was typed.
    for (const auto& [extension, name] :
         {std::pair(u".gp3", u"GP3 file"), std::pair(u".GP4", u"GP4 file"), std::pair(u".gp5", u"GP5 file")}) {
        std::unique_ptr<Conv_base_reader> reader = Conv_base_reader::createForPath(ustring(u"x") + extension);
        // Has to stop the test here, as the reader is dereferenced in the next line.
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->formatName(), name);
    }
}

}  // namespace
