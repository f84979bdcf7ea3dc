// The mixer console over generated documents: its groups, toggles, pages and
// desired width, and the strips it builds.
#include "ui-guis/console/ui_mixer_console.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "score/tracks/score_plugins.h"
#include "score_tools/score_text_helpers.h"
#include "tests/playback/quiet_control.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Filled by position in the order name, group, hidden, abbreviation; what is left out keeps its
// default. {u"Flute"} is thus a visible instrument without a group or an abbreviation.
struct Instrument_setup {
    const char16_t* name = u"";
    const char16_t* group = u"";
    bool hidden = false;
    const char16_t* abbr = u"";
};

// Tests change the document first, then call build() and look at the console's own fields. A
// document change made after build() needs another build() before the strips are compared.
class MixerConsole : public ::testing::Test {
protected:
    // A new document with the master and eight buses, and a new console.
    void reset(std::size_t buses = 8)
    {
        // The old console goes first because it holds a plain pointer to the old document, which
        // the next line destroys.
        m_console = std::make_unique<UI_mixer_console>();
        m_document = std::make_unique<Score_model>();
        m_document->headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
        ensureDefaultChannels(*m_document, Core_packet_list());
        // The defaults always include eight buses, so the surplus is taken from the end: reset(4)
        // removes kFirstBusRef + 4 to + 7, and reset(8) removes none.
        for (std::uint32_t ref = kFirstBusRef + std::uint32_t(buses); ref < kFirstBusRef + 8; ++ref)
            removeChannelPackets(*m_document, ref);
        // Comes after the removals, so that the channel table matches the packets that are left.
        rebuildChannelTable(*m_document);
    }
    void SetUp() override
    {
        reset();
        for (const char16_t* name :
             {u"Mixer/inst_group_off.png", u"Mixer/inst_group_on.png", u"Mixer/allinst_group_off.png",
              u"Mixer/allinst_group_on.png", u"Mixer/VstiReWireCategoryOff.png", u"Mixer/VstiReWireCategoryOn.png"})
            m_canvas.addImage(name, 90, 20);
        for (const char16_t* name : {u"Mixer/Inserts1_4Off.png", u"Mixer/Inserts1_4On.png", u"Mixer/Inserts5_8Off.png",
                                     u"Mixer/Inserts5_8On.png"})
            m_canvas.addImage(name, 40, 20);
        for (const char16_t* name :
             {u"Mixer/InsertBtnOff.png", u"Mixer/InsertBtnInstOff.png", u"Mixer/InsertBtnOn.png",
              u"Mixer/BusInsertBtnOff.png", u"Mixer/InsertBtnBusOff.png", u"Mixer/mixer_mutesolo_inst_button_off.png",
              u"Mixer/mixer_mutesolo_bus_button_off.png", u"Mixer/mixer_mute_button_on.png",
              u"Mixer/mixer_solo_button_on.png"})
            m_canvas.addImage(name, 70, 12);
        registerDispatcher(&m_control);
    }
    void TearDown() override
    {
        // The registration holds the address of m_control, which dies with the fixture, so it must
        // not outlast the test.
        registerDispatcher(nullptr);
        // The lister is static and would otherwise carry over into the next test.
        UI_mixer_console::s_plugin_lister = nullptr;
    }

