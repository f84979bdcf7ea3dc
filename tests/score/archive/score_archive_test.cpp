// Round trips of every archived record, and the byte layouts that stored
// pickles rely on.
#include "score/archive/score_archive.h"

#include "core/core_schema.h"
#include "score/values/key_spelling.h"
#include "tests/score/archive/archive_saved.h"
#include "tests/score/archive/archive_test_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>

namespace {

using namespace archive_samples;

// Compared with ==.
template <typename T>
testing::AssertionResult roundTrips(const T& value)
{
    // The leading :: names the shared function that takes a comparer. The two share a name, so in
    // the tests below the number of arguments decides: one compares with ==, two use the given
    // function.
    return ::roundTrips(value, [](const T& a, const T& b) { return a == b; });
}

// std::tie keeps references, so the tuple must not outlive the position it was made from. The same
// goes for the other Tie helpers here.
auto posTie(const Score_pos& p)
{
    return std::tie(p.m_marker, p.m_count, p.m_divis, p.m_grace_num);
}

// Lists the members by hand on both sides. A member added to TRegion_pair goes unchecked until it
// stands in both ties, at the same place.
bool samePair(const TRegion_pair& a, const TRegion_pair& b)
{
    return posTie(a.m_start_pos) == posTie(b.m_start_pos) && posTie(a.m_end_pos) == posTie(b.m_end_pos) &&
           posTie(a.m_next_pos) == posTie(b.m_next_pos) &&
           std::tie(a.m_region_id, a.m_objnum, a.m_staff, a.m_staff_side, a.m_rendered_staff_side, a.m_voices,
                    a.m_ends_on_note, a.m_link_back, a.m_link_forw, a.m_dyn_back, a.m_dyn_forw, a.m_start_pkt,
                    a.m_end_pkt) == std::tie(b.m_region_id, b.m_objnum, b.m_staff, b.m_staff_side,
                                             b.m_rendered_staff_side, b.m_voices, b.m_ends_on_note, b.m_link_back,
                                             b.m_link_forw, b.m_dyn_back, b.m_dyn_forw, b.m_start_pkt, b.m_end_pkt);
}

// Pairs and ids must agree in number and order; lists of different length are unequal.
bool sameRegions(const Score_region_list& a, const Score_region_list& b)
{
    return std::equal(a.m_pairs.begin(), a.m_pairs.end(), b.m_pairs.begin(), b.m_pairs.end(), samePair) &&
           a.m_region_ids == b.m_region_ids;
}

auto clefTie(const TClef_info& c)
{
    return std::tie(c.m_packet, c.m_objnum, c.m_clef_type, c.m_staff_pos, c.m_clef_offset);
}

// Takes in the previous key and its flag as well as the present one, so a load that restores only
// the present key fails.
auto keyTie(const TKeysig_info& k)
{
    return std::tie(k.m_packet, k.m_objnum, k.m_from_metapart, k.m_show_cancel, k.m_tonic, k.m_tonic_mode, k.m_fifths,
                    k.m_tonic_prev, k.m_tonic_mode_prev, k.m_fifths_prev, k.m_has_prev);
}

// The measure length is compared as count and divisor, not as a value: 2/4 and 4/8 would count as
// different.
auto meterTie(const Score_timesig& t)
{
    return std::tie(t.m_packet, t.m_measure_length.m_count, t.m_measure_length.m_divis, t.m_meter_divisor,
                    t.m_beaming_divisor, t.m_meter_groups, t.m_beaming_groups, t.m_meter_counts, t.m_meter_divisors,
                    t.m_meter_beaming_counts, t.m_meter_beaming_divisors);
}

// The stamps and tie flags are left out because the archive does not keep them;
// SeqItemWorkingFieldsAreNotArchived checks those.
auto seqTie(const Score_seq_item& s)
{
    return std::tie(s.m_item_type, s.m_start_rtime, s.m_stop_rtime, s.m_score_objnum, s.m_pitch, s.m_tab_string,
                    s.m_velocity, s.m_midi_opcode, s.m_midi_cc, s.m_midi_value, s.m_articulation, s.m_note_symbol);
}

bool sameTuning(const Score_tab_tuning& a, const Score_tab_tuning& b)
{
    return a.stringPitches() == b.stringPitches() && a.capo() == b.capo() && a.shortening() == b.shortening();
}

// The present and the previous key differ in tonic and mode, and the flags are set to true, so
// swapped members or flags lost in the archive show up in keyTie.
TKeysig_info keysig()
{
    TKeysig_info k;
    k.m_packet = keysigPacket(ENUM_TONIC_D);
    k.m_objnum = 41;
    k.m_from_metapart = true;
    k.m_show_cancel = true;
    k.m_tonic = ENUM_TONIC_D;
    k.m_tonic_mode = ENUM_TONIC_MODE_MINOR;
    k.m_fifths = keyFifthsForMode(ENUM_TONIC_D, ENUM_TONIC_MODE_MINOR);
    k.m_tonic_prev = ENUM_TONIC_C_SHARP;
    k.m_tonic_mode_prev = ENUM_TONIC_MODE_MAJOR;
    k.m_fifths_prev = keyFifthsForMode(ENUM_TONIC_C_SHARP, ENUM_TONIC_MODE_MAJOR);
    k.m_has_prev = true;
    return k;
}

// Filled by reading a packet, so the members are those a real meter packet yields. The check is an
// EXPECT because an ASSERT cannot stand in a function that returns a value; after a failure the
// object is still returned.
Score_timesig timesig()
{
    Score_timesig t;
    EXPECT_TRUE(t.readFromPacket(meterPacket(), false));
    return t;
}

// Makes a map of two entries. The second position, (4, 3, 8, 2), has no zero field, so a position
// member lost in the archive would be noticed.
template <typename T>
Score_segment_map<T> segments(const T& first, const T& second)
{
    Score_segment_map<T> map;
    map.setValue(Score_pos(1, 0, 1, 0), first);
    map.setValue(Score_pos(4, 3, 8, 2), second);
    return map;
}

// T appears only in the returned lambda and has to be named by the caller, while Same is deduced.
// Keys are compared as well as values, so an entry that moved to another position fails.
template <typename T, typename Same>
auto sameSegments(Same same)
{
    return [same](const Score_segment_map<T>& a, const Score_segment_map<T>& b) {
        return std::equal(a.m_entries.begin(), a.m_entries.end(), b.m_entries.begin(), b.m_entries.end(),
                          [same](const auto& x, const auto& y) {
                              return posTie(x.first) == posTie(y.first) && same(x.second, y.second);
                          });
    };
}

// Gives == the form of a function, so that it can be passed to sameSegments for types that have
// the operator.
template <typename T>
bool equal(const T& a, const T& b)
{
    return a == b;
}

bool samePos(const Score_pos& a, const Score_pos& b)
{
    return posTie(a) == posTie(b);
}
// Compares the stored numbers, not the length they stand for: 1/2 and 2/4 differ here, as they do
// in the archive's bytes.
bool sameDur(const Score_dur& a, const Score_dur& b)
{
    return a.m_count == b.m_count && a.m_divis == b.m_divis;
}
bool samePitches(const Score_pitch_list& a, const Score_pitch_list& b)
{
    return a.pitches == b.pitches;
}
bool sameClef(const TClef_info& a, const TClef_info& b)
{
    return clefTie(a) == clefTie(b);
}
bool sameKey(const TKeysig_info& a, const TKeysig_info& b)
{
    return keyTie(a) == keyTie(b);
}
bool sameMeter(const Score_timesig& a, const Score_timesig& b)
{
    return meterTie(a) == meterTie(b);
}
bool sameSeq(const Score_seq_item& a, const Score_seq_item& b)
{
    return seqTie(a) == seqTie(b);
}
bool sameSounding(const TSounding_info& a, const TSounding_info& b)
{
    return std::tie(a.m_sounding_pitch, a.m_sounding_octave, a.m_prev_sounding_pitch) ==
           std::tie(b.m_sounding_pitch, b.m_sounding_octave, b.m_prev_sounding_pitch);
}
bool sameRules(const TRules_info& a, const TRules_info& b)
{
    return std::tie(a.m_rules_name, a.m_rules_id) == std::tie(b.m_rules_name, b.m_rules_id);
}
// Score_instrument's == may leave out members the archive keeps.
bool sameInstrument(const Score_instrument& a, const Score_instrument& b)
{
    return a == b && a.m_base_id == b.m_base_id && a.m_track_uuid == b.m_track_uuid &&
           a.m_score_text == b.m_score_text && a.m_instrument_channel == b.m_instrument_channel;
}

// The id must be one the schema knows, since the entry found is dereferenced directly.
std::uint32_t propertyKey(std::int32_t property_id)
{
    return propertyInfo(property_id)->m_key;
}

}  // namespace

