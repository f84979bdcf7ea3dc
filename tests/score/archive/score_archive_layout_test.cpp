// Layout records in archives: every record round-trips member by member,
// the stored member orders hold, objects and connectors come back as their
// registered classes, and layout pickles keep the view safe on bad input.
#include "score/archive/score_archive_layout.h"

#include "tests/score/archive/archive_layout_samples.h"
#include "tests/score/archive/archive_saved.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using namespace layout_samples;

// Fixture for the tests whose records hold objects and connectors through base pointers. Saving
// such a pointer fails when its class is not registered, so registration has to come before any
// test body.
class LayoutArchive : public testing::Test {
protected:
    // GoogleTest runs this once, before the first test of the suite, and not again for each test.
    static void SetUpTestSuite() { registerTestArchiveClasses(); }
};

// Copies each float as it lies in memory, four bytes apiece with nothing between them, so the
// result can be searched for in an archive that stores its floats the same way.
Bytes floatBytes(std::initializer_list<float> values)
{
    Bytes bytes;
    for (const float v : values) {
        std::uint8_t b[4];
        std::memcpy(b, &v, 4);
        bytes.insert(bytes.end(), b, b + 4);
    }
    return bytes;
}

bool contains(const Bytes& bytes, const Bytes& part)
{
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// Saves and returns the bytes. The check is an EXPECT because an ASSERT can only be used in a
// function returning void; after a failed save the test is marked as failed but the caller still
// gets whatever the buffer holds.
Bytes pickle(const std::vector<Score_page>& pages, const std::vector<Score_system>& systems,
             const std::vector<Score_continuous_ymap>& ymaps)
{
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(saveLayoutPickle(pages, systems, ymaps, bytes, error)) << error;
    return bytes;
}

}  // namespace

TEST_F(LayoutArchive, EveryRecordRoundTrips)
{
    // Each case wraps its own record type and comparison in a function without arguments, so that
    // different types fit into one table. The comparisons are passed in because several records
    // are compared through tuples or helper functions.
    const struct {
        const char* name;
        std::function<testing::AssertionResult()> run;
    } cases[] = {
        {"TPoint",
         [] {
             return roundTrips(TPoint{3.5f, -1.0f}, [](auto& a, auto& b) { return pointTuple(a) == pointTuple(b); });
         }},
        {"TRect",
         [] {
             return roundTrips(TRect{1, 2, 3, 4}, [](auto& a, auto& b) { return rectTuple(a) == rectTuple(b); });
         }},
        {"TSuborder_place",
         [] {
             // Both values are chosen for their width: 0xFFFFFFFE needs all 32 unsigned bits and
             // -1000 does not fit into one signed byte, so a narrower stored member would change
             // them.
             return roundTrips(TSuborder_place{0xFFFFFFFE, -1000}, std::equal_to<>());
         }},
        {"Pair_u32_float",
         [] {
             return roundTrips(Pair_u32_float{47, 2.5f},
                               [](auto& a, auto& b) { return a.key == b.key && a.value == b.value; });
         }},
        {"Hashed_map_u32_f", [] { return roundTrips(ymap(1).m_above, std::equal_to<>()); }},
        {"TPosition_info",
         [] { return roundTrips(position(6), [](auto& a, auto& b) { return positionTuple(a) == positionTuple(b); }); }},
        {"Score_sys_staff",
         [] { return roundTrips(staff(3), [](auto& a, auto& b) { return staffTuple(a) == staffTuple(b); }); }},
        {"Score_connector::Pos",
         [] { return roundTrips(anchor(9), [](auto& a, auto& b) { return anchorTuple(a) == anchorTuple(b); }); }},
        {"Score_box", [] { return roundTrips(box(1), sameBox); }},
        {"Score_frame", [] { return roundTrips(frame(3), sameFrame); }},
        {"Score_system", [] { return roundTrips(system(3), sameSystem); }},
        {"Score_page_system_info",
         [] {
             // The last float is left at 0 here. The test of member widths sets it to 9 and
             // expects the archive to end with the float before it.
             return roundTrips(Score_page_system_info{4, 1.0f, 2.0f, 3.0f, 0.0f},
                               [](auto& a, auto& b) { return systemInfoTuple(a) == systemInfoTuple(b); });
         }},
        {"Score_page_text", [] { return roundTrips(pageText(), sameText); }},
        {"Score_page", [] { return roundTrips(page(2), samePage); }},
        {"Score_continuous_ymap", [] { return roundTrips(ymap(4), sameYmap); }},
        {"empty Score_system", [] { return roundTrips(Score_system{}, sameSystem); }},
    };
    // A failed case is reported by name and the loop goes on, so one run shows every record type
    // that does not round-trip.
    for (const auto& c : cases)
        EXPECT_TRUE(c.run()) << c.name;
}