    // Adds the instrument and also a part whose instrument map refers to it from the first bar, so
    // that the document really uses it. Each call adds another part, and m_horn_part ends up at
    // the latest one.
    std::uint32_t addUsedInstrument(const Instrument_setup& setup)
    {
        Score_instrument instrument;
        instrument.m_track_name = wideToUnits(setup.name);
        instrument.m_track_abbr = wideToUnits(setup.abbr);
        instrument.m_mixer_group = wideToUnits(setup.group);
        instrument.m_hide_in_mixer = setup.hidden;
        instrument.m_base_id = instrument.m_instrument_id = 2000;
        const std::uint32_t ref = addInstrument(*m_document, instrument, 0);
        // The reference is known only once the document has stored the instrument, yet the copy
        // put into the map below must carry it.
        instrument.m_track_ref = ref;
        Score_part& part = *m_document->addPart(0);
        m_horn_part = &part;
        part.maps().instrumentMap(1).setValue(Score_pos(1, 0, 1), instrument);
        return ref;
    }
    // Makes an auxiliary channel fed by a plugin or by ReWire and returns its track reference. Any
    // source other than kChannelSourcePlugin gets the rack name.
    std::uint32_t addSourceChannel(std::int32_t source, std::uint32_t source_ref)
    {
        Score_channel channel;
        channel.m_channel_source = source;
        channel.m_source_ref = source_ref;
        channel.m_track_name = wideToUnits(source == kChannelSourcePlugin ? u"Synth 1-2" : u"Rack 1-2");
        return addAuxChannel(*m_document, channel);
    }
    // The order matters: contents are built from the document, and layout() then places them,
    // which press() and centreOf() depend on. It may be called again on the same console, which
    // keeps state such as the selected group.
    void build()
    {
        m_console->setDocument(m_document.get());
        m_console->setFrame(0, 0, 3000, m_console->preferredHeight());
        m_console->buildContents(nullptr, &m_canvas);
        m_console->layout(&m_canvas);
    }
    // The slot's "Plugin setting" (every track starts with empty ones).
    Core_packet& slotPacket(std::uint32_t ref, std::uint32_t slot)
    {
        if (Core_packet* found = findPluginSlot(*m_document, ref, slot))
            return *found;
        // The new packet is looked up again after it is added, so that the caller gets the one
        // stored in the document and can write to it.
        m_document->headerPackets().pushBack(makePluginSetting(ref, slot));
        return *findPluginSlot(*m_document, ref, slot);
    }
    static UI_point centreOf(const UI_interface_area& area)
    {
        return {area.m_internal_loc.x + area.m_width / 2, area.m_internal_loc.y + area.m_height / 2};
    }
    // A full click at one spot, dx points right of the area's centre. The layout afterwards brings
    // hidden flags and positions up to date before the test reads them.
    void press(const UI_interface_area& area, float dx = 0)
    {
        const UI_point at = centreOf(area);
        m_console->onPointerDown(at.x + dx, at.y, 1, 0);
        m_console->onPointerUp(at.x + dx, at.y, 1);
        m_console->layout(&m_canvas);
    }
    // Lists hidden strips too, unlike shown(), so it tells what was built and not what is visible.
    std::vector<std::int32_t> kinds() const
    {
        std::vector<std::int32_t> out;
        for (const UI_mixer_strip& strip : m_console->m_strips.m_strips)
            out.push_back(strip.m_kind);
        return out;
    }
    // The track references of the strips now shown.
    std::vector<std::uint32_t> shown() const
    {
        std::vector<std::uint32_t> out;
        for (const UI_mixer_strip& strip : m_console->m_strips.m_strips)
            if (!strip.m_hidden)
                out.push_back(strip.trackRef());
        return out;
    }
    // Returns null when no strip has the reference, which one test checks for on purpose. The
    // pointer leads into the console's own list, so fetch it again after a build() or reset().
    const UI_mixer_strip* strip(std::uint32_t ref) const
    {
        for (const UI_mixer_strip& s : m_console->m_strips.m_strips)
            if (s.trackRef() == ref)
                return &s;
        return nullptr;
    }
    // m_strip_sections runs parallel to the strips: entry i is the index of the pane that holds
    // strip i. An unknown reference is recorded as a failure, and the first pane is returned so
    // the test can carry on.
    const UI_interface_layout& section(std::uint32_t ref) const
    {
        const auto& strips = m_console->m_strips.m_strips;
        for (std::size_t i = 0; i < strips.size(); ++i)
            if (strips[i].trackRef() == ref)
                return m_console->m_panes[m_console->m_strip_sections[i]];
        ADD_FAILURE() << "no strip " << ref;
        return m_console->m_panes.front();
    }
    static ustring textOf(const UI_interface_area& area)
    {
        // The marker for an area with no text item differs from an empty text, so a test can tell
        // an empty label from a missing one.
        const UI_item_text* text = area.firstTextItem();
        return text ? text->m_text : u"<none>";
    }
    // The texts of the section's areas, top first, empty ones left out.
    static std::vector<ustring> texts(const UI_interface_layout& section)
    {
        std::vector<ustring> out;
        for (const auto& area : section.m_areas)
            if (const UI_item_text* text = area->firstTextItem(); text && !text->m_text.empty())
                out.push_back(text->m_text);
        return out;
    }

