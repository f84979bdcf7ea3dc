/*
 * Writes an editing state as a Boost XML archive and reads one back. One member list, visit, fixes
 * names and order, and three visitors walk it: State_saver writes, State_loader reads and
 * State_mover copies. writeUiStateXml wraps the saver in a single root element, whose serialize
 * call starts the walk. readUiStateXml loads into a scratch state and, once finish() has returned,
 * lets the mover copy the listed members to the caller's state, so a failed read changes nothing
 * there. Both sides register the pointer classes before the first member.
 */
#include "ui/state/ui_state_archive_io.h"

#include "ui-interface/ui_gesture_archive.h"
#include "ui-interface/ui_interface_archive.h"
#include "ui/state/ui_state.h"
#include "ui/state/ui_state_archive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/assume_abstract.hpp>
#include <boost/serialization/list.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/set.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/vector.hpp>

#include <istream>
#include <memory>
#include <sstream>
#include <type_traits>
#include <utility>

namespace {

// Stands in for the drag packet, which the state does not own: always
// written as none, and no class may stand in it on reading.
struct Unarchived_drag_packet {
    // The pure virtual function below makes the type abstract: no object of exactly this type can
    // exist, and no class here derives from it, which leaves null as the value to archive.
    virtual ~Unarchived_drag_packet() = default;
    virtual void noInstances() = 0;
};

}  // namespace

// Tells Boost not to create objects of this type when it handles a pointer to it.
BOOST_SERIALIZATION_ASSUME_ABSTRACT(Unarchived_drag_packet)

namespace boost::serialization {

// Empty because the archived pointer is null and has no object behind it to describe.
template <class Archive>
void serialize(Archive&, Unarchived_drag_packet&, const unsigned int)
{}

}  // namespace boost::serialization

// The keys part's archived members, for the visitors below.
struct UI_key_input_members {
    // Access to a private member is checked where it is named, not where the pointer is used, so
    // these public constants let visit pass the keys' members on. The pointer type keeps the
    // class, from which the visitors deduce UI_key_input as the owner.
    static constexpr auto shift = &UI_key_input::m_keymod_shift;
    static constexpr auto control = &UI_key_input::m_keymod_cmdctl;
    static constexpr auto alt = &UI_key_input::m_keymod_alt;
    static constexpr auto count = &UI_key_input::m_keymod_count;
    static constexpr auto caps_lock = &UI_key_input::m_caps_lock;
    static constexpr auto sequence = &UI_key_input::m_key_sequence;
    static constexpr auto mappings = &UI_key_input::m_key_mappings;
    static constexpr auto keep_keys = &UI_key_input::m_keep_keys;
};

namespace {

using ui_state_archive::Point_form;
using ui_state_archive::Rect_form;
using ui_state_archive::Tuning_form;

}  // namespace

// The archive's view of the state: the member list, and the parts that hold
// members. A friend of the state and of its parts.
struct UI_state_archive_members {
    // A visitor supplies a call operator for plain members, as for members stored through a form,
    // text for wide strings, change for flags, and dragPacket. It is a template parameter because
    // the member type differs from call to call, which a virtual function could not accept.
    template <class Visit>
    static void visit(Visit& v);

    // Finds the part that holds a member from the class in its pointer type: a member of
    // UI_selection leads to m_selection. The branches must stay if constexpr, since the discarded
    // ones return other types and would not compile. The last branch serves UI_state's own
    // members; a part missing from the chain ends there too and fails to compile, because UI_state
    // does not convert to it.
    template <class Owner>
    static Owner& holder(UI_state& state)
    {
        if constexpr (std::is_same_v<Owner, UI_selection>)
            return state.m_selection;
        else if constexpr (std::is_same_v<Owner, UI_key_input>)
            return state.m_keys;
        else if constexpr (std::is_same_v<Owner, UI_modes>)
            return state.m_modes;
        else if constexpr (std::is_same_v<Owner, UI_entry>)
            return state.m_entry;
        else if constexpr (std::is_same_v<Owner, UI_pointer>)
            return state.m_pointer;
        else
            return state;
    }
    // The cast selects the overload above; without it this function would call itself without end.
    // The result is const again, so callers cannot write through it.
    template <class Owner>
    static const Owner& holder(const UI_state& state)
    {
        return holder<Owner>(const_cast<UI_state&>(state));
    }
};

