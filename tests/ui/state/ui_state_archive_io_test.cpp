// The editing state's whole XML archive: the members in their file order
// with their encodings, a golden of a fresh state, every member read back
// (shared areas staying shared), and damaged archives refused with the
// target state untouched.
#include "ui/state/ui_state_archive_io.h"

#include "core/core_packet.h"
#include "tests/ui/state/xml_child_elements.h"
#include "ui-interface/ui_interface_area.h"
#include "ui-interface/ui_item.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes a UI_state to its XML archive, reads it back and compares, mostly as text. A fresh state
// pins the element order and the number formats, a state filled by fillBusyState pins the round
// trip, and edited copies of its archive pin what the reader refuses. The helpers here turn text
// into bytes, pick out single elements and make the edits. The edits search for exact pieces of
// text and object numbers that come from fillBusyState, so changes there have to be carried over
// to the table of damages.
std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The text of the first element of that name after position from.
std::string textOf(const std::string& xml, const std::string& name, std::size_t from = 0)
{
    // The match refers to characters of the searched string, so the tail is kept in a named
    // variable until the text has been copied out of it.
    std::smatch m;
    const std::string rest = xml.substr(from);
    // The content may not contain "<", so only elements without children match. Attributes are
    // accepted only after a space, which keeps a name from matching a longer one that begins with
    // it, such as m_entry_tab_number for m_entry_tab.
    if (!std::regex_search(rest, m, std::regex("<" + name + "(?: [^>]*)?>([^<]*)</" + name + ">")))
        return "(missing)";
    return m[1].str();
}