    Ui_test_canvas m_canvas;
    std::unique_ptr<Score_model> m_document;
    Score_part* m_horn_part = nullptr;  // the last part added
    Quiet_control m_control;
    // Declared last and so destroyed first, while the document and the dispatcher are still there.
    std::unique_ptr<UI_mixer_console> m_console;
};

// Short forms of the strip kinds, so that an expected row of strips fits on one line in its built
// order.
constexpr std::int32_t I = kStripInstrument, B = kStripBus, V = kStripPluginChannel, R = kStripReWireChannel,
                       M = kStripMaster;

TEST_F(MixerConsole, InstrumentsHiddenInTheMixerLeaveTheChannelsBusesAndMaster)
{
    // The only instrument is hidden, so it gives no strip, and with it go the group buttons and
    // the bus toggle.
    addUsedInstrument({u"Flute", u"", true});
    const std::uint32_t synth = addSourceChannel(kChannelSourcePlugin, 0);
    const std::uint32_t rack = addSourceChannel(kChannelSourceRewire, 0);
    build();
    EXPECT_TRUE(m_console->m_group_buttons.empty());
    EXPECT_FALSE(m_console->m_bus_toggle);
    EXPECT_EQ(m_console->m_selected_group, u"All");
    EXPECT_EQ(kinds(), (std::vector<std::int32_t>{V, R, B, B, B, B, B, B, B, B, M}));
    const std::vector<std::uint32_t> visible = shown();
    // One plugin channel, one ReWire channel, eight buses and the master: 1 + 1 + 8 + 1.
    EXPECT_EQ(visible.size(), 11u);
    EXPECT_NE(std::find(visible.begin(), visible.end(), synth), visible.end());
    EXPECT_NE(std::find(visible.begin(), visible.end(), rack), visible.end());
    // The group column is there, empty, beside the spacer.
    EXPECT_EQ(m_console->m_panes[0].m_min_width, 106);
    EXPECT_TRUE(m_console->m_panes[0].m_areas.empty());
}

TEST_F(MixerConsole, GroupsComeFromTheInstrumentsAndSelectTheirStrips)
{
    const std::uint32_t flute = addUsedInstrument({u"Flute", u"Winds"});
    const std::uint32_t oboe = addUsedInstrument({u"Oboe", u"Winds"});
    // An instrument with an empty group is listed under "Other".
    const std::uint32_t horn = addUsedInstrument({u"Horn", u""});
    build();
    EXPECT_EQ(kinds(), (std::vector<std::int32_t>{I, I, I, B, B, B, B, B, B, B, B, M}));
    ASSERT_EQ(m_console->m_group_members.count(u"Other"), 1u);
    EXPECT_EQ(m_console->m_group_members[u"Other"], std::vector<std::uint32_t>{horn});
    EXPECT_EQ(m_console->m_group_members[u"Winds"], (std::vector<std::uint32_t>{flute, oboe}));

    press(*m_console->m_group_buttons.at(u"Other"));
    EXPECT_EQ(m_console->m_selected_group, u"Other");
    std::vector<std::uint32_t> visible = shown();
    EXPECT_EQ(std::count(visible.begin(), visible.end(), horn), 1);
    EXPECT_EQ(std::count(visible.begin(), visible.end(), flute), 0);
    EXPECT_EQ(visible.size(), 1u + 8u + 1u) << "buses and master keep their own toggles";
    EXPECT_TRUE(m_console->m_group_buttons.at(u"Other")->isSelected());
    EXPECT_FALSE(m_console->m_group_buttons.at(u"All")->isSelected());

    // The last "Other" instrument goes: a rebuild falls back to "All".
    removeInstrumentPackets(*m_document, horn);
    // The part's map must be emptied along with the packets, or the part would still refer to the
    // horn. The horn was added last, so m_horn_part is its part.
    m_horn_part->maps().instrumentMap(1) = {};
    // The same console is built again with "Other" still selected, which is what makes the
    // fallback visible.
    build();
    EXPECT_EQ(m_console->m_selected_group, u"All");
    EXPECT_EQ(m_console->m_group_buttons.count(u"Other"), 0u);
}