// The archived members in file order (m_entry_range twice: reading takes
// both, the later one wins).
template <class Visit>
void UI_state_archive_members::visit(Visit& v)
{
    // The archive is sequential: an entry added, removed or moved here changes both what is
    // written and what is expected on reading, so files written earlier no longer line up. Members
    // left off the list, such as m_all_parts and m_grand_staff_selected, are neither written nor
    // copied by State_mover, and the target keeps its own values for them.
    v("m_entry_inplace", &UI_entry::m_entry_inplace);
    v("m_uimode", &UI_modes::m_uimode);
    v("m_kinder", &UI_modes::m_kinder);
    v("m_trigger_active", &UI_modes::m_trigger_active);
    v("m_damper_active", &UI_modes::m_damper_active);
    v("m_pointer_x", &UI_pointer::m_pointer_x);
    v("m_pointer_y", &UI_pointer::m_pointer_y);
    v("m_keymod_shift", UI_key_input_members::shift);
    v("m_keymod_cmdctl", UI_key_input_members::control);
    v("m_keymod_alt", UI_key_input_members::alt);
    v("m_keymod_count", UI_key_input_members::count);
    v("m_caps_lock", UI_key_input_members::caps_lock);
    v("m_has_focus", &UI_pointer::m_has_focus);
    v("m_key_sequence", UI_key_input_members::sequence);
    v("m_key_mappings", UI_key_input_members::mappings);
    v("m_keep_keys", UI_key_input_members::keep_keys);
    v("m_erase_will_rewind", &UI_modes::m_erase_will_rewind);
    v("m_pointer_info", &UI_pointer::m_pointer_info);
    v("m_context_info", &UI_pointer::m_context_info);
    v("m_info_invalid", &UI_pointer::m_info_invalid);
    v("m_info_found", &UI_pointer::m_info_found);
    v("m_context_found", &UI_pointer::m_context_found);
    // Flags are archived as separate true or false elements, although the state keeps them
    // together in one UI_change_set. The changes toolbar, play_position and play_time have no
    // entry in this list.
    v.change("m_uimode_changed", UI_change::mode);
    v.change("m_cursor_changed", UI_change::cursor);
    v.change("m_cursor_moved", UI_change::pointer_moved);
    v("m_cursor_over_score", &UI_pointer::m_cursor_over_score);
    v("m_cursor_invalid_staffs", &UI_pointer::m_cursor_invalid_staffs);
    // The rectangle is archived through Rect_form instead of directly; the point and tuning
    // entries further down use their own forms in the same way.
    v.template as<Rect_form>("m_visible_rect", &UI_pointer::m_visible_rect);
    v.change("m_needs_redraw", UI_change::redraw);
    v.change("m_needs_tl_gauge_update", UI_change::timeline_gauge);
    v("m_is_playing", &UI_modes::m_is_playing);
    v("m_is_triggering", &UI_modes::m_is_triggering);
    v("m_is_vamping", &UI_modes::m_is_vamping);
    v("m_is_play_waiting", &UI_modes::m_is_play_waiting);
    v("m_is_play_caesura", &UI_modes::m_is_play_caesura);
    v("m_audition_notes", &UI_entry::m_audition_notes);
    v("m_trigger_intensity", &UI_entry::m_trigger_intensity);
    v.change("m_needs_ui_instrument_update", UI_change::instrument_panels);
    v.change("m_needs_tooltips_reload", UI_change::tooltips);
    v("m_is_score_empty", &UI_modes::m_is_score_empty);
    v("m_interfaces_toggled", &UI_modes::m_interfaces_toggled);
    v("m_first_visible_marker", &UI_pointer::m_first_visible_marker);
    v("m_last_visible_marker", &UI_pointer::m_last_visible_marker);
    v("m_in_drag", &UI_pointer::m_in_drag);
    v.template as<Point_form>("m_drag_start", &UI_pointer::m_drag_start);
    v.template as<Point_form>("m_drag_end", &UI_pointer::m_drag_end);
    v.template as<Point_form>("m_drag_object_offset", &UI_pointer::m_drag_object_offset);
    v("m_drag_area", &UI_pointer::m_drag_area);
    // Keeps the packet's place in the sequence, though what is written there is null.
    v.dragPacket("m_drag_packet");
    v("m_gesture", &UI_pointer::m_gesture);
    v("m_debug", &UI_modes::m_debug);
    v("m_screen_break", &UI_modes::m_screen_break);
    v("m_play_pos", &UI_modes::m_play_pos);
    v("m_return_pos", &UI_selection::m_return_pos);
    v("m_sel_start", &UI_selection::m_sel_start);
    v("m_sel_end", &UI_selection::m_sel_end);
    v("m_move_pos", &UI_selection::m_move_pos);
    v("m_move_force_left", &UI_selection::m_move_force_left);
    v("m_targets", &UI_selection::m_targets);
    v("m_sel_part_id", &UI_selection::m_sel_part_id);
    v("m_sel_staff_num", &UI_selection::m_sel_staff_num);
    v("m_sel_staffs", &UI_selection::m_sel_staffs);
    v("m_sel_objects", &UI_selection::m_sel_objects);
    v("m_sel_areas", &UI_selection::m_sel_areas);
    v("m_sel_info", &UI_selection::m_sel_info);
    v.change("m_sel_changed", UI_change::selection);
    // Both caches are archived next to the items they derive from, so loading restores them
    // without a call to rebuildSelectionCaches.
    v("m_sel_cache", &UI_selection::m_sel_cache);
    v("m_sel_barline_cache", &UI_selection::m_sel_barline_cache);
    v("m_input_areas", &UI_pointer::m_input_areas);
    v.change("m_input_areas_changed", UI_change::input_areas);
    v("m_editrules_rules_id", &UI_selection::m_editrules_rules_id);
    v("m_select_special_voice", &UI_selection::m_select_special_voice);
    v("m_paste_special_voice", &UI_selection::m_paste_special_voice);
    v("m_inplace_active", &UI_entry::m_inplace_active);
    v("m_inplace_initial", &UI_entry::m_inplace_initial);
    v.template as<Rect_form>("m_inplace_bounds", &UI_entry::m_inplace_bounds);
    v("m_inplace_range", &UI_entry::m_inplace_range);
    v("m_entry_range", &UI_entry::m_entry_range);
    v("m_entry_duration", &UI_entry::m_entry_duration);
    v("m_entry_dots", &UI_entry::m_entry_dots);
    v("m_entry_note_symbol", &UI_entry::m_entry_note_symbol);
    v("m_entry_accidental", &UI_entry::m_entry_accidental);
    v("m_entry_accd_quarter", &UI_entry::m_entry_accd_quarter);
    v("m_entry_is_rhythm_slash", &UI_entry::m_entry_is_rhythm_slash);
    v("m_entry_rhythm_slash_has_stem", &UI_entry::m_entry_rhythm_slash_has_stem);
    v("m_entry_accd_force_natural", &UI_entry::m_entry_accd_force_natural);
    v("m_entry_tab_number", &UI_entry::m_entry_tab_number);
    // Saving writes the same value here as in the earlier element of this name. Both entries have
    // to stay, because dropping either would shift the elements that follow it.
    v("m_entry_range", &UI_entry::m_entry_range);
    v("m_entry_tab_time", &UI_entry::m_entry_tab_time);
    v("m_entry_voices", &UI_entry::m_entry_voices);
    v("m_entry_useinst_track_refs", &UI_entry::m_entry_useinst_track_refs);
    v("m_entry_useinst_channel", &UI_entry::m_entry_useinst_channel);
    v("m_entry_useinst_apply", &UI_entry::m_entry_useinst_apply);
    v("m_entry_userules_rules_id", &UI_entry::m_entry_userules_rules_id);
    v("m_entry_userules_apply", &UI_entry::m_entry_userules_apply);
    v.text("m_entry_userules_name", &UI_entry::m_entry_userules_name);
    v("m_entry_dynamic", &UI_entry::m_entry_dynamic);
    v("m_entry_clef_type", &UI_entry::m_entry_clef_type);
    v("m_entry_articulation", &UI_entry::m_entry_articulation);
    v("m_entry_expression", &UI_entry::m_entry_expression);
    v("m_entry_swing_div", &UI_entry::m_entry_swing_div);
    v("m_entry_swing_all", &UI_entry::m_entry_swing_all);
    v("m_entry_swing_percent", &UI_entry::m_entry_swing_percent);
    v("m_entry_pause", &UI_entry::m_entry_pause);
    v("m_entry_arpeggio", &UI_entry::m_entry_arpeggio);
    v("m_entry_repeat_type", &UI_entry::m_entry_repeat_type);
    v("m_entry_flow_dir", &UI_entry::m_entry_flow_dir);
    v("m_entry_measure_repeat", &UI_entry::m_entry_measure_repeat);
    v("m_entry_slidedir", &UI_entry::m_entry_slidedir);
    v("m_entry_bend_type", &UI_entry::m_entry_bend_type);
    v("m_entry_guitartechnique", &UI_entry::m_entry_guitartechnique);
    v("m_entry_guitartietechnique", &UI_entry::m_entry_guitartietechnique);
    v("m_entry_tuplet_fits", &UI_entry::m_entry_tuplet_fits);
    v("m_entry_tuplet_into", &UI_entry::m_entry_tuplet_into);
    v("m_bracketing_type", &UI_entry::m_bracketing_type);
    v("m_show_tuplet_ratio", &UI_entry::m_show_tuplet_ratio);
    v("m_entry_tuplet_duration", &UI_entry::m_entry_tuplet_duration);
    v("m_change_dyn_delta", &UI_entry::m_change_dyn_delta);
    v("m_entry_chord", &UI_entry::m_entry_chord);
    v("m_entry_lyric_verse_num", &UI_entry::m_entry_lyric_verse_num);
    v("m_entry_lyric_range", &UI_entry::m_entry_lyric_range);
    v("m_xp_valid", &UI_entry::m_xp_valid);
    v("m_xp_begin", &UI_entry::m_xp_begin);
    v("m_xp_buffer", &UI_entry::m_xp_buffer);
    v("m_xp_display", &UI_entry::m_xp_display);
    v("m_xp_expression", &UI_entry::m_xp_expression);
    v("m_echo_entry", &UI_entry::m_echo_entry);
    v("m_echo_selection", &UI_entry::m_echo_selection);
    v("m_echo_playing", &UI_entry::m_echo_playing);
    v.text("m_meter_counts_str", &UI_entry::m_meter_counts_str);
    v.text("m_meter_divisors_str", &UI_entry::m_meter_divisors_str);
    v("m_meter_counts", &UI_entry::m_meter_counts);
    v("m_meter_divisors", &UI_entry::m_meter_divisors);
    v("m_meter_as_common", &UI_entry::m_meter_as_common);
    v("m_meter_all_staffs", &UI_entry::m_meter_all_staffs);
    v("m_key_tonic", &UI_entry::m_key_tonic);
    v("m_key_mode", &UI_entry::m_key_mode);
    v("m_key_all_staffs", &UI_entry::m_key_all_staffs);
    v("m_key_concert", &UI_entry::m_key_concert);
    v("m_key_show_cautionary_naturals", &UI_entry::m_key_show_cautionary_naturals);
    v("m_stretch_start", &UI_entry::m_stretch_start);
    v("m_stretch_start_voice", &UI_entry::m_stretch_start_voice);
    v("m_hairpin_dir", &UI_entry::m_hairpin_dir);
    v("m_hairpin_as_text", &UI_entry::m_hairpin_as_text);
    v("m_octave_type", &UI_entry::m_octave_type);
    v("m_tempo_bpm", &UI_entry::m_tempo_bpm);
    v("m_tempo_text", &UI_entry::m_tempo_text);
    v("m_tempo_beat_count", &UI_entry::m_tempo_beat_count);
    v("m_tempo_beat_divis", &UI_entry::m_tempo_beat_divis);
    v("m_tempo_show_mm", &UI_entry::m_tempo_show_mm);
    v("m_tempo_show_parens", &UI_entry::m_tempo_show_parens);
    v("m_tempochg_type", &UI_entry::m_tempochg_type);
    v("m_trill_accidental", &UI_entry::m_trill_accidental);
    v("m_tremolo_type", &UI_entry::m_tremolo_type);
    v("m_tremolo_number", &UI_entry::m_tremolo_number);
    v("m_gliss_type", &UI_entry::m_gliss_type);
    v("m_last_transpose_to", &UI_entry::m_last_transpose_to);
    v("m_last_transpose_dir", &UI_entry::m_last_transpose_dir);
    v("m_last_transpose_octaves", &UI_entry::m_last_transpose_octaves);
    v.template as<Tuning_form>("m_entry_tab_tuning", &UI_entry::m_entry_tab_tuning);
    v("m_tab_tuning_show_sounding_pitch", &UI_entry::m_tab_tuning_show_sounding_pitch);
    v("m_tab_tuning_show_tuning", &UI_entry::m_tab_tuning_show_tuning);
    v("m_tab_tuning_show_capo", &UI_entry::m_tab_tuning_show_capo);
    v("m_update_sel_after_insert", &UI_selection::m_update_sel_after_insert);
    v("m_fretboard_clicked_string", &UI_entry::m_fretboard_clicked_string);
    v("m_fretboard_clicked_fret", &UI_entry::m_fretboard_clicked_fret);
    v("m_timeline_clicked_marker", &UI_entry::m_timeline_clicked_marker);
    v("m_custom_data_from_ui", &UI_entry::m_custom_data_from_ui);
    v("m_show_docked_palette", &UI_modes::m_show_docked_palette);
    v("m_show_docked_chord_library", &UI_modes::m_show_docked_chord_library);
    v("m_show_docked_fretboard", &UI_modes::m_show_docked_fretboard);
    v("m_show_docked_piano", &UI_modes::m_show_docked_piano);
    v("m_show_docked_drumpad", &UI_modes::m_show_docked_drumpad);
    // The six counters belong to UI_state itself, so holder reaches its last branch for them.
    v("m_timeline_serial", &UI_state::m_timeline_serial);
    v("m_mixer_serial", &UI_state::m_mixer_serial);
    v("m_instrument_serial", &UI_state::m_instrument_serial);
    v("m_plugin_serial", &UI_state::m_plugin_serial);
    v("m_rehearsal_serial", &UI_state::m_rehearsal_serial);
    v("m_chord_history_serial", &UI_state::m_chord_history_serial);
    // The place in the file, not the owner, decides the position: this entry value stands apart
    // from the other meter values above, and moving it up to them would change the format.
    v("m_meter_beaming_counts", &UI_entry::m_meter_beaming_counts);
    v.text("m_meter_beaming_counts_str", &UI_entry::m_meter_beaming_counts_str);
    v("m_clear_hidden_staves", &UI_modes::m_clear_hidden_staves);
    v("m_stempo_channel", &UI_modes::m_stempo_channel);
    v.change("m_needs_sel_part_voice_update", UI_change::part_voice);
    v("m_sel_instrument_id", &UI_selection::m_sel_instrument_id);
    v("m_sel_playlink", &UI_selection::m_sel_playlink);
    v("m_ui_instrument_single_note_entry", &UI_entry::m_ui_instrument_single_note_entry);
    v("m_ui_guitar_melody_mode", &UI_entry::m_ui_guitar_melody_mode);
    v("m_num_barlines_to_insert", &UI_entry::m_num_barlines_to_insert);
}

