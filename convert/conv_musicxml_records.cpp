/*
 * Does the exact fraction arithmetic for note lengths and keeps each measure's packets in a
 * multimap ordered by voice, then position. Notes are filed through addAt; the later lookups walk
 * a voice's key range backwards to find the newest note or to mark a tuplet. The part-state
 * methods choose the voice a note is filed under and map the file's staves to the part's own. The
 * lookups compare the packet's voice property with the slot's voice, so both have to agree when a
 * packet is filed.
 */
#include "convert/conv_musicxml_records.h"

#include "core/core_schema.h"
#include "text/format.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace {

constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

std::uint64_t divisorOf(const Score_dur& d)
{
    // Keeps 0 out of the divisions in onCommonDivisor.
    return d.m_divis == 0 ? 1 : d.m_divis;
}

bool fits(std::uint64_t count, std::uint64_t divis)
{
    return count <= kMax32 && divis <= kMax32 && divis != 0;
}

// a x m and b x m over the lcm; false when the lcm or a scaled count does
// not fit 32 bits.
bool onCommonDivisor(Score_dur a, Score_dur b, std::uint64_t& ca, std::uint64_t& cb, std::uint64_t& divisor)
{
    const std::uint64_t da = divisorOf(a);
    const std::uint64_t db = divisorOf(b);
    // Dividing before multiplying keeps the step inside 64 bits. For 1/4 and 1/6 the gcd is 2, so
    // the divisor is 4 / 2 * 6 = 12 and the counts become 3 and 2.
    divisor = da / std::gcd(da, db) * db;
    if (divisor > kMax32)
        return false;
    ca = std::uint64_t(a.m_count) * (divisor / da);
    cb = std::uint64_t(b.m_count) * (divisor / db);
    return true;
}

}  // namespace

std::optional<Score_dur> convDuration(std::uint64_t d, std::uint64_t divisions)
{
    if (divisions == 0 || divisions > kMax32)
        return std::nullopt;
    // The limit on divisions above means this product cannot wrap. With d = 6 and divisions = 4
    // the fraction is 6/16, reduced by 2 to 3/8. A d of 0 gives 0/1, since gcd(0, n) is n.
    std::uint64_t divis = divisions * 4;
    const std::uint64_t g = std::gcd(d, divis);
    std::uint64_t count = d;
    if (g > 1) {
        count /= g;
        divis /= g;
    }
    // Tested after the reduction, so a large d or divisor is accepted when its lowest terms fit.
    if (!fits(count, divis))
        return std::nullopt;
    return Score_dur(std::uint32_t(count), std::uint32_t(divis));
}

std::optional<Score_dur> convAdd(Score_dur a, Score_dur b)
{
    std::uint64_t ca = 0;
    std::uint64_t cb = 0;
    std::uint64_t divisor = 1;
    if (!onCommonDivisor(a, b, ca, cb, divisor) || ca + cb > kMax32)
        return std::nullopt;
    return Score_dur(std::uint32_t(ca + cb), std::uint32_t(divisor));
}

std::optional<Score_dur> convSubtract(Score_dur a, Score_dur b)
{
    std::uint64_t ca = 0;
    std::uint64_t cb = 0;
    std::uint64_t divisor = 1;
    // Testing ca is enough here: the difference is never larger than ca, and a cb at or above ca
    // gives 0. So 1/4 - 1/2 is 0/4, and markTupletGroup can rely on a zero count to end its loop.
    if (!onCommonDivisor(a, b, ca, cb, divisor) || ca > kMax32)
        return std::nullopt;
    return Score_dur(std::uint32_t(cb >= ca ? 0 : ca - cb), std::uint32_t(divisor));
}

bool convLess(Score_dur a, Score_dur b)
{
    // Counts and divisors are below 2^32, so each product fits 64 bits.
    return std::uint64_t(a.m_count) * divisorOf(b) < std::uint64_t(b.m_count) * divisorOf(a);
}