TEST_F(MixerConsole, GroupRowsFillToFourteenAndRaiseFromTheFifteenth)
{
    struct Case {
        std::size_t groups;  // instrument groups besides VSTi and ReWire
        std::size_t buttons;  // areas of the column with an image
    };
    // master, bus, two pages, "All", then 14 rows or more.
    for (const Case c : {Case{3, 5 + 14}, Case{13, 5 + 15}, Case{14, 5 + 16}}) {
        SCOPED_TRACE(c.groups);
        reset();
        for (std::size_t g = 0; g < c.groups; ++g) {
            // Names run "Ga", "Gb" and so on, so "Ga" exists in each case and stands for the rows
            // before the fifteenth.
            const std::u16string group = u"G" + std::u16string(1, char16_t(u'a' + g));
            addUsedInstrument({u"Part", group.c_str()});
        }
        build();
        const UI_interface_layout& column = m_console->m_panes[0];
        std::size_t buttons = 0;
        for (const auto& area : column.m_areas)
            if (!area->m_ui_items.empty())
                ++buttons;
        EXPECT_EQ(buttons, c.buttons);
        // Row positions from 1: the groups, then VSTi and ReWire.
        const std::size_t vsti_row = c.groups + 1, rewire_row = c.groups + 2;
        EXPECT_EQ(m_console->m_vsti_button->m_shift_y, vsti_row >= 15 ? 3 : 0);
        EXPECT_EQ(m_console->m_rewire_button->m_shift_y, rewire_row >= 15 ? 3 : 0);
        EXPECT_EQ(m_console->m_group_buttons.at(u"Ga")->m_shift_y, 0);
    }
}