namespace {

using Members = UI_state_archive_members;

// Holds references, so the archive and the state have to outlive it. The state is const: saving
// leaves its pending changes and any drag under way as they are.
class State_saver {
public:
    State_saver(boost::archive::xml_oarchive& ar, const UI_state& state) : m_ar(ar), m_state(state) {}

    // Owner is deduced from the pointer, so the list need not name the part. For "m_sel_staff_num"
    // Owner is UI_selection, holder returns m_selection, and a state that has just been reset
    // writes an element of that name with the value 1.
    template <class T, class Owner>
    void operator()(const char* name, T Owner::*member)
    {
        m_ar << boost::serialization::make_nvp(name, Members::holder<Owner>(m_state).*member);
    }
    template <class Form, class T, class Owner>
    void as(const char* name, T Owner::*member)
    {
        // The cast is needed because the loader builds the same Form from a modifiable member in
        // order to fill it; here the form is const and is only written out.
        const Form form{const_cast<T&>(Members::holder<Owner>(m_state).*member)};
        m_ar << boost::serialization::make_nvp(name, form);
    }
    template <class Owner>
    void text(const char* name, ustring Owner::*member)
    {
        // The state is const, while the loader's call of the same name fills the string it is
        // given; the copy provides a string that may be modified.
        ustring copy = Members::holder<Owner>(m_state).*member;
        archive_io::wideMember(m_ar, name, copy);
    }
    void change(const char* name, UI_change change)
    {
        // Looks at the pending set instead of taking it, so the window still receives these
        // changes after a save. The value needs a variable of its own because make_nvp keeps a
        // reference, which cannot bind to a temporary.
        const bool recorded = m_state.pendingChanges().has(change);
        m_ar << boost::serialization::make_nvp(name, recorded);
    }
    void dragPacket(const char* name)
    {
        // The static type matters even for null: the loader reads the element through the same
        // pointer type.
        const Unarchived_drag_packet* none = nullptr;
        m_ar << boost::serialization::make_nvp(name, none);
    }

private:
    boost::archive::xml_oarchive& m_ar;
    const UI_state& m_state;
};

// Fills the state it is given element by element, so a failure halfway leaves that state partly
// read. That is why readUiStateXml gives it a scratch state and not the caller's.
class State_loader {
public:
    State_loader(Checked_xml_iarchive& ar, UI_state& state) : m_ar(ar), m_state(state) {}

