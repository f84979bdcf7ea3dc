#pragma once
// The score window's menus: the menu bar as created, the enabled and
// checked states it keeps per command and applies to a menu as it opens,
// the builders that complete the menu bar (debug menu, video lessons, score,
// template and demo lists, separators, Dynamic Parts), and the pop-up menus
// whose choices come back by position (outputs, go to, metronome, presets,
// pull-downs, insert effects, track outputs). Interface thread of the window.

#include "text/ustring.h"
#include "ui-win32/application/qel_recent_documents.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

class Flat_menu;
class QelScoreWindow;

// The window's update-UI table: per command an enabled and a checked state.
class Command_states {
public:
    Command_states();
    bool keeps(std::int32_t id) const { return m_states.count(id) != 0; }
    void setEnabled(std::int32_t id, bool enabled);
    // forced: marks the menus to refresh even when the state did not change.
    void setChecked(std::int32_t id, bool checked, bool forced = false);
    bool dirty() const { return m_dirty; }
    // The items of one menu level: a kept command shows its states; any
    // command the window cannot run yet is greyed.
    void applyTo(Flat_menu& menu) const;
    // Every level of the bar; clears the dirty mark.
    void applyToAll(Flat_menu& bar);

private:
    friend struct Command_states_test_access;
    struct State {
        bool enabled = true;
        bool checked = false;
    };
    std::map<std::int32_t, State> m_states;
    bool m_dirty = true;
};

// The menu bar the window is created with (qelscorewindow_menu_table.cpp).
std::shared_ptr<Flat_menu> loadMainMenu();

// The titles the menu builders look for (before translation).
inline constexpr char16_t kMenuFileTitle[] = u"&File";
inline constexpr char16_t kMenuOpenRecentTitle[] = u"Open &Recent";

// Id to file for the run-time lists.
using Menu_path_map = std::map<std::int32_t, ustring>;
struct Menu_list_entry {
    ustring title;
    ustring path;
};

// Run-time ranges.
inline constexpr std::int32_t kScoresMenuFirst = 32600;
inline constexpr std::int32_t kScoresMenuLast = 32650;
inline constexpr std::int32_t kTemplateMenuFirst = 32700;
inline constexpr std::int32_t kTemplateMenuLast = 32749;
inline constexpr std::int32_t kDemoMenuFirst = 33280;
inline constexpr std::int32_t kDemoMenuLast = 33289;
inline constexpr std::int32_t kDynamicPartsFirst = 33001;
inline constexpr std::int32_t kDynamicPartsCount = 200;

// Position of the item whose text equals text ("&" included), else -1.
int findMenuItemByText(const Flat_menu* menu, ustring_view text);
void appendDebugMenu(Flat_menu& bar);
void insertVideoLessonsItem(Flat_menu& bar);
// At most the ids kScoresMenuFirst to kScoresMenuLast the command map serves.
void insertScoresMenu(Flat_menu& bar, std::span<const Menu_list_entry> entries, const ustring& title,
                      Menu_path_map& map);
// Refills the second-level submenu whose first item lies in [rangeFirst,
// rangeFirst + span]: ids from rangeFirst up to last.
bool fillListMenu(Flat_menu& bar, std::int32_t rangeFirst, std::int32_t span, std::int32_t last,
                  std::span<const Menu_list_entry> entries, Menu_path_map& map);
std::size_t tidySeparators(Flat_menu& menu);
void tidyMenuSeparators(Flat_menu& menu);

// A drawn menu as the recent list edits it; its submenus get editors of
// their own, which live as long as this one.
class Flat_menu_editor final : public QelMenu {
public:
    explicit Flat_menu_editor(Flat_menu& menu) : m_menu(menu) {}
    std::size_t itemCount() const override;
    std::int32_t commandId(std::size_t position) const override;
    QelMenu* subMenu(std::size_t position) override;
    bool commandText(std::int32_t id, ustring& text) const override;
    void removeItem(std::size_t position) override;
    void insertItem(std::size_t position, std::int32_t id, const ustring& text, bool greyed) override;
    void replaceItem(std::size_t position, std::int32_t id, const ustring& text, bool greyed) override;

private:
    Flat_menu& m_menu;
    std::map<const Flat_menu*, std::unique_ptr<Flat_menu_editor>> m_submenus;
};
// The bar's File menu (its first drop-down), null when there is none.
Flat_menu* fileMenuOf(Flat_menu& bar);