TEST_F(MixerConsole, InsertPagesShowFourSlotsAndASecondClickChangesNothing)
{
    const std::uint32_t flute = addUsedInstrument({u"Flute"});
    build();
    // Looks the strip up on each call, so it reports the state after the latest click.
    const auto slotsShown = [&] {
        std::vector<std::int32_t> out;
        for (const auto& [slot, area] : strip(flute)->m_insert_areas)
            if (!area->m_hidden)
                out.push_back(slot);
        return out;
    };
    EXPECT_EQ(slotsShown(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(m_console->m_page_buttons[0]->isSelected());
    // The second pass presses the button of the page already on display; if it acted as a toggle,
    // slots 1 to 4 would come back.
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        press(*m_console->m_page_buttons[1]);
        EXPECT_EQ(m_console->m_insert_page, 1);
        EXPECT_EQ(slotsShown(), (std::vector<std::int32_t>{5, 6, 7, 8}));
        EXPECT_TRUE(m_console->m_page_buttons[1]->isSelected());
        EXPECT_FALSE(m_console->m_page_buttons[0]->isSelected());
        // Slot 2 belongs to the first page, so it must be hidden on every strip, buses and master
        // included.
        for (const UI_mixer_strip& s : m_console->m_strips.m_strips)
            EXPECT_TRUE(s.m_insert_areas.at(2)->m_hidden);
    }
}

TEST_F(MixerConsole, BusAndMasterTogglesChangeTheDesiredWidth)
{
    addUsedInstrument({u"Flute"});
    build();
    const float strip = m_console->m_strip_width;
    const float all = m_console->desiredWidth();
    // The group column of 106, four gaps of 10 and ten strips: one instrument, eight buses and the
    // master. That is 146 plus ten strip widths.
    EXPECT_EQ(all, 106 + 10 + strip + 10 + 8 * strip + 10 + strip + 10);
    // Drops requests left by the build, so that the resize wanted below comes from the toggle.
    m_console->clearRequests();
    press(*m_console->m_bus_toggle);
    EXPECT_FALSE(m_console->showBuses());
    EXPECT_FALSE(m_console->m_bus_toggle->isSelected());
    // Hiding the buses saves their eight strips and also the separator of 10 beside them.
    EXPECT_EQ(m_console->desiredWidth(), all - 8 * strip - 10);
    EXPECT_TRUE(m_console->m_want_resize);
    EXPECT_TRUE(m_console->m_panes[std::size_t(m_console->m_bus_separator)].m_hidden);
    press(*m_console->m_master_toggle);
    // With the master hidden too, nine strips and two gaps of 10 are gone, and only the flute
    // remains.
    EXPECT_EQ(m_console->desiredWidth(), all - 9 * strip - 20);
    EXPECT_EQ(shown().size(), 1u);
    press(*m_console->m_bus_toggle);
    press(*m_console->m_master_toggle);
    EXPECT_EQ(m_console->desiredWidth(), all);
}

TEST_F(MixerConsole, TheRightOfTheVstiButtonAlsoAsksForItsMenu)
{
    addUsedInstrument({u"Flute"});
    build();
    const UI_interface_area& vsti = *m_console->m_vsti_button;
    // Half the width is the distance from the centre to the right edge, so the two cases press 10
    // and 30 points inside that edge, on either side of where the menu part begins.
    const float right = vsti.m_width / 2;
    struct Case {
        float dx;
        std::int32_t command;
    };
    for (const Case c : {Case{right - 10, kMixerPluginOutputsMenu}, Case{right - 30, kCommandNone}}) {
        SCOPED_TRACE(c.dx);
        // Each case starts from "All"; otherwise the second would find VSTi already selected and
        // prove nothing.
        m_console->selectGroup(u"All");
        m_console->clearRequests();
        m_console->m_requested_command = kCommandNone;
        const UI_point at = centreOf(vsti);
        m_console->onPointerDown(at.x + c.dx, at.y, 1, 0);
        // Checked before the release, because the menu is asked for on the press. The release then
        // selects the group in both cases.
        EXPECT_EQ(m_console->m_requested_command, c.command);
        if (c.command != kCommandNone) {
            EXPECT_TRUE(m_console->m_command_has_value);
            EXPECT_EQ(m_console->m_command_value, 0);
        }
        m_console->onPointerUp(at.x + c.dx, at.y, 1);
        EXPECT_EQ(m_console->m_selected_group, u"VSTi");
    }
}

TEST_F(MixerConsole, TwoBusesOfOneNameGiveOneStrip)
{
    Score_channel bus;
    // Fetching the channel first keeps its reference and other settings, so the update renames the
    // second bus in place. It then shares the first bus's default name.
    getChannel(*m_document, kFirstBusRef + 1, bus);
    bus.m_track_name = wideToUnits(u"Bus A");
    updateChannelPacket(*m_document, bus);
    build();
    const std::vector<std::int32_t> built = kinds();
    // Eight buses with one name used twice leave seven strips.
    EXPECT_EQ(std::count(built.begin(), built.end(), B), 7);
    EXPECT_EQ(strip(kFirstBusRef), nullptr);
    EXPECT_NE(strip(kFirstBusRef + 1), nullptr) << "the later channel";
}

TEST_F(MixerConsole, WithoutADocumentOnlyTheBackgroundIsBuilt)
{
    // build() cannot be used here because it would set a document. The refresh and the control
    // values are called as well, since they too must cope without one.
    m_console->setFrame(0, 0, 800, 750);
    m_console->buildContents(nullptr, &m_canvas);
    m_console->layout(&m_canvas);
    m_console->refresh();
    m_console->applyControlValues();
    EXPECT_TRUE(m_console->m_panes.empty());
    EXPECT_EQ(m_console->desiredWidth(), 0);
}

// ---- the strips

TEST_F(MixerConsole, StripNamesFallBackToAbbreviationsAndLabels)
{
    struct Case {
        const char16_t* name;
        const char16_t* abbr;
        const char16_t* shown;
    };
    // A name that fits is used even if there is an abbreviation. One that is too long gives way to
    // the abbreviation, and whichever text is still too long is cut to 11 characters and a full
    // stop: "Fifteen Let." is 12 in all.
    const std::vector<Case> cases = {
        {u"Violin", u"Vln.", u"Violin"},
        {u"Fifteen Letters", u"", u"Fifteen Let."},
        {u"Fifteen Letters", u"Vln.", u"Vln."},
        {u"Fifteen Letters", u"Abbreviation long", u"Abbreviatio."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.name) + " / " + toUtf8(c.abbr));
        // Starts each case with a fresh document, so that only the instrument under test is in it.
        reset();
        const std::uint32_t ref = addUsedInstrument({c.name, u"", false, c.abbr});
        build();
        const std::vector<ustring> shownTexts = texts(section(ref));
        // The strip's name is the topmost text of its section, so the first entry is the one to
        // compare.
        ASSERT_FALSE(shownTexts.empty());
        EXPECT_EQ(toUtf8(shownTexts.front()), toUtf8(c.shown));
    }
}