    template <class T, class Owner>
    void operator()(const char* name, T Owner::*member)
    {
        m_ar >> boost::serialization::make_nvp(name, Members::holder<Owner>(m_state).*member);
    }
    template <class Form, class T, class Owner>
    void as(const char* name, T Owner::*member)
    {
        // Nothing is copied back after the load, so a Form has to refer to the member it was built
        // from; one that held a copy would lose the value read.
        Form form{Members::holder<Owner>(m_state).*member};
        m_ar >> boost::serialization::make_nvp(name, form);
    }
    template <class Owner>
    void text(const char* name, ustring Owner::*member)
    {
        archive_io::wideMember(m_ar, name, Members::holder<Owner>(m_state).*member);
    }
    void change(const char* name, UI_change change)
    {
        // A false is read and then ignored. That is enough because the target is a newly built
        // state, where reset() has left the listed changes clear; State_mover, whose target may
        // have changes pending, has to clear them.
        bool recorded = false;
        m_ar >> boost::serialization::make_nvp(name, recorded);
        if (recorded)
            m_state.markChanged(change);
    }
    void dragPacket(const char* name)
    {
        // The pointer is read to move past its element and is not used afterwards; the state's
        // packet becomes null.
        Unarchived_drag_packet* packet = nullptr;
        m_ar >> boost::serialization::make_nvp(name, packet);
        Members::holder<UI_pointer>(m_state).setDragPacket(nullptr);
    }

private:
    Checked_xml_iarchive& m_ar;
    UI_state& m_state;
};

// Hands a state read in full to its target, member by member.
class State_mover {
public:
    State_mover(UI_state& from, UI_state& to) : m_from(from), m_to(to) {}

