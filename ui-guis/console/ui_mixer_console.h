#pragma once
// The mixer console: a column of group, bus, master and insert-page buttons,
// then one strip per instrument, plug-in channel and ReWire channel, the
// buses and the master, each strip a pane of fixed width. The console picks
// the visible strips and insert page, hands pointer input to its strip list
// and posts the window's commands. Interface thread only (the score
// window's thread).

#include "playback/plugs/ply_vst_plugin_list.h"
#include "score_tools/score_channel.h"
#include "text/ustring.h"
#include "ui-guis/console/ui_mixer_strips.h"
#include "ui-interface/ui_interface.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class Score_model;

// Commands the console and its strips post.
inline constexpr std::int32_t kMixerOpenInstrumentEditor = 268;
inline constexpr std::int32_t kMixerShowErrors = 269;
inline constexpr std::int32_t kMixerPluginOutputsMenu = 849;
inline constexpr std::int32_t kMixerReWireOutputsMenu = 850;
inline constexpr std::int32_t kMixerFader = 852;
inline constexpr std::int32_t kMixerMeter = 853;
inline constexpr std::int32_t kMixerSolo = 856;
inline constexpr std::int32_t kMixerMute = 857;
inline constexpr std::int32_t kMixerKnob = 858;
inline constexpr std::int32_t kMixerInsertSticky = 860;

// The fixed group names.
inline constexpr char16_t kGroupAll[] = u"All";
inline constexpr char16_t kGroupBus[] = u"Bus";
inline constexpr char16_t kGroupVsti[] = u"VSTi";
inline constexpr char16_t kGroupReWire[] = u"ReWire";
inline constexpr char16_t kGroupMaster[] = u"Master";

// The available plug-ins (the plug-in host's list); false without a host.
using UI_plugin_lister = bool (*)(std::vector<Ply_plugin_info>& plugins);

class UI_mixer_console : public UI_interface {
public:
    UI_mixer_console();
    ~UI_mixer_console() override;

    void layout(Canvas_output* canvas) override;
    ustring title() const override;
    bool isResizableX() const override { return true; }
    bool isResizableY() const override { return false; }
    float preferredWidth() const override { return 800; }
    float minWidth() const override { return 300; }
    float maxWidth() const override { return 100000; }
    float preferredHeight() const override { return 750; }
    float minHeight() const override { return preferredHeight(); }
    float maxHeight() const override { return preferredHeight(); }
    // Meters from the dispatcher, then the changed areas to the host.
    void refresh() override;
    // The meters' indexed colours.
    void prepareCanvas(Canvas_output* canvas) override;
    // The meters' colours onto the canvas it draws on, then the panel.
    void draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass) override;
    void buildContents(const void* context, Canvas_output* canvas) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    void onPointerMove(float x, float y, float scale) override;
    void onPopupChoice() override { applyControlValues(); }
    void updateAreas(Canvas_output*) override {}

    // The strip controls' values into the tracks, the dispatcher and the document.
    void applyControlValues();
    void setDocument(Score_model* document) { m_document = document; }
    Score_model* document() const { return m_document; }
    void setErrorTracks(const std::set<std::uint32_t>& tracks) { m_error_tracks = tracks; }
    // A known group, else "All"; then visibility, model sync and layout.
    void selectGroup(const ustring& name);
    void applyVisibility();
    // The two switches the window stores when the console closes.
    bool showBuses() const { return m_show_buses; }
    bool showMaster() const { return m_show_master; }
    void setShowBuses(bool show) { m_show_buses = show; }
    void setShowMaster(bool show) { m_show_master = show; }
    // The summed width of the visible panes, as of the last layout.
    float desiredWidth() const { return m_desired_width; }

    // ---- the strip builder (ui_mixer_console_strip.cpp)
    // One strip section for the track; nothing without canvas or document.
    void buildStrip(Canvas_output* canvas, const Score_track& track, std::int32_t kind);
    void addInsertSlots(Canvas_output* canvas, UI_mixer_strip& strip, UI_interface_layout& section);
    void addMuteSoloButtons(Canvas_output* canvas, UI_mixer_strip& strip, UI_interface_layout& section);
    // The name of the available plug-in a slot's "Plugin ID" names; empty
    // when the packet or the plug-in is missing.
    static ustring insertPluginName(Score_model& document, std::uint32_t track, std::int32_t slot);
    // The shown name of a strip's track (before it is cut to fit).
    static ustring stripName(const Score_track& track, std::int32_t kind);
    // The output label's text.
    static ustring outputLabel(const Score_track& track, bool through_plugin_channel);
    // Whether an instrument strip sounds through one of the channels' plug-in sources.
    static bool soundsThroughPluginChannel(const std::vector<Score_channel>& channels, const Score_track& track,
                                           std::int32_t kind);

    // Null: the plug-in host's list.
    static UI_plugin_lister s_plugin_lister;

    Score_model* m_document = nullptr;
    UI_mixer_strips m_strips;
    std::vector<std::uint32_t> m_strip_sections;
    std::set<std::uint32_t> m_error_tracks;
    std::set<ustring> m_groups;
    std::map<ustring, std::vector<std::uint32_t>> m_group_members;
    std::map<ustring, std::shared_ptr<UI_interface_area>> m_group_buttons;
    std::shared_ptr<UI_interface_area> m_vsti_button, m_rewire_button;
    std::shared_ptr<UI_interface_area> m_bus_toggle, m_master_toggle;
    std::array<std::shared_ptr<UI_interface_area>, 2> m_page_buttons;
    ustring m_selected_group = kGroupAll;
    bool m_show_buses = true;
    bool m_show_master = true;
    std::int32_t m_insert_page = 0;
    std::int32_t m_bus_separator = -1;
    std::int32_t m_master_separator = -1;
    std::uint32_t m_group_rows = 14;
    float m_strip_width = 85;
    float m_desired_width = 0;
    // The document's channels, read once per build.
    std::vector<Score_channel> m_build_channels;
    // The images asked for during a build, by name.
    std::map<ustring, const Canvas_image_record*> m_build_images;
    const Canvas_image_record* buildImage(Canvas_output* canvas, const ustring& name);

private:
    std::shared_ptr<UI_interface_area> makeGroupButton(Canvas_output* canvas, const ustring& label,
                                                       const ustring& offImage, const ustring& onImage,
                                                       UI_interface_layout& column);
    void buildGroupColumn(Canvas_output* canvas, UI_interface_layout& column);
    void addSpacerSection(float width, float weight);
    void addGroupMember(const ustring& group, std::uint32_t track);
    void changed();
};

// A translated text of the console.
ustring mixerText(ustring_view text);