TEST_F(MixerConsole, SendKnobsPairTheBusesByName)
{
    struct Case {
        std::size_t buses;
        std::size_t left_column;
        float gap;
    };
    // The knobs stand in two columns, so half of the buses go to the left one. Fewer knobs need
    // less height, and the gap below grows from 8 to 75 to make up for it.
    for (const Case c : {Case{8, 4, 8}, Case{4, 2, 75}}) {
        SCOPED_TRACE(c.buses);
        reset(c.buses);
        const std::uint32_t ref = addUsedInstrument({u"Flute"});
        build();
        const UI_mixer_strip& flute = *strip(ref);
        ASSERT_EQ(flute.m_send_knobs.size(), c.buses);
        std::size_t left = 0;
        for (const auto& [bus, knob] : flute.m_send_knobs) {
            // A shift of 2 marks a knob of the left column.
            left += knob->m_shift_x == 2 ? 1 : 0;
            EXPECT_EQ(knob->value(), kSilentGain) << "no send: -60";
        }
        EXPECT_EQ(left, c.left_column);
        // The label is what follows "Bus " in the name: the third bus gives "C".
        EXPECT_EQ(toUtf8(flute.m_send_knobs.at(kFirstBusRef + 2)->m_label), "C");
        // The gap below the knobs: the first spacer after the last knob.
        const auto& areas = section(ref).m_areas;
        std::size_t last = 0;
        for (std::size_t i = 0; i < areas.size(); ++i)
            if (dynamic_cast<UI_mixer_rotary_control*>(areas[i].get()))
                last = i;
        float gap = 0;
        for (std::size_t i = last + 1; i < areas.size(); ++i)
            if (!areas[i]->isBreak() && areas[i]->m_bounds.height != 7) {
                gap = areas[i]->m_bounds.height;
                break;
            }
        EXPECT_EQ(gap, c.gap);
    }
}

TEST_F(MixerConsole, BusKnobLabelsNeedFiveCharactersBeginningWithBus)
{
    Score_channel bus;
    getChannel(*m_document, kFirstBusRef + 3, bus);
    // "Strings" does not begin with "Bus", so its knob gets no label, while the untouched eighth
    // bus, with exactly five characters, still gives "H".
    bus.m_track_name = wideToUnits(u"Strings");
    updateChannelPacket(*m_document, bus);
    const std::uint32_t ref = addUsedInstrument({u"Flute"});
    build();
    EXPECT_EQ(strip(ref)->m_send_knobs.at(kFirstBusRef + 3)->m_label, u"");
    EXPECT_EQ(strip(ref)->m_send_knobs.at(kFirstBusRef + 7)->m_label, u"H");
}