// The box's floats in its stored order: width, left, right, above, below,
// then the hit-test x range before the hit-test y range.
TEST_F(LayoutArchive, BoxWritesHitTestXRangeBeforeYRange)
{
    Score_box b = box(1);
    // Without its objects the box adds no mark bytes to the archive, so the searches below see the
    // floats of the box alone.
    b.m_objects.clear();
    const Bytes bytes = saved(b);
    // The nine floats have to be adjacent, 36 bytes in a row. The y range of the sample is 5 to 6
    // and the x range 7 to 8, so 7, 8 must come before 5, 6.
    EXPECT_TRUE(contains(bytes, floatBytes({101, 1, 2, 3, 4, 7, 8, 5, 6})));
    // This sequence would appear if the y range were written first.
    EXPECT_FALSE(contains(bytes, floatBytes({5, 6, 7, 8})));
}

TEST_F(LayoutArchive, SystemComesBackWithoutHiddenRegionsAndRestingParts)
{
    const Bytes bytes = saved(system(3));
    Score_system loaded;
    // The target starts with a resting part of its own, so the empty list expected after the load
    // shows that loading clears old contents and does not merely leave an empty member empty.
    loaded.m_hidden_resting_parts = {9};
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    EXPECT_TRUE(loaded.m_hidden_regions.m_pairs.empty());
    EXPECT_TRUE(loaded.m_hidden_regions.m_region_ids.empty());
    EXPECT_TRUE(loaded.m_hidden_resting_parts.empty());
    // The regions leave no trace: a system without them writes the same bytes.
    Score_system bare = system(3);
    // Only the two hidden members differ between this system and the saved one. Equal bytes
    // therefore mean that neither of them is written, not even as a count.
    bare.m_hidden_regions = Score_region_list{};
    bare.m_hidden_resting_parts.clear();
    EXPECT_EQ(saved(bare), bytes);
}

TEST_F(LayoutArchive, PointersComeBackAsTheirRegisteredClasses)
{
    Score_system s;
    // The slur has to come before the line. Saving it gives the line class its number as a base
    // part; with the line first, that class would be named at its own pointer and the count of
    // Test_line below would be 1.
    s.m_connectors.push_back(slur(1));
    s.m_connectors.push_back(line(2));
    s.m_connectors.push_back(slur(3));
    // A null connector must keep its place in the list, so four entries are expected back with the
    // last one null.
    s.m_connectors.push_back(nullptr);
    Score_frame f;
    f.m_boxes.push_back(box(10));
    s.m_frames.push_back(std::move(f));
    const Bytes bytes = saved(s);
    // A class is named once, at its first pointer; the line class was
    // numbered as the slur's base part (and the object base as the mark's),
    // so their pointers carry only their ids.
    const auto count = [&bytes](const char* name) {
        const Bytes key(name, name + std::strlen(name));
        int n = 0;
        // The search resumes one byte after each hit. The increment runs only after a hit, so the
        // iterator never moves past the end.
        for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), key.begin(), key.end())) != bytes.end(); ++at)
            ++n;
        return n;
    };
    EXPECT_EQ(count("Test_slur"), 1);
    EXPECT_EQ(count("Test_mark"), 1);
    EXPECT_EQ(count("Score_object"), 0);
    EXPECT_EQ(count("Test_line"), 0);
    Score_system loaded;
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_connectors.size(), 4u);
    EXPECT_TRUE(sameSystem(s, loaded));
    EXPECT_EQ(loaded.m_connectors[3], nullptr);
    // Index 2 is the second slur, whose pointer carries a class id but no name, so this covers
    // finding the class by its id. The cast checks the class of the object really built.
    EXPECT_NE(dynamic_cast<Test_slur*>(loaded.m_connectors[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<Test_mark*>(loaded.m_frames[0].m_boxes[0].m_objects[0].get()), nullptr);
}

TEST_F(LayoutArchive, PageSharesAnObjectHeldTwice)
{
    const Bytes bytes = saved(page(1));
    Score_page loaded;
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_objects.size(), 3u);
    // Compares the pointers and not the contents: the first and third entries must be one object,
    // not two equal copies. The next check makes sure that the second entry was not merged with
    // them.
    EXPECT_EQ(loaded.m_objects[0], loaded.m_objects[2]);
    EXPECT_NE(loaded.m_objects[0], loaded.m_objects[1]);
}