bool convAtLeast(Score_dur a, Score_dur b)
{
    return !convLess(a, b);
}

bool Conv_musicxml_measure_key::operator<(const Conv_musicxml_measure_key& other) const
{
    // The index decides first, so measures stay in file order whatever their number text says. The
    // text only separates keys with the same index.
    if (m_index != other.m_index)
        return m_index < other.m_index;
    return m_number < other.m_number;
}

bool Conv_musicxml_slot_key::operator<(const Conv_musicxml_slot_key& other) const
{
    // Voice comes before position, so slot order is not time order across voices: all of voice 1
    // precedes voice 2. Within one voice it is time order, which the backward searches depend on.
    if (m_voice != other.m_voice)
        return m_voice < other.m_voice;
    return m_pos < other.m_pos;
}

void Conv_musicxml_measure::addAtStart(const Core_packet& packet)
{
    // The start marker sorts this ahead of voice 1's slots with the inside marker. Packets with
    // equal keys keep the order they were added in, and the last voice and staff are left alone.
    m_slots.emplace(Conv_musicxml_slot_key{1, Score_pos(kConvStartMarker, 0, 1, 0)}, packet);
}

// The last voice changes with every call, but the last staff only when the packet yields one;
// otherwise the previous staff stands.
void Conv_musicxml_measure::addAt(std::uint8_t voice, const Score_pos& pos, const Core_packet& packet)
{
    m_slots.emplace(Conv_musicxml_slot_key{voice, pos}, packet);
    m_last_voice = voice;
    std::int32_t staff = 1;
    if (packet.canHaveProperty(PROP_STAFF) && packet.getInt(PROP_STAFF, staff) == kPacketOk)
        m_last_staff = std::uint8_t(staff);
}

const Core_packet* Conv_musicxml_measure::lastNotes() const
{
    // The highest voice holding a note wins, not the latest time: with notes in voices 1 and 5 the
    // result is from voice 5, even if voice 1 ends later.
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it) {
        if (it->second.type() == PACKET_NOTES)
            return &it->second;
    }
    return nullptr;
}

Core_packet* Conv_musicxml_measure::lastNotes()
{
    // std::as_const selects the const overload; without it this method would call itself. The cast
    // only takes back the const added here.
    return const_cast<Core_packet*>(std::as_const(*this).lastNotes());
}

const Core_packet* Conv_musicxml_measure::firstOfType(std::int32_t type) const
{
    for (const auto& [key, packet] : m_slots) {
        if (packet.type() == type)
            return &packet;
    }
    return nullptr;
}

void Conv_musicxml_measure::removeEqual(const Core_packet& packet)
{
    const Core_packet copy = packet;  // the argument may live in the map
    for (auto it = m_slots.begin(); it != m_slots.end();)
        it = it->second == copy ? m_slots.erase(it) : std::next(it);
}

// Packets other than notes and rests are ignored, but a second note or rest in any voice makes the
// answer false. In a 3/4 measure a rest of 3/4 passes, while one of 1/2 fails because 1 * 4 < 3 *
// 2.
bool Conv_musicxml_measure::isWholeMeasureRest() const
{
    const Core_packet* only = nullptr;
    for (const auto& [key, packet] : m_slots) {
        if (packet.type() != PACKET_NOTES && packet.type() != PACKET_REST)
            continue;
        if (only != nullptr)
            return false;
        only = &packet;
    }
    if (only == nullptr || only->type() != PACKET_REST)
        return false;
    std::uint32_t count = 0;
    std::uint32_t divis = 1;
    only->getUInt32(PROP_DURATION_COUNT, count);
    only->getUInt32(PROP_DURATION_DIVIS, divis);
    return convAtLeast(Score_dur(count, divis), Score_dur(m_beats, m_beat_type));
}

