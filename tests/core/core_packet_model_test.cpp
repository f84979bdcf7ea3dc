// Random set/remove sequences on random packet types, checked against a map
// model and against an encoder of the packed layout written from the layout
// rules alone. Seeded and bounded, so every run sees the same sequences.
#include "core/core_packet.h"
#include "core/core_schema_tables.h"
#include "tests/core/schema_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

// Every random choice comes from one generator started with this seed, so adding, dropping or
// reordering a draw changes all the packets after it.
constexpr unsigned kSeed = 20240611;
constexpr int kPackets = 100;
constexpr int kOperationsPerPacket = 25;

using Bytes = std::vector<std::uint8_t>;

// One property's value as raw memory. m_count counts elements, not bytes, so m_elements holds
// m_count times the row's element size; a non-list value has count 1.
struct Model_value {
    std::uint32_t m_count = 0;
    Bytes m_elements;
};

struct Model {
    std::int32_t m_type = 0;
    std::map<std::int32_t, Model_value> m_values;
    std::int32_t m_header_bytes = 0;  // flag bytes stay once added
};

// The packed bytes the layout rules give for the model.
Bytes encode(const Model& model)
{
    // Starts with all flags clear. A model that was never set has no header bytes and encodes to
    // nothing.
    Bytes header(static_cast<std::size_t>(model.m_header_bytes), 0);
    Bytes values;
    // Values are packed in the order of the rows, not in the id order of the map, so this loop
    // must walk the rows.
    for (const Core_relation_info* row : rowsOf(model.m_type)) {
        const auto found = model.m_values.find(row->m_property_id);
        if (found == model.m_values.end())
            continue;
        const Model_value& v = found->second;
        // The index is in range because the test raises m_header_bytes past a row's flag byte
        // whenever it stores a value for that row.
        std::uint8_t& flags = header[static_cast<std::size_t>(row->m_flag_byte)];
        // A list of exactly one element looks like a scalar: presence bit only, no count written.
        // A count of 0 takes the next branch and stores a zero count byte.
        if (!row->m_list_flag || v.m_count == 1) {
            flags |= static_cast<std::uint8_t>(row->m_presence_mask);
        } else if (v.m_count <= 255) {
            flags |= static_cast<std::uint8_t>(row->m_count_mask);
            values.push_back(static_cast<std::uint8_t>(v.m_count));
        } else {
            // Both bits together announce a four-byte count, lowest byte first: 600 is 0x258 and
            // gives 58 02 00 00.
            flags |= static_cast<std::uint8_t>(row->m_presence_mask | row->m_count_mask);
            for (int shift = 0; shift < 32; shift += 8)
                values.push_back(static_cast<std::uint8_t>(v.m_count >> shift));
        }
        values.insert(values.end(), v.m_elements.begin(), v.m_elements.end());
    }
    // The high bit marks that another flag byte follows, so the last one stays without it. Writing
    // i + 1 < size() keeps an empty header from wrapping the unsigned bound.
    for (std::size_t i = 0; i + 1 < header.size(); ++i)
        header[i] |= 0x80;
    header.insert(header.end(), values.begin(), values.end());
    return header;
}

// A failed ASSERT only leaves this function, so the caller has to wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop the test.
void expectPacketMatchesModel(const Core_packet& packet, const Model& model)
{
    for (const Core_relation_info* row : rowsOf(model.m_type)) {
        SCOPED_TRACE(row->m_property_id);
        const auto found = model.m_values.find(row->m_property_id);
        ASSERT_EQ(packet.hasProperty(row->m_property_id), found != model.m_values.end());
        if (found == model.m_values.end())
            continue;
        const Model_value& v = found->second;
        // The spare byte keeps data() non-null for an empty list; it is cut off again before the
        // comparison.
        Bytes read(v.m_elements.size() + 1);
        std::uint32_t count = 0;
        ASSERT_EQ(packet.getRaw(row->m_property_id, read.data(), &count), kPacketOk);
        read.resize(v.m_elements.size());
        EXPECT_EQ(read, v.m_elements);
        if (row->m_list_flag) {
            EXPECT_EQ(count, v.m_count);
            std::uint32_t listed = 0;
            ASSERT_EQ(packet.getListCount(row->m_property_id, listed), kPacketOk);
            EXPECT_EQ(listed, v.m_count);
        }
    }
    // Compares the whole buffer too, which catches stale flags or leftover bytes that reading
    // single properties would miss.
    const Bytes expected = encode(model);
    ASSERT_EQ(packet.size(), expected.size());
    EXPECT_TRUE(packet.size() == 0 || std::memcmp(packet.data(), expected.data(), expected.size()) == 0);
}