TEST_F(LayoutArchive, UnregisteredClassFails)
{
    Score_box b;
    // The sample class is left out of the registration, so the save itself must report the
    // failure.
    b.m_objects.push_back(std::make_unique<Test_unlisted>());
    Bytes bytes;
    std::string error;
    EXPECT_FALSE(saveArchiveRecord(b, bytes, error));
    EXPECT_NE(error.find("not registered"), std::string::npos) << error;

    // A name that the reader does not know: the archive of a mark, renamed.
    Score_box marked;
    marked.m_objects.push_back(mark(1));
    bytes = saved(marked);
    const std::string name = "Test_mark";
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    // The new name has the same nine characters in length, so the stored length stays right and
    // the load can fail only because the name is unknown.
    std::memcpy(&*at, "Test_mork", name.size());
    Score_box loaded;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error));
    EXPECT_NE(error.find("unregistered class"), std::string::npos) << error;
}

// A class name of the other family, where Boost would build the object and
// then fail to cast it.
TEST_F(LayoutArchive, ClassOfTheOtherFamilyFails)
{
    Score_box marked;
    marked.m_objects.push_back(mark(1));
    Bytes bytes = saved(marked);
    const std::string name = "Test_mark";
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    // Test_line is a registered class of the connector family and as long as the name it replaces.
    // The name is therefore found, and the load has to refuse it because a box holds objects.
    std::memcpy(&*at, "Test_line", name.size());
    Score_box loaded;
    std::string error;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error));
    EXPECT_NE(error.find("Score_object is expected"), std::string::npos) << error;
}

TEST_F(LayoutArchive, PickleRoundTripsPagesSystemsAndRows)
{
    std::vector<Score_page> pages;
    pages.push_back(page(1));
    pages.push_back(page(2));
    std::vector<Score_system> systems;
    systems.push_back(system(1));
    systems.push_back(system(3));
    const std::vector<Score_continuous_ymap> ymaps = {ymap(1), ymap(2)};
    const Bytes bytes = pickle(pages, systems, ymaps);
    // The targets start with 1, 4 and 3 records while the pickle holds 2 of each, so one vector
    // has to grow and two have to shrink. Records that were appended or left over would show up in
    // the comparisons.
    std::vector<Score_page> read_pages(1);
    std::vector<Score_system> read_systems(4);
    std::vector<Score_continuous_ymap> read_ymaps(3);
    std::string error;
    ASSERT_TRUE(loadLayoutPickle(bytes, read_pages, read_systems, read_ymaps, error)) << error;
    EXPECT_TRUE(sameRange(pages, read_pages, samePage));
    EXPECT_TRUE(sameRange(systems, read_systems, sameSystem));
    EXPECT_TRUE(sameRange(ymaps, read_ymaps, sameYmap));
}

TEST_F(LayoutArchive, PickleBeginsWithTheMagicAfterBoostsHeader)
{
    const Bytes bytes = pickle({}, {}, {});
    const Bytes magic = {0x6C, 0x64, 0x6F, 0x7A};
    const auto at = std::search(bytes.begin(), bytes.end(), magic.begin(), magic.end());
    ASSERT_NE(at, bytes.end());
    // What comes before is Boost's header, as every archive begins.
    const Bytes other = saved(Score_pos(1, 2, 3, 4));
    const auto header = at - bytes.begin();
    // Guards the index into the other archive below, which must reach beyond the header.
    ASSERT_LT(header, static_cast<std::ptrdiff_t>(other.size()));
    EXPECT_TRUE(std::equal(bytes.begin(), at, other.begin()));
    // The two archives agree up to this byte and differ here, so the magic belongs to the pickle
    // and not to the header that both share.
    EXPECT_NE(other[static_cast<std::size_t>(header)], 0x6C);
}

