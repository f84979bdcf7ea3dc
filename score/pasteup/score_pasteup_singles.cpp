// Single-packet markings of a staff: glissandi, slides, guitar tie techniques.
#include "score/pasteup/score_pasteup_singles.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_con_gliss.h"
#include "score_obj/score_con_guitartietech.h"
#include "score_obj/score_con_slide.h"

#include <map>
#include <memory>
#include <utility>

namespace {

// Voices a part's staff 2 holds.
constexpr std::uint8_t kFirstLowerVoice = 5;
constexpr std::uint8_t kLastLowerVoice = 8;

// The gate of each function below: it runs before the context's system, layout and part are
// dereferenced. A first marker of 0 counts as a system without measures.
bool singlesHasFrames(const Score_pasteup_ctx& ctx)
{
    return ctx.m_system != nullptr && ctx.m_layout != nullptr && ctx.m_part != nullptr &&
           !ctx.m_system->m_frames.empty() && ctx.m_system->m_first_marker != 0;
}

// Turns an entry without tables into null, so the builders get one plain sign that no measure
// follows the system.
const Score_rhythm_measure* tablesOrNull(const Score_rhythm_measure& tables)
{
    return tables.m_tables.empty() ? nullptr : &tables;
}

// Calls build(marker, packet) for every packet of the type from the system's
// first through its last measure (with on_staff, of the context's staff
// only), after giving a packet without "Score objnum" the next one; accept
// may pass a packet over first. A connector that comes back is kept unless
// it is hidden and hidden items are not revealed.
template <typename Accept, typename Build>
void forEachSinglePacket(Score_document& document, Score_pasteup_ctx& ctx, std::int32_t packet_type, bool on_staff,
                         Accept&& accept, Build&& build)
{
    // The filter sets the far end of the walk and the cursor's start marker the near end, so a
    // system with markers 5 to 8 visits packets of those four measures only.
    Score_part_filter filter = Score_part_filter::ofType(packet_type);
    filter.setThroughMarker(static_cast<std::uint32_t>(ctx.m_system->m_last_marker));
    if (on_staff)
        filter.setStaff(static_cast<std::uint8_t>(ctx.m_staff_num));
    Score_part_cursor cursor =
        ctx.m_part->cursorAtMarkerFiltered(static_cast<std::uint32_t>(ctx.m_system->m_first_marker), filter);
    while (cursor.stepForward()) {
        Core_packet& packet = *cursor.packet();
        // Tested before the numbering below, so a packet passed over for this staff is not given a
        // number on its account.
        if (!accept(cursor, packet))
            continue;
        // Called for its effect on the packet; the result is not needed. It precedes build so that
        // the connector is made from a packet that already has its number.
        document.objnumOf(packet);
        std::unique_ptr<Score_connector> connector = build(cursor.currentMarker(), packet);
        // The null test has to come first. A connector turned down by applyHidden is destroyed at
        // the end of this pass, as only the push below hands over ownership.
        if (connector == nullptr || !connector->applyHidden(packet, ctx.m_layout->m_reveal_hidden))
            continue;
        ctx.m_system->m_connectors.push_back(std::move(connector));
    }
}

// The rhythm tables a glissando of one part reads: a staff's table of the
// system's index where that staff reads its own data staff (the items,
// durations and written pitches are those of a plain build), else one built
// here once per measure and staff from the part's packets.
class Gliss_tables {
public:
    // Keeps references to the layout, system and index, so the object must not outlive the
    // paste-up call that makes it. The part is looked up once; if it is missing, every lookup
    // returns null.
    Gliss_tables(Score_document& document, const Score_layout& layout, const Score_system& system, std::int32_t part_id,
                 const Score_rhythm_index& index)
        : m_part(document.findPart(part_id)), m_layout(layout), m_system(system), m_part_id(part_id), m_index(index)
    {}

    // Tries the system's index first, then the tables built earlier by this object, and builds one
    // only when both fail. The returned pointer belongs to the index or to this object.
    const Score_rhythm_table* operator()(std::uint32_t marker, std::uint8_t staff_num)
    {
        if (m_part == nullptr)
            return nullptr;
        const Score_sys_staff* staff = m_system.findStaff(m_part_id, staff_num);
        // The index files a table under the staff's number but builds it from its data staff. If
        // staff 1 shows data staff 2, its indexed table holds the notes of staff 2, so a request
        // for staff 1 skips the index and builds from staff 1's own packets.
        if (staff != nullptr && staff->m_data_staff_num == staff_num)
            if (const Score_rhythm_table* kept = indexed(marker, staff_num))
                return kept;
        const auto key = std::make_pair(marker, staff_num);
        if (auto found = m_built.find(key); found != m_built.end())
            return &found->second;
        // The subscript inserts an empty table that is then filled in place, so the next request
        // for the same marker and staff finds it above.
        Score_rhythm_table& table = m_built[key];
        // A staff that is not in the system still gets a table from its packets, only without the
        // staff's settings.
        if (staff != nullptr)
            table.setStaff(*staff);
        table.build(*m_part, 0, staff_num, marker, static_cast<std::int32_t>(m_layout.scoreTransposition()), false,
                    false);
        return &table;
    }

private:
    const Score_rhythm_table* indexed(std::uint32_t marker, std::uint8_t staff_num) const
    {
        // A measure with the right marker but without the staff does not end the search; null is
        // returned only after all entries have been tried, and the caller then builds a table.
        for (const Score_rhythm_measure& measure : m_index.m_measures) {
            if (measure.m_marker != marker)
                continue;
            for (const Score_rhythm_table& table : measure.m_tables)
                if (table.m_part_id == static_cast<std::uint32_t>(m_part_id) && table.m_staff_num == staff_num)
                    return &table;
        }
        return nullptr;
    }