    template <class T, class Owner>
    void operator()(const char*, T Owner::*member)
    {
        // A copy, not a move: m_entry_range is visited twice, and a moving assignment could hand
        // over an emptied value the second time. The selection areas are shared pointers, so both
        // states refer to the same areas until the scratch state is destroyed.
        Members::holder<Owner>(m_to).*member = Members::holder<Owner>(m_from).*member;
    }
    // Forms concern the archive alone; between two states the member is assigned directly, and
    // Form is there to match the call in visit.
    template <class Form, class T, class Owner>
    void as(const char* name, T Owner::*member)
    {
        (*this)(name, member);
    }
    template <class Owner>
    void text(const char* name, ustring Owner::*member)
    {
        (*this)(name, member);
    }
    void change(const char*, UI_change change)
    {
        // Makes the target's flag equal to the one read, in both directions. If the target has a
        // redraw pending and the file says false, the redraw is dropped; changes without an entry
        // in the list stay as they were in the target.
        if (m_from.pendingChanges().has(change))
            m_to.markChanged(change);
        else
            m_to.clearChange(change);
    }
    // The target lets go of the packet it pointed to, in line with the archive, which holds none.
    void dragPacket(const char*) { Members::holder<UI_pointer>(m_to).setDragPacket(nullptr); }

private:
    UI_state& m_from;
    UI_state& m_to;
};

// Shared by writer and reader, so that the root element has the same name on both sides.
constexpr const char* kUiStateArchiveElement = "UI_state";

}  // namespace