TEST_F(LayoutArchive, BadPickleKeepsTheViewSafe)
{
    std::vector<Score_system> systems;
    systems.push_back(system(1));
    const Bytes good = pickle({page(1)}, systems, {ymap(1)});
    Bytes bad_magic = good;
    const Bytes magic = {0x6C, 0x64, 0x6F, 0x7A};
    const auto at = std::search(bad_magic.begin(), bad_magic.end(), magic.begin(), magic.end());
    ASSERT_NE(at, bad_magic.end());
    *at = 'X';
    // Five bytes are cut from the end, so the magic is still intact and the load fails only later.
    // In that case the view is left without pages and systems but keeps its old rows.
    const Bytes truncated(good.begin(), good.end() - 5);
    const struct {
        const char* name;
        Bytes bytes;
        bool keeps_pages_and_systems;
    } cases[] = {
        {"bad magic", bad_magic, true},
        {"truncated", truncated, false},
        {"empty", {}, true},
    };
    for (const auto& c : cases) {
        // Every case gets a new view, because a failed load may empty it. The sample numbers 7, 8
        // and 9 differ from the 1 used in the pickle.
        std::vector<Score_page> pages;
        pages.push_back(page(7));
        std::vector<Score_system> view_systems;
        view_systems.push_back(system(8));
        std::vector<Score_continuous_ymap> ymaps = {ymap(9)};
        std::string error;
        EXPECT_FALSE(loadLayoutPickle(c.bytes, pages, view_systems, ymaps, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(pages.size(), c.keeps_pages_and_systems ? 1u : 0u) << c.name;
        EXPECT_EQ(view_systems.size(), c.keeps_pages_and_systems ? 1u : 0u) << c.name;
        ASSERT_EQ(ymaps.size(), 1u) << c.name;
        // The pickle holds the row map of part 1, so a 9 here proves that the old rows were kept
        // and not replaced by loaded ones.
        EXPECT_EQ(ymaps[0].m_part_id, 9) << c.name;
    }
}

// Member widths and orders of the records whose members follow each other
// with no class record between them: the archive ends with these bytes.
TEST_F(LayoutArchive, RecordsEndWithTheirMembersAtTheirWidths)
{
    // Turns pairs of value and width into bytes, lowest byte first, and drops the bits above the
    // width. The pair 0xFFFE and 2 gives FE FF, which is -2 as a signed 16-bit number.
    const auto le = [](std::initializer_list<std::pair<std::uint32_t, int>> fields) {
        Bytes bytes;
        for (const auto& [value, width] : fields)
            for (int i = 0; i < width; ++i)
                bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return bytes;
    };
    // Passes a float on as its bit pattern with a width of four, so it can stand in the same list
    // as the integers.
    const auto f = [](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return std::pair<std::uint32_t, int>{bits, 4};
    };
    // The negative values show the widths: -2 is expected as four bytes and -3 as two. With one
    // byte each for the side and the flag, the fourteen members take 48 bytes.
    const TPosition_info position{-2, 4, 1, 8, -3, 5, 2, true, 4.5f, 2.5f, 1.25f, 0.5f, 47, 301};
    const Bytes pos = saved(anchor(9));
    const struct {
        const char* name;
        Bytes bytes;
        Bytes members;
    } cases[] = {
        {"TSuborder_place", saved(TSuborder_place{6, -2}), le({{6, 4}, {0xFFFE, 2}})},
        {"Score_page_system_info", saved(Score_page_system_info{3, 1.0f, 2.0f, 3.0f, 9.0f}),
         le({{3, 4}, f(1.0f), f(2.0f), f(3.0f)})},
        {"TPosition_info", saved(position),
         le({{0xFFFFFFFE, 4},
             {4, 4},
             {1, 4},
             {8, 4},
             {0xFFFD, 2},
             {5, 4},
             {2, 1},
             {1, 1},
             f(4.5f),
             f(2.5f),
             f(1.25f),
             f(0.5f),
             {47, 4},
             {301, 4}})},
        // The anchor's own members; its position follows with its class record.
        {"Score_connector::Pos", Bytes(pos.begin(), pos.end() - 16 - 5), le({{9, 2}, {1, 1}, {3, 2}})},
        {"TPoint", saved(TPoint{1.5f, -2.0f}), le({f(1.5f), f(-2.0f)})},
    };
    for (const auto& c : cases) {
        ASSERT_GE(c.bytes.size(), c.members.size()) << c.name;
        // Only the end of the archive is compared, since the header and the class record come
        // before the members.
        EXPECT_EQ(Bytes(c.bytes.end() - static_cast<std::ptrdiff_t>(c.members.size()), c.bytes.end()), c.members)
            << c.name;
    }
}

// An anchor's staff index keeps the one byte it always had for 0..254; from
// 255 on it is the byte 0xFF, then the index in two bytes. Each comes back.
TEST_F(LayoutArchive, AnchorStaffIndexPastAByteTakesTwoMoreBytes)
{
    // The position with its class record takes the last 21 bytes, so the anchor's own members are
    // found by counting back from there.
    const std::ptrdiff_t tail = 16 + 5;
    // The cases lie on both sides of the limit. 254 is still the single byte FE, 255 becomes FF FF
    // 00, and 300, which is 0x012C, becomes FF 2C 01.
    const struct {
        std::uint16_t index;
        Bytes members;
    } cases[] = {
        {0, le({{9, 2}, {0, 1}, {3, 2}})},
        {254, le({{9, 2}, {254, 1}, {3, 2}})},
        {255, le({{9, 2}, {0xFF, 1}, {255, 2}, {3, 2}})},
        {300, le({{9, 2}, {0xFF, 1}, {300, 2}, {3, 2}})},
        {0xFFFE, le({{9, 2}, {0xFF, 1}, {0xFFFE, 2}, {3, 2}})},
    };
    for (const auto& c : cases) {
        Score_connector::Pos p = anchor(9);
        p.cp_staff_idx = c.index;
        const Bytes bytes = saved(p);
        ASSERT_GE(bytes.size(), c.members.size() + tail) << c.index;
        EXPECT_EQ(Bytes(bytes.end() - tail - static_cast<std::ptrdiff_t>(c.members.size()), bytes.end() - tail),
                  c.members)
            << c.index;
        Score_connector::Pos back;
        std::string error;
        ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), back, error)) << error;
        // The whole anchor is compared, not just the index: a reader that took the wrong number of
        // bytes would also shift the members behind it.
        EXPECT_EQ(anchorTuple(back), anchorTuple(p)) << c.index;
    }
}

