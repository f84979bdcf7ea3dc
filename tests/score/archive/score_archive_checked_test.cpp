// The checked input archive: damaged archives fail with an error, leave the
// target as it was and never allocate for a count they cannot hold.
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_layout.h"

#include "tests/score/archive/archive_layout_samples.h"
#include "tests/score/archive/archive_saved.h"
#include "tests/score/archive/archive_test_records.h"
#include "tests/support/largest_allocation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

namespace {

using namespace archive_samples;

// Far more than any archive below needs, far less than a forged count asks.
constexpr std::size_t kAllocationLimit = 64 * 1024;

// Loads bytes into a target that holds a marker record; a failure must leave
// the marker.
template <typename T>
struct Loader {
    T marker;
    std::function<bool(const T&)> isMarker;

    bool load(const Bytes& bytes, std::string& error) const
    {
        T target = marker;
        const bool ok = loadArchiveRecord(std::span<const std::uint8_t>(bytes), target, error);
        EXPECT_TRUE(ok || isMarker(target)) << "a failed load changed the target";
        return ok;
    }
};

struct Damage_case {
    const char* name;
    std::function<Bytes()> bytes;
    std::function<bool(const Bytes&, std::string&)> load;
};

template <typename T>
std::function<bool(const Bytes&, std::string&)> loaderOf(Loader<T> loader)
{
    return [loader](const Bytes& bytes, std::string& error) { return loader.load(bytes, error); };
}

// The 8-byte count equal to n that comes last before offset from: where a
// collection of n elements begins.
std::size_t countBefore(const Bytes& bytes, std::uint64_t n, std::size_t from)
{
    for (std::size_t at = from - 8; at-- > 0;) {
        std::uint64_t value = 0;
        std::memcpy(&value, bytes.data() + at, 8);
        if (value == n)
            return at;
    }
    ADD_FAILURE() << "no count " << n;
    return 0;
}

Bytes withCount(Bytes bytes, std::size_t at, std::uint64_t value, std::size_t width = 8)
{
    std::memcpy(bytes.data() + at, &value, width);
    return bytes;
}

const Loader<Score_region_list> kRegions{regionList(),
                                         [](const Score_region_list& l) { return l.m_pairs.size() == 2; }};
const Loader<Score_pitch_list> kPitches{pitchList(), [](const Score_pitch_list& l) { return l.pitches.size() == 2; }};
const Loader<Core_packet> kPacket{meterPacket(), [](const Core_packet& p) { return p == meterPacket(); }};
const Loader<TRules_info> kRules{TRules_info{u"mark", 1},
                                 [](const TRules_info& r) { return r.m_rules_name == u"mark"; }};
const Loader<ustring> kText{u"mark", [](const ustring& t) { return t == u"mark"; }};
const Loader<Score_instrument> kInstrument{instrument(), [](const Score_instrument& i) { return i == instrument(); }};

}  // namespace

TEST(CheckedArchive, EveryTruncationFails)
{
    const struct {
        const char* name;
        Bytes bytes;
        std::function<bool(const Bytes&, std::string&)> load;
    } cases[] = {
        {"region list", saved(regionList()), loaderOf(kRegions)},
        {"packet", saved(meterPacket()), loaderOf(kPacket)},
        {"instrument", saved(instrument()), loaderOf(kInstrument)},
        {"rules", saved(TRules_info{u"Straight", 4}), loaderOf(kRules)},
    };
    for (const auto& c : cases) {
        for (std::size_t length = 0; length < c.bytes.size(); ++length) {
            const Bytes cut(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(length));
            std::string error;
            Allocation_watch watch;
            EXPECT_FALSE(c.load(cut, error)) << c.name << " cut to " << length;
            EXPECT_FALSE(error.empty()) << c.name << " cut to " << length;
            EXPECT_LT(watch.largest(), kAllocationLimit) << c.name << " cut to " << length;
        }
    }
}