// Boost can track objects by address to recognise repeats. The visitors are short-lived wrappers
// around the state, so their addresses mean nothing to a reader, and tracking is turned off for
// both.
BOOST_CLASS_TRACKING(State_saver, boost::serialization::track_never)
BOOST_CLASS_TRACKING(State_loader, boost::serialization::track_never)

namespace boost::serialization {

// Boost calls this while the root element is open, which makes the members its children. The
// archive parameter stays unnamed because the visitor already holds the same archive.
template <class Archive>
void serialize(Archive&, State_saver& saver, const unsigned int)
{
    UI_state_archive_members::visit(saver);
}

// The root element has been opened by now, so the first element the walk expects is
// m_entry_inplace.
template <class Archive>
void serialize(Archive&, State_loader& loader, const unsigned int)
{
    UI_state_archive_members::visit(loader);
}

}  // namespace boost::serialization

std::string writeUiStateXml(const UI_state& state)
{
    std::ostringstream out;
    {
        // The archive writes its closing tag in its destructor, so the inner block has to end
        // before out.str() is taken; otherwise the text would lack its end.
        boost::archive::xml_oarchive ar(out);
        // Boost numbers classes as they are registered, and the archive refers to them by these
        // numbers. The reader calls the same function at the same point, before the first member,
        // so that the numbers agree.
        ui_state_archive::registerPointerClasses(ar);
        const State_saver saver(ar, state);
        // The state is one class of its own; its members follow in order.
        ar << boost::serialization::make_nvp(kUiStateArchiveElement, saver);
    }
    return out.str();
}