std::string readFile(const std::string& path)
{
    // Opened as binary so that the comparison with the writer's output is byte for byte, with no
    // newline conversion. A file that cannot be opened yields an empty string, not an error, and
    // the caller has to check for that.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The table order of the archived members.
const std::vector<std::string> kArchiveOrder = {"m_entry_inplace",
                                                "m_uimode",
                                                "m_kinder",
                                                "m_trigger_active",
                                                "m_damper_active",
                                                "m_pointer_x",
                                                "m_pointer_y",
                                                "m_keymod_shift",
                                                "m_keymod_cmdctl",
                                                "m_keymod_alt",
                                                "m_keymod_count",
                                                "m_caps_lock",
                                                "m_has_focus",
                                                "m_key_sequence",
                                                "m_key_mappings",
                                                "m_keep_keys",
                                                "m_erase_will_rewind",
                                                "m_pointer_info",
                                                "m_context_info",
                                                "m_info_invalid",
                                                "m_info_found",
                                                "m_context_found",
                                                "m_uimode_changed",
                                                "m_cursor_changed",
                                                "m_cursor_moved",
                                                "m_cursor_over_score",
                                                "m_cursor_invalid_staffs",
                                                "m_visible_rect",
                                                "m_needs_redraw",
                                                "m_needs_tl_gauge_update",
                                                "m_is_playing",
                                                "m_is_triggering",
                                                "m_is_vamping",
                                                "m_is_play_waiting",
                                                "m_is_play_caesura",
                                                "m_audition_notes",
                                                "m_trigger_intensity",
                                                "m_needs_ui_instrument_update",
                                                "m_needs_tooltips_reload",
                                                "m_is_score_empty",
                                                "m_interfaces_toggled",
                                                "m_first_visible_marker",
                                                "m_last_visible_marker",
                                                "m_in_drag",
                                                "m_drag_start",
                                                "m_drag_end",
                                                "m_drag_object_offset",
                                                "m_drag_area",
                                                "m_drag_packet",
                                                "m_gesture",
                                                "m_debug",
                                                "m_screen_break",
                                                "m_play_pos",
                                                "m_return_pos",
                                                "m_sel_start",
                                                "m_sel_end",
                                                "m_move_pos",
                                                "m_move_force_left",
                                                "m_targets",
                                                "m_sel_part_id",
                                                "m_sel_staff_num",
                                                "m_sel_staffs",
                                                "m_sel_objects",
                                                "m_sel_areas",
                                                "m_sel_info",
                                                "m_sel_changed",
                                                "m_sel_cache",
                                                "m_sel_barline_cache",
                                                "m_input_areas",
                                                "m_input_areas_changed",
                                                "m_editrules_rules_id",
                                                "m_select_special_voice",
                                                "m_paste_special_voice",
                                                "m_inplace_active",
                                                "m_inplace_initial",
                                                "m_inplace_bounds",
                                                "m_inplace_range",
                                                "m_entry_range",
                                                "m_entry_duration",
                                                "m_entry_dots",
                                                "m_entry_note_symbol",
                                                "m_entry_accidental",
                                                "m_entry_accd_quarter",
                                                "m_entry_is_rhythm_slash",
                                                "m_entry_rhythm_slash_has_stem",
                                                "m_entry_accd_force_natural",
                                                "m_entry_tab_number",
                                                "m_entry_range",
                                                "m_entry_tab_time",
                                                "m_entry_voices",
                                                "m_entry_useinst_track_refs",
                                                "m_entry_useinst_channel",
                                                "m_entry_useinst_apply",
                                                "m_entry_userules_rules_id",
                                                "m_entry_userules_apply",
                                                "m_entry_userules_name",
                                                "m_entry_dynamic",
                                                "m_entry_clef_type",
                                                "m_entry_articulation",
                                                "m_entry_expression",
                                                "m_entry_swing_div",
                                                "m_entry_swing_all",
                                                "m_entry_swing_percent",
                                                "m_entry_pause",
                                                "m_entry_arpeggio",
                                                "m_entry_repeat_type",
                                                "m_entry_flow_dir",
                                                "m_entry_measure_repeat",
                                                "m_entry_slidedir",
                                                "m_entry_bend_type",
                                                "m_entry_guitartechnique",
                                                "m_entry_guitartietechnique",
                                                "m_entry_tuplet_fits",
                                                "m_entry_tuplet_into",
                                                "m_bracketing_type",
                                                "m_show_tuplet_ratio",
                                                "m_entry_tuplet_duration",
                                                "m_change_dyn_delta",
                                                "m_entry_chord",
                                                "m_entry_lyric_verse_num",
                                                "m_entry_lyric_range",
                                                "m_xp_valid",
                                                "m_xp_begin",
                                                "m_xp_buffer",
                                                "m_xp_display",
                                                "m_xp_expression",
                                                "m_echo_entry",
                                                "m_echo_selection",
                                                "m_echo_playing",
                                                "m_meter_counts_str",
                                                "m_meter_divisors_str",
                                                "m_meter_counts",
                                                "m_meter_divisors",
                                                "m_meter_as_common",
                                                "m_meter_all_staffs",
                                                "m_key_tonic",
                                                "m_key_mode",
                                                "m_key_all_staffs",
                                                "m_key_concert",
                                                "m_key_show_cautionary_naturals",
                                                "m_stretch_start",
                                                "m_stretch_start_voice",
                                                "m_hairpin_dir",
                                                "m_hairpin_as_text",
                                                "m_octave_type",
                                                "m_tempo_bpm",
                                                "m_tempo_text",
                                                "m_tempo_beat_count",
                                                "m_tempo_beat_divis",
                                                "m_tempo_show_mm",
                                                "m_tempo_show_parens",
                                                "m_tempochg_type",
                                                "m_trill_accidental",
                                                "m_tremolo_type",
                                                "m_tremolo_number",
                                                "m_gliss_type",
                                                "m_last_transpose_to",
                                                "m_last_transpose_dir",
                                                "m_last_transpose_octaves",
                                                "m_entry_tab_tuning",
                                                "m_tab_tuning_show_sounding_pitch",
                                                "m_tab_tuning_show_tuning",
                                                "m_tab_tuning_show_capo",
                                                "m_update_sel_after_insert",
                                                "m_fretboard_clicked_string",
                                                "m_fretboard_clicked_fret",
                                                "m_timeline_clicked_marker",
                                                "m_custom_data_from_ui",
                                                "m_show_docked_palette",
                                                "m_show_docked_chord_library",
                                                "m_show_docked_fretboard",
                                                "m_show_docked_piano",
                                                "m_show_docked_drumpad",
                                                "m_timeline_serial",
                                                "m_mixer_serial",
                                                "m_instrument_serial",
                                                "m_plugin_serial",
                                                "m_rehearsal_serial",
                                                "m_chord_history_serial",
                                                "m_meter_beaming_counts",
                                                "m_meter_beaming_counts_str",
                                                "m_clear_hidden_staves",
                                                "m_stempo_channel",
                                                "m_needs_sel_part_voice_update",
                                                "m_sel_instrument_id",
                                                "m_sel_playlink",
                                                "m_ui_instrument_single_note_entry",
                                                "m_ui_guitar_melody_mode",
                                                "m_num_barlines_to_insert"};

// A state with something in most kinds of member: containers, strings,
// records, and two areas, one of them in both area lists.
void fillBusyState(UI_state& state)
{
    state.modes().setMode(kModeNote);
    state.pointer().setPointerX(12.25f);
    // A negative count tests the sign. The damage table searches for this -3 behind
    // <m_keymod_count>, so another value here means changing that row too.
    state.keys().setModifierCount(-3);
    // The letter outside ASCII takes two bytes in UTF-8, so a writer or reader that goes one byte
    // per character would spoil it.
    state.keys().setSequence(u"g\u00e9");
    // A record inside a container, with a number, a string and a bool, so that the nested fields
    // are archived as well as the list's length.
    UI_key_mapping binding;
    binding.m_uicmd = 176;
    binding.m_keyboard_seq = u"tn";
    binding.m_keymode_playing = true;
    state.keys().addMapping(binding);
    state.pointer().pointerInfoForUpdate().m_over_pos = Score_pos(3, 2, 8, 801);
    state.pointer().pointerInfoForUpdate().m_staff_deg = -7;
    // 0.1 has no exact binary form. It comes back as the same double only if enough digits are
    // written, unlike 12.25 above, which is exact.
    state.pointer().contextInfoForUpdate().m_rtime = 0.1;
    state.pointer().setCursorInvalidStaffs({3, 1});
    state.pointer().setVisibleRect(TRect{1.5f, -200.0f, 600.0f, 400.0f});
    state.entry().setAuditionNotes({60, 64, 67});
    state.entry().setTriggerIntensity(0.75f);
    state.pointer().setDragStart(TPoint{4, 5});
    state.pointer().setDragObjectOffset(TPoint{-1.5f, 2});
    // The drag area is a member of the state and not reached through a pointer, yet it takes an
    // object number in the archive. The damage table counts on the numbers that follow from this
    // filling: _0 for the drag area, _3 for the shared area below and _4 for its first item.
    // Another area or item ahead of them can shift these.
    state.pointer().dragAreaForUpdate().m_area_id = 17;
    state.pointer().dragAreaForUpdate().addItem(std::make_shared<UI_item_text>());
    state.modes().mutableDebug().m_show_markers = true;
    state.modes().setPlayPos(Score_pos(4, 1, 4, 0));
    state.selection().setReturnPos(Score_pos(2, 0, 1, 0));
    state.selection().setStaffs({TStaff_ident{2, 1}, TStaff_ident{1, 2}});
    Score_selection sel;
    sel.m_sel_type = 1;
    sel.m_packet_objnum = 77;
    sel.m_packet_objsub = 1750;
    state.selection().appendObject(sel);
    // This area goes into both lists. m_sel_areas comes earlier in the archive, so the area is
    // written out in full there, and m_input_areas then holds only a reference to its object
    // number.
    auto shared = std::make_shared<UI_interface_area>();
    shared->m_uicmd = 42;
    auto text = std::make_shared<UI_item_text>();
    text->m_text = u"Vol\u00e9";
    shared->addItem(text);
    // Text, image, item break and sprite are different classes behind pointers to a common item
    // type, so the archive has to record the class of each object for the reader to create the
    // right one.
    shared->addItem(std::make_shared<UI_item_image>());
    shared->addItemBreak();
    shared->m_area_bg_items.push_back(std::make_shared<UI_item_sprite>());
    auto own = std::make_shared<UI_interface_area>();
    own->m_value = 0.5f;
    state.selection().appendArea(shared);
    // The order matters to the checks on reading back: the area of its own is at index 0 of the
    // input areas and the shared one at index 1.
    state.pointer().appendInputArea(own);
    state.pointer().appendInputArea(shared);
    state.selection().infoForUpdate().m_note_count = 9;
    state.selection().infoForUpdate().m_markers = {4, 2};
    state.selection().setObjectCache({{77, 1}, {77, 1750}, {5, 1}});
    state.selection().setBarlineCache({8});
    state.entry().setInplaceBounds(TRect{1, 2, 3, 4});
    state.entry().mutableInplaceRange().m_page_idx = 2;
    state.entry().mutableRange().m_packet_objnum = 555;
    state.entry().setDuration(Score_dur(1, 8));
    state.entry().setAccidental(-2);
    // Seventeen significant digits, the number that a double can need to come back unchanged from
    // decimal text.
    state.entry().setTabTime(1234.5678901234567);
    // Two voices put "<count>2<" behind <m_entry_voices, which the damage table replaces with an
    // impossible count.
    state.entry().setVoices({2, 6});
    state.entry().setUseinstTrackRefs({100, 201});
    // The characters < and & have to be escaped in XML and restored on reading. Written as they
    // are, they would break the elements around them.
    state.entry().setUserulesName(u"Swing <&> \u00e9");
    state.entry().mutableExpression().m_ident_str = u"pizz";
    state.entry().mutableExpression().m_categories = {u"Strings", u"Techniques"};
    state.entry().mutableExpression().m_end_techniques = {1, 2};
    state.entry().mutableChord().m_extensions = {7, 71};
    state.entry().mutableChord().m_diagram_strings.push_back(TChord_diagram_string{1, 64, 0, 0, 2});
    state.entry().setXpBuffer(u"mf");
    // The typed string and the numbers are archived as members of their own, so each is filled.
    // The damage table looks for the text 3+2 in the string.
    state.entry().setMeterCountsStr(u"3+2");
    state.entry().setMeterCounts({3, 2});
    state.entry().setMeterDivisorsStr(u"8");
    state.entry().setKeyTonic(9);
    // Above 2147483647, the largest signed 32-bit value, so an id that passes through a signed
    // type on the way would come back negative or be refused.
    state.entry().mutableStretchStart().m_part_id = 4000000000u;
    state.entry().setTempoBpm(96.5);
    state.entry().setTempoText(u"Allegro");
    // 255 fits an unsigned byte but not a signed one, where it would turn into -1.
    state.entry().setTremoloNumber(255);
    // The 3 is the capo position, which is read back by name further down.
    state.entry().mutableTabTuning().setTuning({Score_pitch(), Score_pitch()}, 3, {0, 5});
    state.entry().setMeterBeamingCountsStr(u"2+2");
    state.entry().setMeterBeamingCounts({2, 2});
    state.modes().setStempoChannel(16);
    state.selection().setPlaylink(1);
    state.entry().setNumBarlinesToInsert(4);
}

// Passes the text on as bytes, the form in which the reader takes an archive. On refusal the
// result is false and error carries the reason.
bool readInto(const std::string& xml, UI_state& state, std::string& error)
{
    const std::vector<std::uint8_t> bytes = bytesOf(xml);
    return readUiStateXml(bytes, state, error);
}

TEST(UiStateXml, FreshStateWritesTheMembersInTableOrder)
{
    const UI_state state;
    const std::string xml = writeUiStateXml(state);
    // Checks the expected list itself first, so that a name lost from it is noticed as such.
    // m_entry_range stands in it twice on purpose of the format: the archive holds that element in
    // two places.
    EXPECT_EQ(kArchiveOrder.size(), 189u);
    EXPECT_EQ(childElements(xml, "UI_state"), kArchiveOrder);
    EXPECT_EQ(textOf(xml, "m_uimode"), "1936026723");
    // Floating-point numbers are in scientific notation. At least eight decimals make nine
    // significant digits, enough for a float to come back exactly; the double below needs sixteen
    // decimals for seventeen digits.
    EXPECT_TRUE(std::regex_match(textOf(xml, "m_trigger_intensity"), std::regex(R"(-1\.0{8,}e\+00)")))
        << textOf(xml, "m_trigger_intensity");
    EXPECT_TRUE(std::regex_match(textOf(xml, "m_entry_tab_time"), std::regex(R"(0\.0{16,}e\+00)")))
        << textOf(xml, "m_entry_tab_time");
    EXPECT_EQ(textOf(xml, "m_meter_counts_str"), "4");
    EXPECT_EQ(textOf(xml, "m_meter_divisors_str"), "4");
    // A container is written as a count followed by its items. Other containers use the same
    // element names, so the search has to begin at this member; from the start of the text it
    // could pick up an earlier count.
    const std::size_t voices = xml.find("<m_entry_voices");
    ASSERT_NE(voices, std::string::npos);
    EXPECT_EQ(textOf(xml, "count", voices), "1");
    EXPECT_EQ(textOf(xml, "item", voices), "1");
    // A null pointer is an empty element with the class id -1, which the reader has to take as "no
    // object" and not as a class to look up.
    EXPECT_TRUE(std::regex_search(xml, std::regex(R"(<m_drag_packet class_id="-1"></m_drag_packet>)")));
    EXPECT_EQ(textOf(xml, "m_sel_playlink"), "3");
    EXPECT_EQ(textOf(xml, "m_num_barlines_to_insert"), "1");
}

// The golden was written by this writer and read through once by hand.
TEST(UiStateXml, FreshStateMatchesTheGolden)
{
    const UI_state state;
    const std::string path = std::string(SCRIVO_UI_TEST_DATA) + "/fresh-state.xml";
    // Setting the variable to any value, even an empty one, rewrites the golden before it is read.
    // The comparison below then agrees with whatever the writer produces, so such a run proves
    // nothing and the changed file has to be looked at by hand. The temporary stream is closed at
    // the end of the statement, before the file is read.
    if (std::getenv("SCRIVO_UPDATE_GOLDENS") != nullptr)
        std::ofstream(path, std::ios::binary) << writeUiStateXml(state);
    const std::string golden = readFile(path);
    // A missing golden reads as an empty string. Stopping here says so plainly instead of showing
    // the whole archive as a difference.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(writeUiStateXml(state), golden);
}

TEST(UiStateXml, ReadingBackRestoresEveryMember)
{
    UI_state written;
    fillBusyState(written);
    const std::string xml = writeUiStateXml(written);

    UI_state back;
    // The target is not fresh: it has a drag packet and one selected area already. Reading must
    // replace them, so the packet becomes null and the list ends with one area instead of two.
    Core_packet dragged;
    back.pointer().setDragPacket(&dragged);
    back.selection().appendArea(std::make_shared<UI_interface_area>());
    std::string error;
    ASSERT_TRUE(readInto(xml, back, error)) << error;
    // Writing the state that was read must give the same text, which covers members that have no
    // check of their own below. It cannot reveal a member that the writer leaves out, so the
    // values after it are checked through the accessors.
    EXPECT_EQ(writeUiStateXml(back), xml) << "some member did not come back";

    EXPECT_EQ(back.pointer().dragPacket(), nullptr);
    EXPECT_EQ(back.modes().mode(), kModeNote);
    EXPECT_EQ(back.keys().sequence(), u"g\u00e9");
    EXPECT_EQ(back.entry().userulesName(), u"Swing <&> \u00e9");
    EXPECT_EQ(back.entry().tabTime(), 1234.5678901234567);
    EXPECT_EQ(back.entry().accidental(), -2);
    EXPECT_EQ(back.entry().tremoloNumber(), 255);
    EXPECT_EQ(back.entry().tabTuning().capo(), 3);
    EXPECT_EQ(back.pointer().dragArea().m_area_id, 17);
    ASSERT_EQ(back.selection().areas().size(), 1u);
    ASSERT_EQ(back.pointer().inputAreas().size(), 2u);
    // Compares the pointers, not the contents. Two equal copies would look the same in most uses,
    // but a change made through one list would no longer be seen through the other.
    EXPECT_EQ(back.selection().areas()[0], back.pointer().inputAreas()[1]) << "an area in both lists stays one area";
    EXPECT_NE(back.pointer().inputAreas()[0], back.pointer().inputAreas()[1]);
    ASSERT_EQ(back.selection().areas()[0]->m_ui_items.size(), 3u);
    // Has to be an ASSERT, because the static_cast on the next line is valid only if the item
    // really is a text item.
    ASSERT_TRUE(back.selection().areas()[0]->m_ui_items[0]->isText());
    EXPECT_EQ(static_cast<const UI_item_text&>(*back.selection().areas()[0]->m_ui_items[0]).m_text, u"Vol\u00e9");
    EXPECT_TRUE(back.selection().areas()[0]->m_ui_items[1]->isImage());
    EXPECT_TRUE(back.selection().areas()[0]->m_ui_items[2]->isBreak());
    EXPECT_EQ(back.selection().areas()[0]->m_area_bg_items.size(), 1u);
    EXPECT_EQ(back.selection().areas()[0]->m_ui_interface, nullptr);
}

// Members of one type given values of their own are each written under their
// own name: a round trip alone cannot tell two of them swapped.
TEST(UiStateXml, EachMemberIsWrittenUnderItsOwnName)
{
    UI_state state;
    using Setter = void (UI_entry::*)(std::int32_t);
    // Only setters that take one 32-bit integer and return nothing fit the Setter type, so members
    // of other types cannot be listed here.
    const struct {
        const char* name;
        Setter set;
    } members[] = {
        {"m_entry_dots", &UI_entry::setDots},
        {"m_entry_tab_number", &UI_entry::setTabNumber},
        {"m_entry_useinst_apply", &UI_entry::setUseinstApply},
        {"m_entry_userules_apply", &UI_entry::setUserulesApply},
        {"m_entry_dynamic", &UI_entry::setDynamic},
        {"m_entry_clef_type", &UI_entry::setClefType},
        {"m_entry_articulation", &UI_entry::setArticulation},
        {"m_entry_swing_div", &UI_entry::setSwingDiv},
        {"m_entry_pause", &UI_entry::setPause},
        {"m_entry_arpeggio", &UI_entry::setArpeggio},
        {"m_entry_repeat_type", &UI_entry::setRepeatType},
        {"m_entry_flow_dir", &UI_entry::setFlowDir},
        {"m_entry_measure_repeat", &UI_entry::setMeasureRepeat},
        {"m_entry_slidedir", &UI_entry::setSlidedir},
        {"m_entry_bend_type", &UI_entry::setBendType},
        {"m_entry_guitartechnique", &UI_entry::setGuitartechnique},
        {"m_entry_guitartietechnique", &UI_entry::setGuitartietechnique},
        {"m_bracketing_type", &UI_entry::setBracketingType},
        {"m_key_tonic", &UI_entry::setKeyTonic},
        {"m_key_mode", &UI_entry::setKeyMode},
        {"m_hairpin_dir", &UI_entry::setHairpinDir},
        {"m_octave_type", &UI_entry::setOctaveType},
        {"m_tempochg_type", &UI_entry::setTempochgType},
        {"m_trill_accidental", &UI_entry::setTrillAccidental},
        {"m_tremolo_type", &UI_entry::setTremoloType},
        {"m_gliss_type", &UI_entry::setGlissType},
        {"m_last_transpose_to", &UI_entry::setLastTransposeTo},
        {"m_last_transpose_dir", &UI_entry::setLastTransposeDir},
    };
    // The nth row gets 100 + n, so no two members share a value and a swapped pair shows up as two
    // wrong numbers. The values are far from ordinary ones; the setters have to store them as
    // given.
    std::int32_t value = 101;
    for (const auto& member : members)
        (state.entry().*member.set)(value++);
    const std::string xml = writeUiStateXml(state);
    // Starts again at the same number so that this loop walks through the values in step with the
    // one that set them.
    value = 101;
    for (const auto& member : members)
        EXPECT_EQ(textOf(xml, member.name), std::to_string(value++)) << member.name;

    UI_state back;
    std::string error;
    ASSERT_TRUE(readInto(xml, back, error)) << error;
    // Checks the reading side as well: the first, second and last of the 28 rows must hold 101,
    // 102 and 128. A row put in ahead of the last shifts that final number.
    EXPECT_EQ(back.entry().dots(), 101);
    EXPECT_EQ(back.entry().tabNumber(), 102);
    EXPECT_EQ(back.entry().lastTransposeDir(), 128);
}

TEST(UiStateXml, TheLaterEntryRangeWins)
{
    UI_state written;
    // The one member is written twice, so 555 stands in both m_entry_range elements at first.
    written.entry().mutableRange().m_packet_objnum = 555;
    std::string xml = writeUiStateXml(written);
    // Starting one character after the first hit finds the second element, and the search for the
    // object number then starts from there, so the first element keeps its 555.
    const std::size_t second = xml.find("<m_entry_range", xml.find("<m_entry_range") + 1);
    ASSERT_NE(second, std::string::npos);
    const std::size_t objnum = xml.find("<m_packet_objnum>555<", second);
    ASSERT_NE(objnum, std::string::npos);
    xml.replace(objnum, std::string("<m_packet_objnum>555<").size(), "<m_packet_objnum>777<");

    UI_state back;
    std::string error;
    ASSERT_TRUE(readInto(xml, back, error)) << error;
    // The reader fills the same member from both elements in turn, so the second, changed to 777,
    // decides the result. Reading them in another order, or skipping the second, would give 555.
    EXPECT_EQ(back.entry().range().m_packet_objnum, 777u);
}

// Replaces the first occurrence of from after the first occurrence of after.
std::string replaced(std::string xml, const std::string& after, const std::string& from, const std::string& to)
{
    // The search for from begins at the anchor itself, not behind it, so the two may overlap: the
    // m_kinder row uses "<m_kinder>" as anchor and "<m_kinder>0<" as the text to replace.
    const std::size_t anchor = xml.find(after);
    const std::size_t at = anchor == std::string::npos ? std::string::npos : xml.find(from, anchor);
    // A marker comes back instead of the unchanged text. The unchanged archive would be read
    // without complaint, and the failure would then look like a fault of the reader and not of a
    // stale table row.
    if (at == std::string::npos)
        return "(mutation did not apply: " + from + ")";
    return xml.replace(at, from.size(), to);
}

TEST(UiStateXml, DamagedArchivesAreRefusedAndLeaveTheStateAsItWas)
{
    UI_state busy;
    // The rows below need a filled state: a fresh one has no areas to take class ids and object
    // references from, and no -3 or 3+2 to replace.
    fillBusyState(busy);
    const std::string xml = writeUiStateXml(busy);
    struct Damage {
        const char* what;
        std::string bytes;
    };
    // In the pointer rows class 0 is the area and class 5 the text item. Exchanging them gives an
    // id that is known but does not fit the place, while 99 and -7 are no known class at all. The
    // references go wrong in the same two ways: _4 is an item where an area is needed, and _0 was
    // never read through a pointer, so it cannot be shared. The huge count has to be refused by
    // comparing it with the bytes that remain.
    const std::vector<Damage> damages = {
        {"empty", ""},
        {"garbage", "\x01\xff\x7fnot an archive at all\x00\x80"},
        {"a foreign XML document", "<?xml version=\"1.0\"?><score><part/></score>"},
        {"truncated in the header", xml.substr(0, 90)},
        {"truncated at a third", xml.substr(0, xml.size() / 3)},
        {"truncated inside the areas", xml.substr(0, xml.find("<m_input_areas") + 200)},
        {"truncated before the closing tag", xml.substr(0, xml.rfind("</boost_serialization>"))},
        {"wrong version of the state",
         replaced(xml, "<UI_state", "tracking_level=\"0\" version=\"0\"", "tracking_level=\"0\" version=\"1\"")},
        {"wrong version of an item class",
         replaced(xml, "<m_sel_areas", "version=\"0\" object_id=\"_", "version=\"3\" object_id=\"_")},
        {"a text item where an area must be",
         replaced(xml, "<m_sel_areas", "<px class_id_reference=\"0\"", "<px class_id_reference=\"5\"")},
        {"an area where an item must be",
         replaced(xml, "<m_sel_areas", "<px class_id_reference=\"5\"", "<px class_id_reference=\"0\"")},
        {"a class id beyond the classes seen",
         replaced(xml, "<m_sel_areas", "<px class_id_reference=\"0\"", "<px class_id_reference=\"99\"")},
        {"a negative class id",
         replaced(xml, "<m_sel_areas", "<px class_id_reference=\"0\"", "<px class_id_reference=\"-7\"")},
        {"a reference to the drag area, which no pointer read",
         replaced(xml, "<m_input_areas", "object_id_reference=\"_3\"", "object_id_reference=\"_0\"")},
        {"a reference to an item where an area must be",
         replaced(xml, "<m_input_areas", "object_id_reference=\"_3\"", "object_id_reference=\"_4\"")},
        {"text after a pointer's object, before its end tag", replaced(xml, "<m_sel_areas", "</px>", ")</px>")},
        {"a drag packet with a class", replaced(xml, "<m_drag_packet", "class_id=\"-1\"", "class_id=\"0\"")},
        {"a bool of 2", replaced(xml, "<m_kinder>", "<m_kinder>0<", "<m_kinder>2<")},
        {"a number that is not one", replaced(xml, "<m_keymod_count>", "-3<", "minus three<")},
        {"an element of another name",
         replaced(xml, "<m_caps_lock>0</m_caps_lock>", "m_caps_lock>0</m_caps_lock", "m_caps>0</m_caps")},
        {"a count beyond the bytes left", replaced(xml, "<m_entry_voices", "<count>2<", "<count>4000000000<")},
        {"a wide string that is not UTF-8", replaced(xml, "<m_meter_counts_str>", "3+2", "3\xff\xfe")},
    };
    for (const Damage& damage : damages) {
        // The marker from replaced() is no archive either and would be refused like any garbage.
        // Without this check a row whose text no longer matches would pass while testing nothing.
        ASSERT_EQ(damage.bytes.find("(mutation did not apply"), std::string::npos) << damage.what << damage.bytes;
        // Each damage gets a target of its own, so what one failed read might leave behind cannot
        // influence the next.
        UI_state target;
        // A value that differs from a fresh state, so that a reader which resets the target on
        // failure is caught as well as one that fills it halfway.
        target.entry().setTempoText(u"kept");
        const std::string before = writeUiStateXml(target);
        std::string error;
        EXPECT_FALSE(readInto(damage.bytes, target, error)) << damage.what;
        EXPECT_FALSE(error.empty()) << damage.what;
        // The comparison covers the whole written state. In the row cut off before the closing tag
        // the members themselves are complete and the fault lies behind them, so the reader may
        // hand over its result only once the archive has been read to its end.
        EXPECT_EQ(writeUiStateXml(target), before) << damage.what << ": the target changed";
    }
}

}  // namespace