TEST(ScoreArchive, EveryRecordRoundTrips)
{
    // Declared outside the table because more than one case uses them. The lambdas hold them by
    // reference, which works as the table is run before this test returns.
    const TSounding_info sounding{9, 1, 4};
    const TRules_info rules{u"Swing \u00bd", 12};
    // Each lambda has a type of its own, so std::function gives the table one type for them. The
    // ustring case holds a character beyond 16 bits, which takes two code units in a u literal, so
    // a length counted in characters would fail.
    const struct {
        const char* name;
        std::function<testing::AssertionResult()> run;
    } cases[] = {
        {"Score_pos", [] { return roundTrips(Score_pos(7, 3, 16, 2), samePos); }},
        {"Score_dur", [] { return roundTrips(Score_dur(5, 12), sameDur); }},
        {"Score_pitch", [] { return roundTrips(Score_pitch(-20, 2, -1)); }},
        {"Score_pitch_list", [] { return roundTrips(pitchList(), samePitches); }},
        {"ustring", [] { return roundTrips(ustring(u"Gr\u00fc\u00dfe \U0001D11E")); }},
        {"Canvas_fontspec", [] { return roundTrips(fontspec()); }},
        {"Score_flagset",
         [] {
             return roundTrips(Score_flagset{0x736C6964, 7});
         }},
        {"Score_send",
         [] {
             return roundTrips(Score_send{8, -9.5f, true});
         }},
        {"TSounding_info", [&] { return roundTrips(sounding, sameSounding); }},
        {"TRules_info", [&] { return roundTrips(rules, sameRules); }},
        {"Core_packet", [] { return roundTrips(meterPacket()); }},
        {"TClef_info", [] { return roundTrips(clef(), sameClef); }},
        {"TKeysig_info", [] { return roundTrips(keysig(), sameKey); }},
        {"Score_timesig", [] { return roundTrips(timesig(), sameMeter); }},
        {"Score_track", [] { return roundTrips(static_cast<Score_track>(instrument())); }},
        {"Score_instrument", [] { return roundTrips(instrument(), sameInstrument); }},
        {"Score_tab_tuning", [] { return roundTrips(tuning(), sameTuning); }},
        {"TRegion_pair", [] { return roundTrips(region(3), samePair); }},
        {"Score_region_list", [] { return roundTrips(regionList(), sameRegions); }},
        {"Score_seq_item", [] { return roundTrips(seqItem(), sameSeq); }},
        {"map of TClef_info", [] { return roundTrips(segments(clef(), clef()), sameSegments<TClef_info>(sameClef)); }},
        {"map of TKeysig_info",
         [] { return roundTrips(segments(keysig(), TKeysig_info{}), sameSegments<TKeysig_info>(sameKey)); }},
        {"map of Score_timesig",
         [] { return roundTrips(segments(timesig(), Score_timesig{}), sameSegments<Score_timesig>(sameMeter)); }},
        {"map of Score_instrument",
         [] {
             // Here as in most of the map cases the second entry is a default value, so a filled
             // and an empty item are read one after the other, and data left over from the first
             // would show in the second.
             return roundTrips(segments(instrument(), Score_instrument{}),
                               sameSegments<Score_instrument>(sameInstrument));
         }},
        {"map of Score_tab_tuning",
         [] { return roundTrips(segments(tuning(), Score_tab_tuning{}), sameSegments<Score_tab_tuning>(sameTuning)); }},
        {"map of TRules_info",
         [&] { return roundTrips(segments(rules, TRules_info{}), sameSegments<TRules_info>(sameRules)); }},
        {"map of TSounding_info",
         [&] { return roundTrips(segments(sounding, TSounding_info{}), sameSegments<TSounding_info>(sameSounding)); }},
        {"map of Score_flagset",
         [] {
             return roundTrips(segments(Score_flagset{1, 2}, Score_flagset{}),
                               sameSegments<Score_flagset>(equal<Score_flagset>));
         }},
    };
    // EXPECT lets the loop go on after a failure, so one run names all the records that do not
    // round-trip.
    for (const auto& c : cases)
        EXPECT_TRUE(c.run()) << c.name;
}