// One layout as the Dynamic Parts submenu lists it.
struct Dynamic_part_layout {
    ustring name;
    std::int32_t part_id = 0;
    std::int32_t group = 0;
    bool for_device = false;
};
Flat_menu* findDynamicPartsMenu(Flat_menu& bar);
// layouts[0] is the full score; shownParts the metapart's parts in order.
void buildDynamicPartsMenu(Flat_menu& bar, std::span<const Dynamic_part_layout> layouts,
                           std::span<const std::int32_t> shownParts, const ustring& fullScoreText);
// current < 0: no item checked.
void checkDynamicPartsMenu(Flat_menu& bar, std::size_t layoutCount, std::int64_t current);
void resetDynamicPartsMenu(Flat_menu& bar);

// ---- pop-up menus: the kind in the menu's data word
inline constexpr std::uint32_t kPopupInsertEffect = 100;
inline constexpr std::uint32_t kPopupTrackOutputs = 101;
inline constexpr std::uint32_t kPopupGoTo = 102;
inline constexpr std::uint32_t kPopupOutputs = 103;
inline constexpr std::uint32_t kPopupPulldown = 104;
inline constexpr std::uint32_t kPopupMetronome = 105;
inline constexpr std::uint32_t kPopupPresets = 106;

// The window's one pop-up: building another destroys it and its submenus.
struct Popup_slot {
    std::shared_ptr<Flat_menu> menu;
    std::vector<std::shared_ptr<Flat_menu>> submenus;
    // Drops the old menu; a new one of that kind.
    Flat_menu& start(std::uint32_t kind);
    // A submenu of the same kind, kept in submenus.
    std::shared_ptr<Flat_menu> newSubmenu();
};

// An output of the dispatcher's list: source kind 3 a VST instrument's, 4
// a ReWire device's; one or two channels, 0-based.
struct Output_channel_entry {
    std::int32_t source_kind = 0;
    std::uint32_t track_ref = 0;
    ustring device;
    ustring name;
    std::vector<std::int32_t> channels;
};
inline constexpr std::int32_t kOutputNone = -100;
inline constexpr std::int32_t kOutputDeleteChannel = -1;
void buildOutputsMenu(Popup_slot& slot, std::int32_t kind, std::span<const Output_channel_entry> outputs,
                      bool forChannel);

struct Rehearsal_entry {
    std::uint32_t marker = 0;
    ustring text;
};
void buildGoToMenu(Popup_slot& slot, std::span<const Rehearsal_entry> marks);
void buildMetronomeMenu(Popup_slot& slot, bool duringPlayback, bool duringRecord);
struct Preset_entry {
    std::int32_t id = 0;
    ustring name;
};
void buildPresetMenu(Popup_slot& slot, std::span<const Preset_entry> presets);
struct Pulldown_entry {
    ustring text;
    std::int32_t value = 0;
};
void buildPulldownMenu(Popup_slot& slot, std::span<const Pulldown_entry> entries, std::size_t current);

// What a slot holds for the insert-effect menu.
inline constexpr std::int32_t kBuiltinPluginId = 0x6E383069;
inline constexpr std::int32_t kEffectPluginManager = -1;
struct Available_plugin {
    std::int32_t id = 0;
    ustring name;
    ustring subfolder;
    bool is_effect = true;
    bool disabled = false;
    bool file_exists = true;
};
struct Insert_slot_contents {
    std::int32_t builtin_kind = 0;  // 0: no built-in effect
    std::int32_t plugin_id = 0;
};
// Track references as the score's channels number them: instrument tracks
// lie above the source channels.
void buildInsertEffectMenu(Popup_slot& slot, std::uint32_t trackRef, const Insert_slot_contents& contents,
                           std::span<const Available_plugin> plugins);