TEST_F(MixerConsole, OutputLabelsFollowTheRouting)
{
    struct Case {
        bool master_mute;
        std::vector<std::uint32_t> outputs;
        const char* label;
    };
    // Outputs count from 0 and labels from 1, so {4} reads "Ch 5" and {2, 3} reads "Ch 3-4".
    // Without the master mute the outputs are ignored; with it, an empty list means "Sends" and
    // three outputs fall back to "Output".
    const std::vector<Case> cases = {
        {false, {2, 3}, "Output"}, {true, {}, "Sends"},         {true, {4}, "Ch 5"},
        {true, {2, 3}, "Ch 3-4"},  {true, {0, 1, 2}, "Output"},
    };
    for (const Case& c : cases) {
        Score_track track;
        track.m_master_mute = c.master_mute;
        track.m_audio_outputs = c.outputs;
        EXPECT_EQ(toUtf8(UI_mixer_console::outputLabel(track, false)), c.label);
        // With the second argument true the label is empty, whatever the routing.
        EXPECT_EQ(UI_mixer_console::outputLabel(track, true), u"");
    }
    // Built: the track's routing reaches the strip's output label.
    const std::uint32_t ref = addUsedInstrument({u"Flute"});
    Score_instrument flute;
    getInstrument(*m_document, ref, flute);
    flute.m_master_mute = true;
    flute.m_audio_outputs = {2, 3};
    // The changed copy must be written back before build(), as the strip takes its routing from
    // the document.
    updateTrackPacket(*m_document, flute);
    build();
    ASSERT_TRUE(strip(ref)->m_master_mute_area);
    EXPECT_EQ(toUtf8(textOf(*strip(ref)->m_master_mute_area)), "Ch 3-4");
    EXPECT_EQ(strip(ref)->m_master_mute_area->m_uicmd, kCommandOutputMenu);
}

TEST_F(MixerConsole, ABusWithADistortionShowsItsDrive)
{
    Score_effect_settings distortion(kEffectKindDistortion);
    distortion.setParameter(104, 0.35f);
    Core_packet& packet = slotPacket(kFirstBusRef, 3);
    // The effect's settings go into the packet of slot 3, which is also switched on, before the
    // strips are built from it.
    distortion.writeProperties(packet);
    packet.setBool(PROP_PLUGIN_ENABLED, true);
    build();
    const UI_mixer_strip& bus = *strip(kFirstBusRef);
    ASSERT_TRUE(bus.m_distortion_knobs[0]);
    EXPECT_FLOAT_EQ(bus.m_distortion_knobs[0]->value(), 0.35f);
    // The knob holds 0.35 but shows a percentage, hence 35. The tolerance covers float rounding.
    EXPECT_NEAR(bus.m_distortion_knobs[0]->userValue(), 35.0f, 1e-4);
    const std::vector<ustring> shownTexts = texts(section(kFirstBusRef));
    EXPECT_NE(std::find(shownTexts.begin(), shownTexts.end(), u"iPad Distortion"), shownTexts.end());
    EXPECT_NE(std::find(shownTexts.begin(), shownTexts.end(), u"Drive"), shownTexts.end());
    // The master without one: a 150-point gap in that place.
    EXPECT_FALSE(strip(kMasterTrackRef)->m_distortion_knobs[0]);
    bool gap = false;
    for (const auto& area : section(kMasterTrackRef).m_areas)
        gap = gap || area->m_bounds.height == 150;
    EXPECT_TRUE(gap);
}