std::uint8_t convByteProperty(const Core_packet& packet, std::int32_t property, std::uint8_t absent)
{
    std::int32_t value = absent;
    // The range test comes before the narrowing, so 256 yields the fallback instead of wrapping to
    // 0.
    if (packet.hasProperty(property) && packet.getInt(property, value) == kPacketOk && value >= 0 && value <= 255)
        return std::uint8_t(value);
    return absent;
}

namespace {

using Slot_map = std::multimap<Conv_musicxml_slot_key, Core_packet>;

// The first slot of the voice or of any later voice: marker 1, offset 0,
// the first grace note sorts before every key of the voice.
Slot_map::iterator voiceBegin(Slot_map& slots, std::uint32_t voice)
{
    // Callers pass voice + 1 to get the end of a voice's range. The wider parameter lets 255 + 1
    // arrive as 256 and mean the end of the map, where a byte would wrap to voice 0.
    if (voice > 255)
        return slots.end();
    return slots.lower_bound(Conv_musicxml_slot_key{std::uint8_t(voice), Score_pos(kConvStartMarker, 0, 1, 1)});
}

Score_dur recordsDurationOf(const Core_packet& packet)
{
    Score_dur d(0, 1);
    if (packet.hasProperty(PROP_DURATION_COUNT))
        packet.getUInt32(PROP_DURATION_COUNT, d.m_count);
    if (packet.hasProperty(PROP_DURATION_DIVIS))
        packet.getUInt32(PROP_DURATION_DIVIS, d.m_divis);
    return d;
}

}  // namespace

// The note reader files every "Notes" and "Rest" packet under its own
// "Voice", so the search stays within that voice's slots.
Core_packet* Conv_musicxml_measure::lastNoteOf(std::uint8_t voice, std::uint8_t staff)
{
    // The range runs from this voice's first slot up to the next voice's first slot. The iterator
    // starts one past the last candidate, so it is decremented before it is read.
    const auto begin = voiceBegin(m_slots, voice);
    for (auto it = voiceBegin(m_slots, std::uint32_t(voice) + 1); it != begin;) {
        --it;
        Core_packet& packet = it->second;
        // A packet without a voice property counts as voice 1, matching assignVoice, which leaves
        // the property out for that voice.
        if (packet.type() != PACKET_NOTES || convByteProperty(packet, PROP_VOICE, 1) != voice)
            continue;
        if (staff == 0 || convByteProperty(packet, PROP_STAFF, 1) == staff)
            return &packet;
    }
    return nullptr;
}

Core_packet* Conv_musicxml_measure::lastMainNoteOf(std::uint8_t voice, std::uint8_t staff)
{
    const auto begin = voiceBegin(m_slots, voice);
    for (auto it = voiceBegin(m_slots, std::uint32_t(voice) + 1); it != begin;) {
        --it;
        Core_packet& packet = it->second;
        if (packet.type() != PACKET_NOTES || convByteProperty(packet, PROP_VOICE, 1) != voice)
            continue;
        bool grace = false;
        if (packet.getBool(PROP_IS_GRACE_NOTE, grace) == kPacketOk && grace)
            continue;
        if (staff == 0 || convByteProperty(packet, PROP_STAFF, 1) == staff)
            return &packet;
    }
    return nullptr;
}

void Conv_musicxml_measure::markTupletGroup(Score_dur group, Score_dur remaining, std::uint8_t voice)
{
    const auto begin = voiceBegin(m_slots, voice);
    for (auto it = voiceBegin(m_slots, std::uint32_t(voice) + 1); it != begin && remaining.m_count != 0;) {
        --it;
        Core_packet& packet = it->second;
        if ((packet.type() != PACKET_NOTES && packet.type() != PACKET_REST) ||
            convByteProperty(packet, PROP_VOICE, 1) != voice)
            continue;
        // Written before the length test, so a packet longer than what remains is still marked and
        // then ends the walk. With 1/4 remaining and packets of 1/12, the remainder goes 2/12,
        // 1/12, 0/12 and a fourth packet stays untouched. A packet without a duration is marked
        // but uses nothing up.
        packet.setUInt32(PROP_TUPLETGRP_COUNT, group.m_count);
        packet.setUInt32(PROP_TUPLETGRP_DIVIS, group.m_divis);
        const Score_dur d = recordsDurationOf(packet);
        if (convLess(remaining, d))
            break;
        const std::optional<Score_dur> left = convSubtract(remaining, d);
        if (!left.has_value())
            break;
        remaining = *left;
    }
}