// A track's routing as the outputs menu shows and changes it.
struct Track_routing {
    bool master_mute = false;
    std::vector<std::int32_t> outputs;
    bool operator==(const Track_routing&) const = default;
};
inline constexpr std::int32_t kOutputDefault = -2;
inline constexpr std::int32_t kOutputSendsOnly = -1;
void buildTrackOutputsMenu(Popup_slot& slot, std::uint32_t trackRef, bool instrumentTrack, const Track_routing& routing,
                           std::int32_t outputChannels, bool rewirePairs);
// The routing after choosing data in the outputs menu.
Track_routing chooseTrackOutput(const Track_routing& routing, std::int32_t data);

// The window's menu fields: its bar, the update-UI table, the lists' files
// and the pop-up slot.
struct QelWindowMenus {
    std::shared_ptr<Flat_menu> bar;
    Command_states states;
    Menu_path_map m_score_menu_map;
    Menu_path_map m_template_menu_map;
    Menu_path_map m_demo_menu_map;
    Popup_slot popup;
    // Over the bar's File menu, made again at each request (the bar may
    // have been replaced since).
    std::unique_ptr<Flat_menu_editor> file_editor;
};

// What the pop-up menus list and what their choices change: the
// dispatcher's outputs, the plug-in host, the document's channels, tracks
// and rehearsal marks. The console issues install the engine's; without one
// the menus show nothing.
class QelPopupSources {
public:
    virtual ~QelPopupSources() = default;
    // ---- the VSTi and ReWire outputs menu
    virtual std::vector<Output_channel_entry> outputChannels(std::int32_t documentId) = 0;
    // Entry index of the list, onto the channel (0: a new channel).
    virtual void chooseOutput(std::int32_t documentId, std::uint32_t channel, std::size_t index) = 0;
    virtual void deleteChannel(std::int32_t documentId, std::uint32_t channel) = 0;
    // ---- go to, presets
    virtual std::vector<Rehearsal_entry> rehearsalMarks(std::int32_t documentId) = 0;
    virtual void goToMarker(std::uint32_t marker) = 0;
    // False when the instrument at the pointer is no preset instrument.
    virtual bool presetsAtPointer(std::vector<Preset_entry>& presets) = 0;
    // ---- insert effects; false without the plug-in host
    virtual bool availablePlugins(std::vector<Available_plugin>& plugins) = 0;
    virtual Insert_slot_contents slotContents(std::int32_t documentId, std::uint32_t track, std::int32_t slot) = 0;
    virtual void storeInsertEffect(std::int32_t documentId, std::uint32_t track, std::int32_t slot, bool builtin,
                                   std::int32_t value) = 0;
    // True when an editor window was shown.
    virtual bool showEffectEditor(std::int32_t documentId, std::uint32_t track, std::int32_t slot) = 0;
    virtual void runPluginManager() = 0;
    // ---- track outputs; false when the document has no such track
    virtual bool trackRouting(std::int32_t documentId, std::uint32_t track, Track_routing& routing,
                              bool& instrumentTrack) = 0;
    // Tells the engine and writes the track back, settings marked changed.
    virtual void storeTrackRouting(std::int32_t documentId, std::uint32_t track, const Track_routing& routing) = 0;
    virtual std::int32_t outputChannelCount() = 0;
    virtual bool outputsAreReWirePairs() = 0;
    virtual void refreshMixerConsole() = 0;
    // The instrument's track at the cursor of the selected part; false
    // when there is none.
    virtual bool instrumentTrackAtCursor(std::uint32_t& track) = 0;
};

// The pop-up menus' lists for a window: its marks, presets and tracks.
std::unique_ptr<QelPopupSources> makeWindowPopupSources(QelScoreWindow& window);