TEST(ScoreArchive, PositionMembersTakeSixteenBytes)
{
    // The members are little-endian 32-bit words in the order marker, count, divisor, grace
    // number, so 3 becomes 3, 0, 0, 0. Only the last 16 bytes are compared, because the header and
    // class record stand before them.
    const Bytes bytes = saved(Score_pos(3, 1, 4, 0));
    const Bytes members = {3, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_GE(bytes.size(), members.size());
    EXPECT_TRUE(std::equal(members.begin(), members.end(), bytes.end() - 16));
}

TEST(ScoreArchive, TypeZeroPacketIsTwoZeroWords)
{
    const Bytes empty = saved(Core_packet());
    // The two archives can be equal only if the class record does not tell the classes apart, so a
    // lone record's bytes do not say which type to load them into.
    const Bytes header = saved(Score_dur(0, 0));  // the header, a class record and two zero words
    EXPECT_EQ(empty, header);
    ASSERT_GE(empty.size(), 8u);
    EXPECT_TRUE(std::all_of(empty.end() - 8, empty.end(), [](std::uint8_t b) { return b == 0; }));
    // Starts as a filled packet, so the checks below show that loading clears the old type and
    // properties and does not add to them.
    Core_packet loaded = meterPacket();
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(empty), loaded, error)) << error;
    EXPECT_EQ(loaded.type(), 0);
    EXPECT_EQ(loaded.size(), 0u);
}