TEST(CheckedArchive, ForgedCountsFailWithoutLargeAllocation)
{
    const Bytes regions = saved(regionList());
    const Bytes pitches = saved(pitchList());
    const Bytes text = saved(ustring(u"abc"));
    const Bytes rules = saved(TRules_info{u"abcd", 4});
    const Bytes packet = saved(meterPacket());
    // The packet's property count is the int32 after its key, the last
    // occurrence of the key in the bytes.
    const std::uint32_t key = packetTypeInfo(PACKET_TIME_SIGNATURE)->m_key;
    std::size_t key_at = 0;
    for (std::size_t at = 0; at + 4 <= packet.size(); ++at)
        if (std::memcmp(packet.data() + at, &key, 4) == 0)
            key_at = at;
    const std::uint64_t huge[] = {0x7FFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 1ull << 32, 100000};
    for (const std::uint64_t count : huge) {
        const struct {
            const char* name;
            Bytes bytes;
            std::function<bool(const Bytes&, std::string&)> load;
        } cases[] = {
            {"region pairs", withCount(regions, countBefore(regions, 2, regions.size()), count), loaderOf(kRegions)},
            {"pitches", withCount(pitches, countBefore(pitches, 2, pitches.size()), count), loaderOf(kPitches)},
            {"ustring units", withCount(text, countBefore(text, 3, text.size()), count), loaderOf(kText)},
            {"wide string", withCount(rules, countBefore(rules, 4, rules.size() - 4), count), loaderOf(kRules)},
            {"packet properties", withCount(packet, key_at + 4, std::min<std::uint64_t>(count, 0x7FFFFFFF), 4),
             loaderOf(kPacket)},
        };
        for (const auto& c : cases) {
            std::string error;
            Allocation_watch watch;
            EXPECT_FALSE(c.load(c.bytes, error)) << c.name << " count " << count;
            EXPECT_NE(error.find("exceeds"), std::string::npos) << c.name << ": " << error;
            EXPECT_LT(watch.largest(), kAllocationLimit) << c.name << " count " << count;
        }
    }
}

TEST(CheckedArchive, RefusesBadFraming)
{
    const Bytes good = saved(Score_pos(1, 2, 3, 0));
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes signature = good;
    signature[9] ^= 0xFF;  // inside "serialization::archive"
    const Bytes foreign = saved(Score_pitch(1, 2, 3));
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"trailing byte", trailing},
        {"bad signature", signature},
        {"garbage", Bytes(64, 0xEE)},
    };
    for (const auto& c : cases) {
        Score_pos target(9, 9, 9, 9);
        std::string error;
        EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(c.bytes), target, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(target.m_marker, 9u) << c.name;
    }
    // Another record's archive of the wrong length is refused as well.
    Score_pos target;
    std::string error;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(foreign), target, error));
}

TEST(CheckedArchive, RefusesMoreVoiceFlagsThanVoices)
{
    TRegion_pair pair = region(1);
    Bytes bytes = saved(pair);
    // The voice flags: a count of 8, then eight bytes 1 0 0 0 0 0 1 0.
    const std::uint8_t flags[] = {8, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(flags), std::end(flags));
    ASSERT_NE(at, bytes.end());
    bytes.insert(at + 16, 1);
    *at = 9;
    TRegion_pair target;
    std::string error;
    EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), target, error));
    EXPECT_NE(error.find("voice"), std::string::npos) << error;
}

// Boost would copy the byte into the bool unchecked.
TEST(CheckedArchive, RefusesBoolOtherThanZeroOrOne)
{
    Bytes bytes = saved(archive_samples::fontspec());
    ASSERT_EQ(bytes.back(), 1);  // m_font_italic
    for (const std::uint8_t value : {2, 0x80, 0xFF}) {
        bytes.back() = value;
        Canvas_fontspec target;
        std::string error;
        EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), target, error)) << int(value);
        EXPECT_NE(error.find("bool"), std::string::npos) << error;
    }
}

// ---- layout archives with objects and connectors

namespace {

Bytes layoutPickle()
{
    registerTestArchiveClasses();
    std::vector<Score_system> systems;
    systems.push_back(layout_samples::system(1));
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(saveLayoutPickle({layout_samples::page(1)}, systems, {layout_samples::ymap(1)}, bytes, error)) << error;
    return bytes;
}

// Loads a pickle into a view that holds records; whatever the bytes, it
// must not crash, must report a failure and must not allocate much.
testing::AssertionResult loadsSafely(const Bytes& bytes, bool& ok)
{
    std::vector<Score_page> pages(1);
    std::vector<Score_system> systems(1);
    std::vector<Score_continuous_ymap> ymaps(1);
    std::string error;
    Allocation_watch watch;
    ok = loadLayoutPickle(bytes, pages, systems, ymaps, error);
    if (!ok && error.empty())
        return testing::AssertionFailure() << "failed without an error text";
    if (watch.largest() >= kAllocationLimit)
        return testing::AssertionFailure() << "allocated " << watch.largest() << " bytes at once";
    return testing::AssertionSuccess();
}

// A box holding two marks, and where the second mark's pointer begins: it
// is the box's last member, so its bytes are what the second mark adds.
struct Two_marks {
    Bytes bytes;
    std::size_t second = 0;
};

Two_marks twoMarks()
{
    registerTestArchiveClasses();
    Score_box box;
    box.m_objects.push_back(layout_samples::mark(5));
    const std::size_t one = saved(box).size();
    box.m_objects.push_back(layout_samples::mark(6));
    return Two_marks{saved(box), one};
}

}  // namespace