// An archive of the one-byte form: every byte below 0xFF is the index it
// always was, and the members after it stay in place.
TEST_F(LayoutArchive, OneByteAnchorStaffIndexReadsAsBefore)
{
    const std::ptrdiff_t tail = 16 + 5;
    // Index 1 is written in one byte, so the current writer yields the one-byte form and only that
    // byte has to be patched.
    Bytes old_form = saved(anchor(9));
    // nframe (2), the staff byte, nobj (2), then the position.
    const auto staff_byte = old_form.end() - tail - 3;
    // The byte lies three before the tail, followed by the two bytes of the object number. The
    // check confirms the position before anything is overwritten.
    ASSERT_EQ(*staff_byte, 1);
    // The values stop at 254 because 0xFF announces the longer form, and the reader would then
    // take the next two bytes as the index.
    for (const std::uint8_t byte : {std::uint8_t{0}, std::uint8_t{37}, std::uint8_t{200}, std::uint8_t{254}}) {
        *staff_byte = byte;
        Score_connector::Pos back;
        std::string error;
        ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(old_form), back, error)) << error;
        Score_connector::Pos expected = anchor(9);
        expected.cp_staff_idx = byte;
        EXPECT_EQ(anchorTuple(back), anchorTuple(expected)) << int{byte};
    }
}