std::uint32_t Conv_musicxml_part_state::voiceBase(std::uint8_t staff) const
{
    const std::uint32_t pair_base = staff % 2 == 0 ? kConvVoicesPerStaff : 0;
    if (staff <= 2 || staff > kConvPartStaves)
        return pair_base;
    // A staff without voice names still holds voice 1 of its own.
    const std::size_t below = std::max<std::size_t>(m_staff_voices[staff - 3].size(), 1);
    // Capped at 3 so that the staff keeps at least one voice of its four. Two names on staff 1
    // give staff 3 a base of 2 and a first voice of 3; five names give a base of 3. Staff 4 does
    // the same from staff 2's names, 4 higher.
    return pair_base + std::uint32_t(std::min<std::size_t>(below, kConvVoicesPerStaff - 1));
}

void Conv_musicxml_part_state::assignVoice(Conv_musicxml_note& note, const ustring& voice_name) const
{
    // The staff is read from the packet, not from the note's own field, so it must be set in the
    // packet before this call.
    const std::uint8_t staff =
        std::clamp<std::uint8_t>(convByteProperty(note.m_packet, PROP_STAFF, 1), 1, kConvPartStaves);
    const std::uint32_t base = voiceBase(staff);
    const std::uint32_t top = staff % 2 == 0 ? 2 * kConvVoicesPerStaff : kConvVoicesPerStaff;
    std::uint32_t voice = base + 1;
    if (!voice_name.empty()) {
        const std::vector<ustring>& list = m_staff_voices[staff - 1];
        // The binary search needs the name list sorted. On staff 2 with names "5" and "6", the
        // name "6" is at place 1 and gets voice 4 + 1 + 1 = 6. An empty or unlisted name gets the
        // staff's first voice, and names past the top share the top voice.
        const auto at = std::lower_bound(list.begin(), list.end(), voice_name);
        if (at != list.end() && *at == voice_name)
            voice = std::min<std::uint32_t>(base + std::uint32_t(at - list.begin()) + 1, top);
    }
    if (voice != 1) {
        note.m_packet.setUInt8(PROP_VOICE, std::uint8_t(voice));
        note.m_voice = std::uint8_t(voice);
    }
}

bool Conv_musicxml_part_state::holdsFileStaff(std::int32_t file_staff) const
{
    // Staves beyond those the file gives the part (or beyond every part a
    // split makes) stay with the first part.
    if (file_staff < 1 || file_staff > kConvMaxFileStaves || (m_staff_base == 0 && file_staff > m_file_staves))
        return m_staff_base == 0;
    return partStaff(file_staff) != 0;
}

std::uint8_t Conv_musicxml_part_state::partStaff(std::int32_t file_staff) const
{
    // Signed arithmetic lets a staff below this part come out as 0 or less and be rejected. With a
    // base of 4, file staves 5 to 8 become 1 to 4, and file staff 4 gives 0.
    const std::int32_t staff = file_staff - m_staff_base;
    return staff >= 1 && staff <= kConvPartStaves ? std::uint8_t(staff) : 0;
}

ustring convSplitPartId(const ustring& file_id, std::int32_t k)
{
    // The suffix counts parts from 1, so k = 1 on "P1" gives "P1#2".
    return formatWideString(u"%s#%d", file_id.c_str(), k + 1);
}