std::uint32_t randomCount(std::mt19937& rng)
{
    // Weighted towards the count widths' edges.
    static const std::uint32_t kCounts[] = {0, 1, 1, 2, 3, 7, 254, 255, 256, 257, 600};
    // The distribution includes both ends, hence the - 1. The count 1 is listed twice and so comes
    // up in 2 of 11 draws.
    return kCounts[std::uniform_int_distribution<std::size_t>(0, std::size(kCounts) - 1)(rng)];
}

TEST(CorePacketModel, RandomSetsAndRemovesMatchTheModelAndTheLayout)
{
    std::mt19937 rng(kSeed);
    std::vector<std::int32_t> types;
    // Types without rows are left out, since rows.size() - 1 below would wrap for them.
    for (std::int32_t t = 1; t <= kMaxPacketType; ++t) {
        if (packetTypeInfo(t) != nullptr && !rowsOf(t).empty())
            types.push_back(t);
    }
    std::uniform_int_distribution<int> byte(0, 255);
    for (int p = 0; p < kPackets; ++p) {
        Model model;
        model.m_type = types[std::uniform_int_distribution<std::size_t>(0, types.size() - 1)(rng)];
        SCOPED_TRACE(testing::Message() << "packet " << p << " type " << model.m_type);
        Core_packet packet(model.m_type);
        const auto rows = rowsOf(model.m_type);
        for (int op = 0; op < kOperationsPerPacket; ++op) {
            const Core_relation_info* row = rows[std::uniform_int_distribution<std::size_t>(0, rows.size() - 1)(rng)];
            // About one operation in four removes, often a property that is not there; that must
            // also return kPacketOk.
            const bool remove = std::uniform_int_distribution<int>(0, 3)(rng) == 0;
            if (remove) {
                ASSERT_EQ(packet.removeProperty(row->m_property_id), kPacketOk);
                model.m_values.erase(row->m_property_id);
            } else {
                Model_value value;
                value.m_count = row->m_list_flag ? randomCount(rng) : 1;
                value.m_elements.resize(static_cast<std::size_t>(value.m_count) *
                                        static_cast<std::size_t>(row->m_element_size));
                for (auto& b : value.m_elements)
                    b = static_cast<std::uint8_t>(byte(rng));
                const std::uint8_t marker = 0;
                // data() of an empty vector may be null, so an empty list is passed with the
                // address of a real byte.
                const void* data = value.m_elements.empty() ? &marker : value.m_elements.data();
                ASSERT_EQ(packet.setRaw(row->m_property_id, data, value.m_count), kPacketOk);
                model.m_values[row->m_property_id] = value;
                // Only ever grows: setting a row in flag byte 2 makes three header bytes, and
                // removing it later leaves all three.
                model.m_header_bytes = std::max(model.m_header_bytes, row->m_flag_byte + 1);
            }
            ASSERT_NO_FATAL_FAILURE(expectPacketMatchesModel(packet, model));
        }
        // A copy is equal, and a packet rebuilt from the values read back
        // holds the same values.
        const Core_packet copy(packet);
        EXPECT_EQ(copy, packet);
        // The rebuilt packet never saw the removed values, so its header may be shorter. That is
        // why the two are compared property by property and not as bytes.
        Core_packet rebuilt(model.m_type);
        for (const Core_relation_info* row : rows) {
            const std::uint8_t* begin = nullptr;
            const std::uint8_t* end = nullptr;
            std::uint32_t count = 0;
            if (packet.getRawList(row->m_property_id, begin, end, count) == kPacketOk) {
                ASSERT_EQ(rebuilt.setRaw(row->m_property_id, begin, count), kPacketOk);
            }
        }
        // propertyEquals must be false for a property that both packets lack, so the expected
        // result is hasProperty and not plain true.
        for (const Core_relation_info* row : rows)
            EXPECT_EQ(rebuilt.propertyEquals(packet, row->m_property_id), packet.hasProperty(row->m_property_id));
    }
}

}  // namespace
