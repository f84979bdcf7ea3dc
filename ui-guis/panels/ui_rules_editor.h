#pragma once
// UI_rules_editor: the drawn panel that edits one playback rule set of a
// score document in a window of its own. Its controls hold the values while
// it is open; every change is written back at once, as rule-set text, into
// the set's "Rules" packet as one undo step, and the panel then asks its
// window for command 940. A rebuild reads the set back from the document.
// The rules store and the markup stay behind this header. Interface thread
// only, except the rule clipboard (any thread).

#include "text/ustring.h"
#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_interface.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Ply_rule_tree;
struct Ply_rule_item;
class Score_model;
class UI_preset_list;

// Commands of the editor's areas and gear entries.
inline constexpr std::int32_t kCommandRulesAddCondition = 929;
inline constexpr std::int32_t kCommandRulesRemoveCondition = 930;
inline constexpr std::int32_t kCommandRulesAddAction = 931;
inline constexpr std::int32_t kCommandRulesRemoveAction = 932;
inline constexpr std::int32_t kCommandRulesInsertRule = 933;
inline constexpr std::int32_t kCommandRulesDelete = 934;
inline constexpr std::int32_t kCommandRulesCut = 935;
inline constexpr std::int32_t kCommandRulesCopy = 936;
inline constexpr std::int32_t kCommandRulesInsertCopied = 937;
inline constexpr std::int32_t kCommandRulesMoveToTop = 938;
inline constexpr std::int32_t kCommandRulesMoveToBottom = 939;
// Posted after every save.
inline constexpr std::int32_t kCommandRulesEdited = 940;

class UI_rules_editor : public UI_interface {
public:
    // The editor's number of an action; the kind pulldowns carry it.
    enum class ActionKind : std::int32_t {
        none = 0,
        set_flag = 1,
        unset_flag = 2,
        set_technique = 3,
        unset_technique = 4,
        attack_envelope = 5,
        attack_duration = 6,
        attack_sample = 7,
        release_envelope = 8,
        release_duration = 9,
        release_sampleset = 10,
        release_sound = 11,
        variation = 12,
        duration_change = 13,
        volume_change = 14,
        dynamic_change = 15,
        fixed_end_gap = 16,
        relative_end_gap = 17,
        sample_start = 18,
        initial_delay = 19,
        fixed_pitch = 20,
        component_id = 21,
        component_stop = 22,
        trill = 23,
        transpose = 24,
        velocity_change = 25,
        channel_change = 26,
        note_order = 27,
        keyswitch = 28,
        controller = 29,
    };

    // Controls are owned by the row's layout; the lines point at them.
    struct ConditionLine {
        UI_control_pulldown* m_kind_pulldown = nullptr;
        UI_control_pulldown* m_value_pulldown = nullptr;
        UI_text_box* m_value_box = nullptr;
        UI_interface_area* m_remove_area = nullptr;
        // The condition code the line is set up for.
        std::int32_t m_code = 0;
        // A condition the menu does not offer ("inid"): shown, not editable,
        // written back with the value it was read with.
        bool m_read_only = false;
        std::uint32_t m_kept_value = 0;
        // Shown with its kind's prompt; a line the reader would refuse (an
        // empty flag name) is not written.
        bool isWritable() const;
    };

    struct ActionLine {
        UI_control_pulldown* m_kind_pulldown = nullptr;
        UI_text_box* m_box_a = nullptr;
        UI_text_box* m_box_b = nullptr;
        std::array<UI_control_pulldown*, 4> m_pulldowns{};
        UI_interface_area* m_label_a = nullptr;
        UI_interface_area* m_label_b = nullptr;
        UI_interface_area* m_remove_area = nullptr;
        ActionKind m_kind = ActionKind::none;
        // An action the menu does not offer (kinds 5 to 12, 18, 19, "hair"):
        // its record's code and numbers, written back as read.
        bool m_read_only = false;
        std::int32_t m_kept_code = 0;
        double m_kept_value1 = 0;
        double m_kept_value2 = 0;
        // The "max" of a loaded "duration-change", which no control shows.
        double m_duration_max = 0;
    };

    struct RuleRow {
        // Index of the rule in the shown set, and of the row's layout in m_panes.
        std::size_t m_rule_index = 0;
        std::size_t m_layout_index = 0;
        std::vector<ConditionLine> m_conditions;
        std::vector<ActionLine> m_actions;
        UI_interface_area* m_add_condition = nullptr;
        UI_interface_area* m_add_action = nullptr;
        UI_control_button* m_insert_button = nullptr;
        UI_text_box* m_remark_box = nullptr;
        UI_control_checkbox* m_enabled_box = nullptr;
        UI_control_pulldown* m_gear_pulldown = nullptr;
        // The rule the row was built from and its controls' state then: a
        // rebuild keeps the row while both still hold.
        std::shared_ptr<const Ply_rule_item> m_built_from;
        std::uint64_t m_built_state = 0;
    };