    Score_part* m_part;
    const Score_layout& m_layout;
    const Score_system& m_system;
    std::int32_t m_part_id;
    const Score_rhythm_index& m_index;
    // The map keeps the built tables' addresses.
    std::map<std::pair<std::uint32_t, std::uint8_t>, Score_rhythm_table> m_built;
};

}  // namespace

// Glissandi are assigned to a staff by their attached voice, not by the packet's staff, so the
// cursor runs without a staff filter and the accept function below does the sorting.
void pasteupStaffGlissandi(Score_pasteup_params&, Score_document& document, Score_pasteup_ctx& ctx,
                           const Score_rhythm_index& rhythm_index, const Score_rhythm_measure& next_tables)
{
    if (!singlesHasFrames(ctx))
        return;
    const bool lower_staff = contextStaff(ctx).m_staff_num == 2;
    const std::uint64_t key = contextStaffKey(ctx);
    const Score_rhythm_measure* next = tablesOrNull(next_tables);
    Gliss_tables tables(document, *ctx.m_layout, *ctx.m_system, static_cast<std::int32_t>(ctx.m_part->partId()),
                        rhythm_index);
    // Refers to the local tables object, so it is valid only during this call.
    const Score_rhythm_table_lookup lookup = [&tables](std::uint32_t marker, std::uint8_t staff_num) {
        return tables(marker, staff_num);
    };
    forEachSinglePacket(
        document, ctx, PACKET_GLISS, false,
        [&ctx, lower_staff](const Score_part_cursor& cursor, const Core_packet& packet) {
            // Voice 1 is the default, and it is set again after a failed read so that nothing the
            // read may have left behind is used.
            std::int32_t voice = 1;
            if (packet.getInt(PROP_ATTACHED_VOICE, voice) != kPacketOk)
                voice = 1;
            // Voice 5 gives lower_voice true, so it is passed over on staff 1 and accepted on
            // staff 2. Voices 0 and 9 give false and would match staff 1, which is why the range
            // is tested as well.
            const bool lower_voice = voice >= kFirstLowerVoice && voice <= kLastLowerVoice;
            if (lower_voice != lower_staff || voice < 1 || voice > kLastLowerVoice)
                return false;
            return ctx.m_layout->isPositionShown(*ctx.m_part, cursor.position());
        },
        [&](std::uint32_t marker, const Core_packet& packet) -> std::unique_ptr<Score_connector> {
            return Score_con_gliss::build(*ctx.m_system, key, marker, packet, lookup, next);
        });
}

// The cursor filters by the context's staff here, so the accept function takes every packet it is
// shown. The builder reads the index directly, without the fallback tables that glissandi use.
void pasteupStaffSlides(Score_pasteup_params&, Score_document& document, Score_pasteup_ctx& ctx,
                        const Score_rhythm_index& rhythm_index, const Score_rhythm_measure& next_tables)
{
    if (!singlesHasFrames(ctx))
        return;
    const std::uint64_t key = contextStaffKey(ctx);
    const Score_rhythm_measure* next = tablesOrNull(next_tables);
    forEachSinglePacket(
        document, ctx, PACKET_SLIDE, true, [](const Score_part_cursor&, const Core_packet&) { return true; },
        [&](std::uint32_t marker, const Core_packet& packet) -> std::unique_ptr<Score_connector> {
            return Score_con_slide::build(*ctx.m_system, key, marker, packet, &rhythm_index, next);
        });
}

void pasteupStaffGuitarTieTechniques(Score_pasteup_params&, Score_document& document, Score_pasteup_ctx& ctx,
                                     const Score_rhythm_index& rhythm_index)
{
    // The frames test stands first so that the context's staff is only asked for once the system
    // is known to be there.
    if (!singlesHasFrames(ctx) || !contextStaff(ctx).isTablature())
        return;
    const std::uint64_t key = contextStaffKey(ctx);
    forEachSinglePacket(
        document, ctx, PACKET_GUITAR_TIE_TECHNIQUE, true,
        [](const Score_part_cursor&, const Core_packet&) { return true; },
        [&](std::uint32_t marker, const Core_packet& packet) -> std::unique_ptr<Score_connector> {
            return std::unique_ptr<Score_connector>(Score_con_guitartietech::build(
                document, *ctx.m_layout, *ctx.m_system, key, marker, packet, rhythm_index));
        });
}
