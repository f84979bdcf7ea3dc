// The edit command record: what construction gives each kind, and that a copy
// owns its packet bytes and tuning, so that it can outlive its source.
#include "ui/edit/ui_edit_command.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The two passes build the record through different constructors, the default one for kind none
// and the one taking a kind for humanize, so a default set in one constructor and forgotten in the
// other shows up here.
TEST(EditCommandRecord, KindsZeroAndSixtyOneStartFromTheDefaults)
{
    for (const UI_edit_kind kind : {UI_edit_kind::none, UI_edit_kind::humanize}) {
        SCOPED_TRACE(editKindValue(kind));
        const UI_edit_command command = kind == UI_edit_kind::none ? UI_edit_command() : UI_edit_command(kind);
        EXPECT_EQ(command.m_kind, kind) << "the kind is stored after the defaults";
        EXPECT_EQ(command.m_from_tonic, 2);
        EXPECT_EQ(command.m_from_mode, 1);
        EXPECT_EQ(command.m_to_tonic, 2);
        EXPECT_EQ(command.m_to_mode, 1);
        EXPECT_EQ(command.m_max_flats, 2);
        EXPECT_EQ(command.m_max_sharps, 2);
        EXPECT_FALSE(command.m_nudge_up || command.m_nudge_down || command.m_nudge_left || command.m_nudge_right);
        EXPECT_EQ(command.m_duration_count, 0u);
        // A count of 0 over a divisor of 1 is a zero length that can still be divided by its
        // divisor; a divisor of 0 could not.
        EXPECT_EQ(command.m_duration_divis, 1u);
        EXPECT_EQ(command.m_tuplet_group_count, 0u);
        EXPECT_EQ(command.m_tuplet_group_divis, 1u);
        EXPECT_EQ(command.m_bracketing_type, 3);
        EXPECT_EQ(command.m_inplace_packet.type(), 0);
        EXPECT_EQ(command.m_inplace_packet.size(), 0u);
        EXPECT_EQ(command.m_tab_tuning.stringCount(), 0u);
        EXPECT_EQ(command.m_tab_tuning.capo(), 0);
        EXPECT_EQ(command.m_packet_objsub, 1);
        // Kind 61's randomisation until the caller sets it.
        EXPECT_FALSE(command.m_humanize_intensity || command.m_humanize_start || command.m_humanize_end ||
                     command.m_humanize_keep_length);
        EXPECT_EQ(command.m_intensity_low, 0);
        EXPECT_EQ(command.m_intensity_high, 0);
        EXPECT_EQ(command.m_start_percent, 0);
        EXPECT_EQ(command.m_end_percent, 0);
    }
}

TEST(EditCommandRecord, ACopyOwnsItsPacketBytesAndTuning)
{
    // Held by pointer so that the test can destroy the source before it reads the copy.
    auto source = std::make_unique<UI_edit_command>(UI_edit_kind::commit_inplace);
    Core_packet packet(PACKET_LAYOUT_CONTROL);
    ASSERT_EQ(packet.setEnumCode(PROP_PAGE_MODE, ENUM_PAGE_MODE_CONTINUOUS), 0);
    source->m_inplace_packet = packet;
    Score_tab_tuning guitar;
    guitar.setStandardGuitarTuning();
    // Capo 3 and a shortening of 5 on the last of the six strings differ from the defaults, so a
    // copy that dropped the tuning would not pass by chance.
    source->m_tab_tuning.setTuning(guitar.stringPitches(), 3, {0, 0, 0, 0, 0, 5});
    const UI_edit_command copy = *source;
    // Must come after the copy and before the checks: a copy that merely pointed at the source's
    // bytes would now read freed memory.
    source.reset();
    std::uint16_t mode = 0;
    // A return of 0 means the code was found; mode started at 0, so the next check also needs the
    // getter to have written it.
    EXPECT_EQ(copy.m_inplace_packet.getEnumCode(PROP_PAGE_MODE, mode), 0);
    EXPECT_EQ(mode, ENUM_PAGE_MODE_CONTINUOUS);
    EXPECT_EQ(copy.m_tab_tuning.stringCount(), 6u);
    EXPECT_EQ(copy.m_tab_tuning.capo(), 3);
    EXPECT_EQ(copy.m_tab_tuning.shortening(), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 5}));
    EXPECT_EQ(copy.m_kind, UI_edit_kind::commit_inplace);
}

}  // namespace
