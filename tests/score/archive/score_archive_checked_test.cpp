// The checked input archive: damaged archives fail with an error, leave the
// target as it was and never allocate for a count they cannot hold.
#include "score/archive/score_archive.h"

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