TEST(CheckedArchive, EveryTruncatedLayoutFails)
{
    const Bytes bytes = layoutPickle();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        bool ok = true;
        EXPECT_TRUE(loadsSafely(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)), ok))
            << "cut to " << length;
        EXPECT_FALSE(ok) << "cut to " << length;
    }
}

// Every 8-byte field of the pickle in turn set to a huge count: the counts
// of every vector, map, string and hashed map among them.
TEST(CheckedArchive, HugeCountAnywhereInLayoutFailsWithoutLargeAllocation)
{
    const Bytes bytes = layoutPickle();
    std::size_t refused = 0;
    for (const std::uint64_t count : {0xFFFFFFFFFFFFFFFFull, 1ull << 32, 100000ull}) {
        for (std::size_t at = 0; at + 8 <= bytes.size(); ++at) {
            bool ok = true;
            EXPECT_TRUE(loadsSafely(withCount(bytes, at, count), ok)) << "count " << count << " at " << at;
            refused += ok ? 0 : 1;
        }
    }
    EXPECT_GT(refused, 0u);
}

TEST(CheckedArchive, RefusesForgedPointerRecords)
{
    const Two_marks marks = twoMarks();
    // The second mark's pointer: its class id (int16, the mark's class, 3),
    // then its object id (uint32, 2: the first mark is 0, its base part 1).
    ASSERT_EQ(marks.bytes[marks.second], 3);
    ASSERT_EQ(marks.bytes[marks.second + 2], 2);
    const struct {
        const char* name;
        std::size_t offset;
        std::uint64_t value;
        std::size_t width;
        const char* error;
    } cases[] = {
        {"class id beyond the classes seen", 0, 40, 2, "beyond"},
        {"class id of the box", 0, 0, 2, "names no class"},
        {"class id of the pointer wrapper", 0, 2, 2, "names no class"},
        {"negative class id", 0, 0xFFF0, 2, "beyond"},
        {"reference to the first mark", 2, 0, 4, "owned twice"},
    };
    for (const auto& c : cases) {
        const Bytes bytes = withCount(marks.bytes, marks.second + c.offset, c.value, c.width);
        Score_box target;
        std::string error;
        EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), target, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(target.m_objects.empty()) << c.name;
    }
}

// Each two bytes of a layout in turn set to small class ids and other
// values: nothing may crash or leak past the archive (sanitizer builds).
TEST(CheckedArchive, ForgedShortFieldsInLayoutFailSafely)
{
    const Bytes bytes = layoutPickle();
    for (const std::uint64_t value : {0ull, 1ull, 3ull, 5ull, 9ull, 0xFFFFull}) {
        for (std::size_t at = 0; at + 2 <= bytes.size(); ++at) {
            bool ok = true;
            EXPECT_TRUE(loadsSafely(withCount(bytes, at, value, 2), ok)) << "value " << value << " at " << at;
        }
    }
}

// Boost's hashed container of class version 0 takes its count unchecked and
// sizes its index by it; a class record of a version this build does not
// write is refused before any loader runs.
TEST(CheckedArchive, RefusesClassRecordsOfOtherVersions)
{
    Hashed_map_u32_f map;
    map.values = {{1, 2.0f}, {3, 4.0f}};
    const Bytes bytes = saved(map);
    // The container's record (tracking 0, version 2), then its count 2.
    const Bytes record = {0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    const auto at = std::search(bytes.begin(), bytes.end(), record.begin(), record.end());
    ASSERT_NE(at, bytes.end());
    const std::size_t version_at = static_cast<std::size_t>(at - bytes.begin()) + 1;
    const Bytes old_version = withCount(withCount(bytes, version_at, 0, 4), version_at + 4, 1ull << 40);
    const Bytes new_version = withCount(bytes, version_at, 3, 4);
    for (const Bytes& forged : {old_version, new_version}) {
        Hashed_map_u32_f target;
        std::string error;
        Allocation_watch watch;
        EXPECT_FALSE(loadArchiveRecord(std::span<const std::uint8_t>(forged), target, error));
        EXPECT_NE(error.find("of version"), std::string::npos) << error;
        EXPECT_LT(watch.largest(), kAllocationLimit);
    }
}