// On failure returns false with the reason in error and state untouched; on success error keeps
// whatever it held.
bool readUiStateXml(std::span<const std::uint8_t> bytes, UI_state& state, std::string& error)
{
    // A complete state of its own, so its constructor also asks the registered maker for a MIDI
    // input, which goes away with it on return.
    auto read = std::make_unique<UI_state>();
    try {
        // Declared before the stream and the archive that use it, so it is destroyed after them.
        Archive_source_buf source(bytes);
        std::istream in(&source);
        Checked_xml_iarchive ar(in, source);
        // The allowed classes are entered before the object is handed over: after the move below,
        // classes is empty and can no longer be used.
        auto classes = std::make_unique<Xml_pointer_classes>(ar);
        ui_state_archive::allowPointerClasses(*classes);
        ar.attachPointerReader(std::move(classes));
        ui_state_archive::registerPointerClasses(ar);
        State_loader loader(ar, *read);
        ar >> boost::serialization::make_nvp(kUiStateArchiveElement, loader);
        // Still inside the try block and ahead of the mover, so an exception thrown here also
        // rejects the file before state is touched.
        ar.finish();
    } catch (const boost::archive::archive_exception& e) {
        error = std::string("editing state archive: ") + e.what();
        return false;
    } catch (const std::exception& e) {
        // Catches what is not an archive error, for example std::bad_alloc while a container
        // grows.
        error = std::string("editing state archive: ") + e.what();
        return false;
    }
    // The third walk over the list, this time without an archive. The MIDI input is not on the
    // list, so state keeps its own.
    State_mover mover(*read, state);
    UI_state_archive_members::visit(mover);
    return true;
}