    UI_rules_editor();
    ~UI_rules_editor() override;

    // ---- loading and saving (ui_rules_editor.cpp)
    // Reads the set's "Rules" packet: its name and its text into the store.
    // Text the reader refuses leaves the panel read-only, with the reader's
    // message, and the packet as it was.
    void setRuleSet(std::uint32_t rulesId, Score_model* document);
    // Writes the panel into the set's packet as one undo step, then posts
    // 940; nothing without a document, a packet of the id, or read-only.
    void saveToDocument();
    // The presets whose user techniques the "User technique" list offers,
    // read again from the preset folders.
    void reloadPresets();

    // ---- writing (ui_rules_writer.cpp)
    void writeRuleSetXml(ustring& out) const;

    // ---- the panel
    ustring title() const override { return m_name; }
    bool isResizableX() const override { return false; }
    bool isResizableY() const override { return true; }
    float preferredWidth() const override { return 810; }
    float preferredHeight() const override { return 700; }
    float minHeight() const override { return 500; }
    float maxHeight() const override { return 100000; }
    // Lays out again only after a change of areas (requestLayout) or frame.
    void layout(Canvas_output* canvas) override;
    void requestLayout() override;
    void buildContents(const void* context, Canvas_output* canvas) override;
    void rebuild(const void* context, Canvas_output* canvas) override;
    // The gear commands, kind changes and the save (ui_rules_commands.cpp);
    // the host runs it after a menu choice or a confirmed text entry.
    void applyControlValues();
    void onPopupChoice() override { applyControlValues(); }
    void onPointerUp(float x, float y, float scale) override;
    // Rows in line with the store (ui_rules_rows.cpp); the host runs it
    // after requestAreaUpdate, the editor's model sync request.
    void syncWithModel(Canvas_output* canvas);
    void updateAreas(Canvas_output* canvas) override { syncWithModel(canvas); }

    // ---- list commands (ui_rules_commands.cpp)
    void insertNewRule(std::size_t index);
    void insertRuleCopy(std::size_t index);
    void deleteRule(std::size_t index);
    void copyRule(std::size_t index);
    void moveRuleToTop(std::size_t index);
    void moveRuleToBottom(std::size_t index);
    void addCondition(std::size_t index);
    void addAction(std::size_t index);
    void removeConditionLine(const UI_interface_area* area);
    void removeActionLine(const UI_interface_area* area);

    // ---- rows (ui_rules_rows.cpp)
    void setUpConditionLine(ConditionLine& line, std::int32_t code);
    void setupActionParameters(ActionLine& line);

    std::unique_ptr<Ply_rule_tree> m_rules_store;
    std::uint32_t m_rules_id = 0;
    std::uint32_t m_shown_set_id = 0;
    Score_model* m_document = nullptr;
    ustring m_name;
    bool m_force_rebuild = false;
    // The reader's message when the packet's text could not be read whole;
    // such a panel saves nothing.
    ustring m_read_error;
    bool m_read_only = false;
    // The text as loaded: what the editor cannot show is copied from it.
    ustring m_loaded_text;
    UI_text_box* m_name_box = nullptr;
    UI_control_button* m_close_button = nullptr;
    std::vector<RuleRow> m_rows;
    std::size_t m_first_rule_layout = 0;
    // The summed heights of the shown row layouts at the last layout.
    float m_content_height = 0;
    // The areas are placed for this frame and have not changed since.
    bool m_layout_current = false;
    UI_rect m_laid_out_frame;
    std::array<UI_control_pulldown*, 10> m_velocity_map_pulldowns{};
    std::array<UI_control_pulldown*, 10> m_hairpin_map_pulldowns{};
    UI_control_pulldown* m_hairpin_cc_pulldown = nullptr;
    UI_control_pulldown* m_hairpin_anchor_pulldown = nullptr;
    UI_control_pulldown* m_mixer_cc_pulldown = nullptr;
    UI_control_pulldown* m_keyswitch_pulldown = nullptr;
    std::unique_ptr<UI_preset_list> m_instrument_presets;

private:
    friend struct Rules_editor_build;
    void buildSettings(Canvas_output* canvas);
    void buildRows(Canvas_output* canvas);
    // The state of every control of the row's layout, as one number.
    std::uint64_t rowState(const RuleRow& row) const;
    // Rows and their layouts kept from before a rebuild, by rule index.
    std::vector<std::pair<RuleRow, UI_interface_layout>> m_kept_rows;
    void buildRow(Canvas_output* canvas, UI_interface_layout& layout, RuleRow& row);
    void buildConditionLine(Canvas_output* canvas, UI_interface_layout& layout, RuleRow& row, std::int32_t code,
                            std::uint32_t value);
    void buildActionLine(Canvas_output* canvas, UI_interface_layout& layout, RuleRow& row, std::int32_t code,
                         double value1, double value2);
    void fillTrillTimes(RuleRow& row, std::int32_t code, double value);
    Canvas_output* m_canvas = nullptr;
};