// A property key that the schema no longer knows is dropped; the rest stays.
TEST(ScoreArchive, UnknownPropertyKeyIsDropped)
{
    Bytes bytes = saved(clefPacket());
    const std::uint32_t key = propertyKey(PROP_CLEF_TYPE);
    std::uint8_t key_bytes[4];
    std::memcpy(key_bytes, &key, 4);
    // The key is searched for in the machine's byte order, which matches the archive's
    // little-endian words on a little-endian machine.
    const auto at = std::search(bytes.begin(), bytes.end(), key_bytes, key_bytes + 4);
    ASSERT_NE(at, bytes.end());
    const std::uint32_t unknown = 0x7A7A7A7A;  // "zzzz"
    // Only the four key bytes change. The value behind them stays, so the reader has to step over
    // a value whose key it cannot look up to stay in step with the rest.
    std::memcpy(&*at, &unknown, 4);
    Core_packet loaded;
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    EXPECT_EQ(loaded.type(), PACKET_CLEF);
    EXPECT_FALSE(loaded.hasProperty(PROP_CLEF_TYPE));
    std::uint32_t objnum = 0;
    // The status is checked too, so that a dropped object number is not mistaken for a stored one.
    EXPECT_EQ(loaded.getUInt32(PROP_SCORE_OBJNUM, objnum), kPacketOk);
    EXPECT_EQ(objnum, 77u);
}

TEST(ScoreArchive, EmptyRegionListLoadsEmpty)
{
    const Bytes empty = saved(Score_region_list{});
    // Starts with pairs and ids in it, so the empty result proves that a load replaces the
    // contents.
    Score_region_list loaded = regionList();
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(empty), loaded, error)) << error;
    EXPECT_TRUE(loaded.m_pairs.empty());
    EXPECT_TRUE(loaded.m_region_ids.empty());
}

TEST(ScoreArchive, SeqItemWorkingFieldsAreNotArchived)
{
    Score_seq_item item = seqItem();
    const Bytes plain = saved(item);
    // Set after the first save, so any difference between the two archives could come only from
    // these four fields.
    item.m_on_stamp = 1234;
    item.m_off_stamp = 5678;
    item.m_tied_in = true;
    item.m_tied_out = true;
    const Bytes working = saved(item);
    // The stamps and tie flags add no bytes and change none.
    EXPECT_EQ(working, plain);
    Score_seq_item copy;
    // Given values beforehand to show that loading resets the working fields to zero and false,
    // rather than leaving what the item held.
    copy.m_on_stamp = 9;
    copy.m_tied_in = true;
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(working), copy, error)) << error;
    EXPECT_EQ(copy.m_on_stamp, 0u);
    EXPECT_EQ(copy.m_off_stamp, 0u);
    EXPECT_FALSE(copy.m_tied_in);
    EXPECT_FALSE(copy.m_tied_out);
    // Two archived members are read back as well, so a load that merely cleared the item would not
    // pass.
    EXPECT_EQ(copy.m_score_objnum, 31u);
    EXPECT_EQ(copy.m_tab_string, 4u);
}
