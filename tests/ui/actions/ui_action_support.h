#pragma once
// A window's share for the action tests: an open document of one part (id
// 1) built from measures, a layout view and an editing state with a score
// and the part's first staff current, plus selection helpers, a recording
// placement routine and a step-entry double.

#include "score/layout/score_layout.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/actions/ui_action_modes.h"
#include "ui/actions/ui_actions.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace action_test {

using namespace edit_test;

// Positions and durations have no equality of their own; tests compare
// their parts as text.
inline std::string text(const Score_pos& p)
{
    return std::to_string(p.m_marker) + ":" + std::to_string(p.m_count) + "/" + std::to_string(p.m_divis) + "g" +
           std::to_string(p.m_grace_num);
}

inline std::string text(const Score_dur& d)
{
    return std::to_string(d.m_count) + "/" + std::to_string(d.m_divis);
}

struct Window {
    explicit Window(const std::vector<std::vector<Core_packet>>& measures, std::uint32_t measure_count = 0,
                    std::uint8_t staves = 1)
        : model(openScore(measures, measure_count, staves))
    {
        state.modes().setScoreEmpty(false);
        state.selection().setPartId(1);
        state.selection().setStaffNum(1);
        state.modes().setPlayPos(Score_pos(1, 0, 1, 1));
        state.selection().setStart(state.modes().playPos());
        state.selection().setEnd(state.modes().playPos());
    }

    bool perform(std::uint32_t action)
    {
        const Action_result result = performAction(*model, &layout, state, nullptr, action);
        changes.add(result.changes);
        return result.changed;
    }

    Score_part& part() { return firstPart(*model); }

    // The n-th packet of the type in part 1 as an object (item 1000 + note
    // for one note of a chord).
    void selectObject(std::int32_t type, std::uint32_t n = 0, std::uint16_t objsub = 1)
    {
        const Core_packet& packet = packetOf(part(), type, n);
        Score_selection target;
        target.m_sel_type = 1;
        target.m_part_id = 1;
        target.m_staff_num = 1;
        target.m_data_staff_num = 1;
        target.m_score_obj_type = type == PACKET_NOTES ? 2 : 3;
        packet.getUInt32(PROP_SCORE_OBJNUM, target.m_packet_objnum);
        target.m_packet_objsub = objsub;
        state.addSelectedObject(target);
    }

    // Measures first..last of staff 1 of part 1.
    void selectRange(std::uint32_t first, std::uint32_t last)
    {
        state.selection().setStart(Score_pos(first, 0, 1, 1));
        state.selection().setEnd(Score_pos(last + 1, 0, 1, 1));
        state.selection().addSelectedStaff(1, 1);
    }

    std::unique_ptr<Score_model> model;
    Score_layout layout;
    UI_state state;
    // What the actions performed recorded, taken from the state as each ended.
    UI_change_set changes;
};

// A placement routine that counts its calls and answers a set result; one
// per test, registered for one mode while it lives.
struct Recording_placement {
    Recording_placement(std::uint32_t mode, bool result) : m_mode(mode)
    {
        s_current = this;
        s_result = result;
        registerPlacementRoutine(mode, &place);
    }
    ~Recording_placement()
    {
        registerPlacementRoutine(m_mode, nullptr);
        s_current = nullptr;
    }
    Recording_placement(const Recording_placement&) = delete;
    Recording_placement& operator=(const Recording_placement&) = delete;

    static bool place(Score_model& /*document*/, Score_layout& /*layout*/, UI_state& state)
    {
        ++s_current->m_calls;
        s_current->m_mode_seen = state.modes().mode();
        return s_result;
    }

    std::uint32_t m_mode;
    int m_calls = 0;
    std::uint32_t m_mode_seen = 0;
    static inline Recording_placement* s_current = nullptr;
    static inline bool s_result = false;
};

// Step entry that records what the actions ask of it.
class Step_entry_double : public UI_midi_ctl {
public:
    void setStepPosition(Score_document& /*document*/, std::int32_t part_id, const std::vector<std::uint8_t>& voices,
                         std::uint8_t staff_num, const Score_pos& position) override
    {
        m_part_id = part_id;
        m_voices = voices;
        m_staff_num = staff_num;
        m_position = position;
        ++m_moves;
    }
    Score_pos entryPosition() const override { return m_position; }
    // Records the duration as given; the engine dots it by the entry dots.
    bool stepInputRest(Score_model& /*document*/, UI_state& state, const Score_dur& duration) override
    {
        m_rests.push_back(duration);
        m_mode_at_rest = state.modes().mode();
        return true;
    }
    bool stepInputEntryRest(Score_model& document, UI_state& state) override
    {
        return stepInputRest(document, state, state.entry().durationWithDots());
    }
    void setEntryTemplate(const Core_packet& chord) override { m_pending = chord; }
    void entryTemplate(Core_packet& out) const override { out = m_pending; }
    bool startStepEntry(Score_document& /*document*/, UI_state& state, std::int32_t part_id,
                        std::vector<std::uint8_t> voices, std::uint8_t staff, const Score_pos& position) override
    {
        state.setUIMode(kModeStep);
        m_part_id = part_id;
        m_voices = voices;
        m_staff_num = staff;
        m_position = position;
        ++m_starts;
        return true;
    }
    bool flushStepChord(Score_model& /*document*/, UI_state& /*state*/) override
    {
        ++m_flushes;
        return false;
    }
    bool stepInputTie(Score_model& /*document*/, UI_state& /*state*/) override
    {
        ++m_ties;
        return true;
    }
    bool stepInputDelete(Score_model& /*document*/, UI_state& /*state*/) override
    {
        ++m_deletes;
        return true;
    }

    std::int32_t m_part_id = 0;
    std::vector<std::uint8_t> m_voices;
    std::uint8_t m_staff_num = 0;
    Score_pos m_position;
    int m_moves = 0;
    std::vector<Score_dur> m_rests;
    std::uint32_t m_mode_at_rest = 0;
    Core_packet m_pending{PACKET_NOTES};
    int m_ties = 0;
    int m_deletes = 0;
    int m_starts = 0;
    int m_flushes = 0;
};

}  // namespace action_test