TEST_F(MixerConsole, FaderStartsAtTheTrackGainAndCommitsADrag)
{
    const std::uint32_t ref = addUsedInstrument({u"Flute"});
    build();
    UI_mixer_fader& fader = *strip(ref)->m_fader;
    EXPECT_NEAR(fader.value(), 0.747f, 1e-5) << "0 dB";
    // Near the bottom of its travel the fader reads -60, the lowest gain expected here.
    fader.setValue(0.01f);
    EXPECT_FLOAT_EQ(fader.userValue(), -60.0f);
    // Put back to 0 dB, so that the drag below starts from a known gain and must end above it.
    fader.setValue(0.747f);
    // A drag upward raises the gain and reaches the document with no undo step.
    const UI_point at = centreOf(fader);
    m_console->onPointerDown(at.x, at.y, 1, 0);
    // Makes sure the press landed on the fader and not on another area, or the drag would prove
    // nothing.
    ASSERT_EQ(m_console->m_pressed_area, &fader);
    // The y axis points upward, so adding 20 moves the pointer up.
    m_console->onPointerMove(at.x, at.y + 20, 1);
    ASSERT_GT(fader.value(), 0.747f);
    m_console->onPointerUp(at.x, at.y + 20, 1);
    // Read back from the document, to show that the release stored the gain there; the strip's own
    // copy of the track must agree with it.
    Score_instrument stored;
    ASSERT_TRUE(getInstrument(*m_document, ref, stored));
    EXPECT_GT(stored.m_track_gain, 0.0f);
    EXPECT_EQ(stored.m_track_gain, strip(ref)->m_track.m_track_gain);
    EXPECT_TRUE(m_document->settingsChanged());
}

TEST_F(MixerConsole, InsertSlotsNameTheirPlugins)
{
    const std::uint32_t ref = addUsedInstrument({u"Flute"});
    Core_packet& packet = slotPacket(ref, 2);
    packet.setUInt32(PROP_PLUGIN_ID, 0x41424344);
    packet.setBool(PROP_PLUGIN_ENABLED, true);
    // The wanted plugin is second in the list, so taking the first entry would give "Other"; the
    // match has to be by id.
    UI_mixer_console::s_plugin_lister = [](std::vector<Ply_plugin_info>& plugins) {
        Ply_plugin_info other, ours;
        other.m_name = u"Other";
        other.m_plugin_id = 7;
        ours.m_name = u"Plate Reverberator";
        ours.m_plugin_id = 0x41424344;
        plugins = {other, ours};
        return true;
    };
    EXPECT_EQ(UI_mixer_console::insertPluginName(*m_document, ref, 2), u"Plate Reverberator");
    EXPECT_EQ(UI_mixer_console::insertPluginName(*m_document, ref, 3), u"") << "no id in the slot";
    EXPECT_EQ(UI_mixer_console::insertPluginName(*m_document, ref + 50, 2), u"") << "no packet";
    build();
    const auto& slot = strip(ref)->m_insert_areas.at(2);
    // The slot shows a shortened name, so the expected text comes from the same helper with a
    // limit of 7.
    EXPECT_EQ(textOf(*slot), abbreviateName(u"Plate Reverberator", 7));
    EXPECT_EQ(slot->m_uicmd, kCommandInsertMenu);
    EXPECT_EQ(textOf(*strip(ref)->m_insert_areas.at(1)), u"");
    // The packet still holds the id, so the empty name is due to the lister's failure alone.
    UI_mixer_console::s_plugin_lister = [](std::vector<Ply_plugin_info>&) { return false; };
    EXPECT_EQ(UI_mixer_console::insertPluginName(*m_document, ref, 2), u"") << "no host";
}

TEST_F(MixerConsole, ErrorTracksGetTheErrorLookAndCommand)
{
    const std::uint32_t ref = addUsedInstrument({u"Flute"});
    // Set before build(), because the error look is chosen while the strip is made.
    m_console->setErrorTracks({ref});
    build();
    const auto& areas = section(ref).m_areas;
    ASSERT_FALSE(areas.empty());
    EXPECT_EQ(areas.front()->m_uicmd, kMixerShowErrors);
    // A press on it posts 269 on release and the strips take nothing.
    m_console->m_requested_command = kCommandNone;
    const UI_point at = centreOf(*areas.front());
    m_console->onPointerDown(at.x, at.y, 1, 0);
    m_console->onPointerUp(at.x, at.y, 1);
    EXPECT_EQ(m_console->m_requested_command, kMixerShowErrors);
}

}  // namespace
