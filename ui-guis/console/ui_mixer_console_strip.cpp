// The mixer console's strip builder: one track into one strip section, its
// controls into a strip record of the console's list.
#include "ui-guis/console/ui_mixer_console.h"

#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "score/tracks/score_plugins.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_text_helpers.h"
#include "ui-interface/ui_fonts.h"
#include "util/util_localization.h"

#include <map>
#include <string>

namespace {

constexpr float kStripHeight = 722;
// Longest name shown whole. buildStrip cuts a longer one to its first 11 characters and adds a
// full stop, so the text on the strip can be 12 long.
constexpr std::size_t kNameLimit = 11;
constexpr std::int32_t kStripText = 104;
constexpr std::int32_t kStripTextOn = 103;
constexpr std::int32_t kKnobSecondColor = 105;
constexpr std::int32_t kClipOffTheme = 110;
constexpr std::uint32_t kDriveParameter = 104;

// Copies the stored name unit by unit, with no decoding on the way.
ustring stripUnitsText(const unit_vector& units)
{
    return ustring(units.begin(), units.end());
}

// Without a canvas there is no theme to ask, so the colour falls back to opaque white.
Canvas_color stripTheme(Canvas_output* canvas, std::int32_t id)
{
    return canvas ? canvas->colorForId(id) : Canvas_color{1, 1, 1, 1};
}

Canvas_fontspec stripFont(float size)
{
    Canvas_fontspec font;
    font.m_font_family = uiFontForLanguage();
    font.m_font_size = size;
    return font;
}

// Puts the values, as decimal digits, in place of the marks %1%, %2% and so on: "Ch %1%-%2%" with
// 3 and 4 becomes "Ch 3-4". The marks are searched by number, so a translation may reorder them or
// leave one out; a missing mark is skipped. Just the first occurrence of each mark is replaced.
// The mark is built from a single digit, which limits a call to nine values.
ustring filled(ustring text, std::initializer_list<std::uint32_t> values)
{
    std::size_t n = 1;
    for (std::uint32_t value : values) {
        const ustring mark = u"%" + ustring(1, char16_t(u'0' + n)) + u"%";
        const std::string digits = std::to_string(value);
        const std::size_t at = text.find(mark);
        if (at != ustring::npos)
            text.replace(at, mark.size(), ustring(digits.begin(), digits.end()));
        ++n;
    }
    return text;
}

// Values min..max shown as user values lo..hi, linear.
void setUserMapping(UI_interface_area& area, float min, float max, float lo, float hi)
{
    // The converter's input ends have to equal the area's own range, or the number shown would no
    // longer fit the control's position. For a send knob the silent gain shows as 0 and a gain of
    // 0 as 100.
    area.m_min_value = min;
    area.m_max_value = max;
    area.m_value_to_user.m_input_lo = min;
    area.m_value_to_user.m_input_hi = max;
    area.setUserRange(lo, hi, 1);
}

// The base of the names, buttons and labels: a stacked area without border or background of its
// own, so the look comes from the items the caller adds. Callers add the picture first and its
// text second.
std::shared_ptr<UI_interface_area> stripArea(Canvas_output* canvas)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_draw_background = false;
    area->m_layout_mode = kAreaStacked;
    area->m_layout_align = 2;
    area->m_layout_vertalign = 2;
    return area;
}

// Pictures come through the console's buildImage, so strips that share a picture name share one
// lookup during a build. With no selected name the item keeps its normal picture alone. The
// selection box is off because the second picture already shows the state.
std::shared_ptr<UI_item_image> imageItem(UI_mixer_console& console, Canvas_output* canvas, const ustring& normal,
                                         const ustring& selected)
{
    auto item = std::make_shared<UI_item_image>(canvas);
    item->setImage(console.buildImage(canvas, normal));
    if (!selected.empty())
        item->setSelectedImage(console.buildImage(canvas, selected));
    item->m_selected_box_stroke = item->m_selected_box_fill = false;
    return item;
}

// The three colours are for the normal, hovered and selected states; a label that must not react
// gets the same colour three times. The offset moves the text within the picture it shares the
// area with.
std::shared_ptr<UI_item_text> textItem(Canvas_output* canvas, const ustring& text, float size,
                                       const Canvas_color& normal, const Canvas_color& hover,
                                       const Canvas_color& selected, float dx, float dy)
{
    auto item = std::make_shared<UI_item_text>(canvas);
    item->m_selected_box_stroke = item->m_selected_box_fill = false;
    item->setText(canvas, stripFont(size), normal, hover, selected, text);
    item->setOffset(dx, dy);
    return item;
}

// The buses by name, ascending; of two with one name the later.
std::map<ustring, Score_channel> busesByName(const std::vector<Score_channel>& channels)
{
    // Holds copies, keyed by name, so the result does not depend on the life of the channel list.
    // The sorted keys give the send knobs their order.
    std::map<ustring, Score_channel> buses;
    for (const Score_channel& channel : channels)
        if (channel.isBus())
            buses[stripUnitsText(channel.m_track_name)] = channel;
    return buses;
}

}  // namespace

// An instrument strip tries, in order, the track's own name, the full name from the instrument
// list, the track's abbreviation, the list's abbreviation and last a label made with its
// reference. The abbreviations come in when the name is empty or longer than 11: "Violoncello" has
// 11 letters and stays, "Contrabassoon" has 13 and gives way. Other kinds of strip return the
// track name as it is, even when long or empty.
ustring UI_mixer_console::stripName(const Score_track& track, std::int32_t kind)
{
    ustring name = stripUnitsText(track.m_track_name);
    const auto* instrument = dynamic_cast<const Score_instrument*>(&track);
    if (kind != kStripInstrument || instrument == nullptr)
        return name;
    UI_instrument_entry entry;
    // Tests the names only after the entry was found; the calls to front() below rely on this,
    // since front() on an empty list is undefined.
    const bool listed =
        UI_instrument_list::listOfKind(instrument->m_playback_link).findEntry(instrument->m_instrument_id, entry) &&
        !entry.m_names.empty();
    if (name.empty() && listed)
        name = stripUnitsText(entry.m_names.front().m_name);
    if (name.size() > kNameLimit || name.empty()) {
        name = stripUnitsText(instrument->m_track_abbr);
        if (name.empty() && listed)
            name = stripUnitsText(entry.m_names.front().m_abbr);
        if (name.empty())
            name = instrument->labelWithRef();
    }
    return name;
}

// Names the outputs when m_master_mute is set: none gives "Sends", one or two give channel
// numbers, more give the general "Output". Stored outputs count from 0 and shown ones from 1, so
// {2} reads "Ch 3" and {0, 1} reads "Ch 1-2". With m_master_mute clear the stored outputs are not
// looked at. A strip that sounds through a plug-in channel gets an empty text.
ustring UI_mixer_console::outputLabel(const Score_track& track, bool through_plugin_channel)
{
    if (through_plugin_channel)
        return {};
    if (!track.m_master_mute)
        return mixerText(u"Output");
    const std::vector<std::uint32_t>& outputs = track.m_audio_outputs;
    if (outputs.empty())
        return mixerText(u"Sends");
    if (outputs.size() == 1)
        return filled(mixerText(u"Ch %1%"), {outputs[0] + 1});
    if (outputs.size() == 2)
        return filled(mixerText(u"Ch %1%-%2%"), {outputs[0] + 1, outputs[1] + 1});
    return mixerText(u"Output");
}

// Needs two things: a playback link from 5 to 14, and a plug-in source channel whose m_source_ref
// is this track. When both hold, buildStrip leaves inserts, sends, pan and meter off the
// instrument's strip.
bool UI_mixer_console::soundsThroughPluginChannel(const std::vector<Score_channel>& channels, const Score_track& track,
                                                  std::int32_t kind)
{
    const auto* instrument = dynamic_cast<const Score_instrument*>(&track);
    if (kind != kStripInstrument || instrument == nullptr || instrument->m_playback_link < 5 ||
        instrument->m_playback_link > 14)
        return false;
    for (const Score_channel& channel : channels)
        if (channel.isPluginSource() && channel.m_source_ref == track.m_track_ref)
            return true;
    return false;
}

// Builds two things side by side: the pane section that lays the controls out, and the strip
// record that keeps pointers to the same controls so their values can be reached later. Areas go
// in from the top name to the output label, and the order of the calls is the order in the pane.
// Where a strip lacks a group of controls, a spacer takes its place so that the rows below do not
// move up by the whole height of the group.
void UI_mixer_console::buildStrip(Canvas_output* canvas, const Score_track& track, std::int32_t kind)
{
    if (!canvas || !m_document)
        return;
    // Called outside a build, the strip reads the channels itself.
    std::vector<Score_channel> own_channels;
    // Emptiness is the test, so a build for a document that has no channels also reads them here.
    if (m_build_channels.empty())
        copyChannels(*m_document, own_channels);
    const std::vector<Score_channel>& channels = m_build_channels.empty() ? own_channels : m_build_channels;
    UI_interface_layout section;
    UI_mixer_strip strip;
    if (const auto* instrument = dynamic_cast<const Score_instrument*>(&track))
        strip.m_track = *instrument;
    else
        strip.m_track = track;
    strip.m_kind = kind;
    // Slots count from 1. addInsertSlots makes one button for each entry of this set, so an
    // unoccupied slot has a button too.
    for (std::int32_t slot = 1; slot <= 8; ++slot)
        strip.m_insert_slots.insert(slot);
    strip.refreshInserts(*m_document);
    // refreshInserts reloads the track as a plain track: keep the instrument's own fields.
    strip.m_track.m_track_name = track.m_track_name;
    strip.m_track.m_track_abbr = track.m_track_abbr;

    section.m_has_width_limits = true;
    // Equal minimum and maximum keep the pane at the strip width, however wide the window is.
    section.m_min_width = section.m_max_width = section.m_natural_width = m_strip_width;
    section.m_has_height_limits = true;
    section.m_min_height = section.m_max_height = kStripHeight;
    section.m_shift_y = -15;
    section.m_align = 2;
    const bool error_look = m_error_tracks.count(track.m_track_ref) != 0;
    section.m_background_image = buildImage(canvas, kind == kStripBus      ? u"Mixer/sm_mixer_panel_bus.png"
                                                    : kind == kStripMaster ? u"Mixer/sm_mixer_panel_master.png"
                                                                           : u"Mixer/sm_mixer_panel_instrument.png");
    // Drawn at its own size (a stretched image is slow to draw).
    section.m_stretch_across = section.m_stretch_down = false;
    // stripName may still return a long text, for instance a bus name or a long abbreviation, so
    // the cut is made here: "Orchestra Strings" becomes "Orchestra S.".
    const ustring full_name = stripName(track, kind);
    const bool through_plugin = soundsThroughPluginChannel(channels, track, kind);
    const ustring shown = full_name.size() > kNameLimit ? full_name.substr(0, kNameLimit) + u"." : full_name;

    // What a click on the name does, shared by the top and bottom names. An instrument with a link
    // from 5 to 14, the range soundsThroughPluginChannel also tests, opens its editor; plug-in and
    // ReWire channels open their outputs menu; the rest do nothing. The value carries the track
    // reference, which tells the receiver which track is meant. Sticky goes with the menus only.
    std::int32_t name_command = kCommandNone, name_value = 0;
    bool sticky_name = false;
    const auto* instrument = dynamic_cast<const Score_instrument*>(&track);
    if (kind == kStripInstrument && instrument && instrument->m_playback_link >= 5 &&
        instrument->m_playback_link <= 14) {
        name_command = kMixerOpenInstrumentEditor;
        name_value = std::int32_t(track.m_track_ref);
    } else if (kind == kStripPluginChannel || kind == kStripReWireChannel) {
        name_command = kind == kStripPluginChannel ? kMixerPluginOutputsMenu : kMixerReWireOutputsMenu;
        name_value = std::int32_t(track.m_track_ref);
        sticky_name = true;
    }
    const Canvas_color text_color = stripTheme(canvas, kStripText);

    // 1. the top name
    auto top = stripArea(canvas);
    top->addItem(
        imageItem(*this, canvas, error_look ? u"Mixer/mixer_top_name_err.png" : u"Mixer/mixer_top_name_bg.png", {}));
    top->addItem(textItem(canvas, shown, 12, text_color, text_color, text_color, 0, 3));
    top->m_margin_bottom = 4;
    // An error takes over the top name alone. The bottom name keeps the usual command, so the
    // editor or outputs menu can still be reached from there.
    top->m_uicmd = error_look ? kMixerShowErrors : name_command;
    top->m_uicmd_value = error_look ? 0 : name_value;
    top->m_is_sticky = sticky_name && !error_look;
    section.addArea(top);
    section.addSpacer(canvas, 3);

    // 3. inserts
    if (through_plugin)
        section.addSpacer(canvas, 108);
    else
        addInsertSlots(canvas, strip, section);

    // 4. sends or the Drive section
    const bool has_sends =
        (kind == kStripInstrument || kind == kStripPluginChannel || kind == kStripReWireChannel) && !through_plugin;
    // Buses, the master and instruments that sound through a plug-in channel take the other
    // branch, which looks for a distortion effect instead.
    if (has_sends) {
        section.addSpacer(canvas, 5);
        const std::map<ustring, Score_channel> buses = busesByName(channels);
        // Pointers into the map above, which therefore has to stay alive and unchanged until the
        // knobs are built.
        std::vector<const Score_channel*> ordered;
        for (const auto& [name, bus] : buses)
            ordered.push_back(&bus);
        // The first half of the sorted buses fills the left column and the second half the right.
        // With four buses half is 2, so the rows pair the first with the third and the second with
        // the fourth.
        const std::size_t half = ordered.size() / 2;
        const auto knob = [&](const Score_channel& bus, bool left) {
            auto control = std::make_shared<UI_mixer_rotary_control>(canvas, 0, ustring());
            control->setBounds(canvas, {0, 0, 27, 27});
            control->m_keep_bounds = true;
            control->m_uicmd = kMixerKnob;
            control->m_knob_fill_color = stripTheme(canvas, kStripText);
            control->m_knob_stroke_color = stripTheme(canvas, kKnobSecondColor);
            setUserMapping(*control, kSilentGain, 0, 0, 100);
            // Steps count in the shown percent: one step is 0.5 %, not 0.5 of gain.
            control->m_value_adjustment_in_user = true;
            control->m_value_adjustment = 0.5f;
            control->setEditable(this, u" %");
            Score_send send;
            // A bus the track has no send to starts at the silent end, shown as 0 %.
            control->setValue(strip.m_track.findSend(bus.m_track_ref, send) ? send.m_gain : kSilentGain);
            const ustring bus_name = stripUnitsText(bus.m_track_name);
            // Only a five-character name such as "Bus 1" gives a label, its last character "1".
            // "Bus 10" is six long and "Reverb" starts differently, so neither sets one.
            if (bus_name.size() == 5 && bus_name.compare(0, 3, u"Bus") == 0)
                control->m_label = bus_name.substr(4, 1);
            if (left)
                control->setShift(2, 0);
            else
                control->setShift(-2, -14);
            // Keyed by the bus's track reference and not by row, so a knob can be matched to its
            // send whatever order the names put it in.
            strip.m_send_knobs[bus.m_track_ref] = control;
            section.addArea(control);
        };
        for (std::size_t row = 0; row < half; ++row) {
            knob(*ordered[row], true);
            if (half + row < ordered.size())
                knob(*ordered[half + row], false);
            section.addSpacer(canvas, 7);
        }
        section.addSpacer(canvas, buses.size() == 4 ? 75 : 8);
    } else {
        std::int32_t slot = 0;
        // The Drive knob appears only if the strip holds a distortion effect. Otherwise
        // findDistortion gives null and a plain spacer fills the place.
        if (Score_effect_settings* effect = strip.findDistortion(&slot)) {
            const Canvas_color black{0, 0, 0, 1};
            section.addSpacer(canvas, 6);
            auto title = stripArea(canvas);
            title->addItem(textItem(canvas, mixerText(u"iPad Distortion"), 9, black, black, black, 0, 0));
            title->setShift(1, 0);
            section.addArea(title);
            section.addSpacer(canvas, 2);
            auto drive = std::make_shared<UI_mixer_rotary_control>(canvas, 1, ustring());
            drive->m_uicmd = kMixerKnob;
            drive->m_knob_fill_color = {1, 1, 1, 1};
            // The parameter runs from 0 to 1 and is shown from 0 to 100, so 0.35 reads as 35.
            setUserMapping(*drive, 0, 1, 0, 100);
            drive->m_value_adjustment_in_user = true;
            drive->m_value_adjustment = 0.5f;
            drive->setEditable(this, u"");
            drive->setValue(effect->getParameter(kDriveParameter));
            drive->setShift(2, 0);
            strip.m_distortion_knobs[0] = drive;
            section.addArea(drive);
            auto label = stripArea(canvas);
            label->addItem(imageItem(*this, canvas, u"Mixer/mixer_param_bg.png", {}));
            label->addItem(textItem(canvas, mixerText(u"Drive"), 9, black, black, black, 0, 0));
            section.addArea(label);
            section.addBreak();
            section.addSpacer(canvas, 75);
        } else {
            section.addSpacer(canvas, 150);
        }
    }

    section.addSpacer(canvas, 10);
    addMuteSoloButtons(canvas, strip, section);

    // 7. pan
    if (through_plugin) {
        section.addSpacer(canvas, 70);
    } else {
        // Made from the strip record, so it has to come after the record's track is loaded and its
        // names are put back.
        strip.m_power_pan = std::make_shared<UI_mixer_powerpan>(canvas, this, strip);
        section.addArea(strip.m_power_pan);
        section.addBreak();
    }

    // 8.-10. scale, meter and fader in one row
    std::vector<std::pair<float, float>> scale_points(mixerFaderPoints().begin() + 1, mixerFaderPoints().end() - 1);
    // The fader curve has twelve points, and its ends repeat a level: -60 at 0 and 0.02, 10 at
    // 0.995 and 1. Dropping the first and last leaves ten, so no level is labelled twice. The
    // first one kept then moves from 0.02 to 0, which puts its label at the very end of the scale.
    if (!scale_points.empty())
        scale_points.front().first = 0;
    auto scale = std::make_shared<UI_mixer_fader_scale>(canvas, scale_points);
    scale->m_min_value = 0;
    scale->m_max_value = 1;
    scale->m_value_adjustment = 0.005f;
    scale->m_margin_left = 5;
    scale->setBounds(canvas, {0, 0, 14, 260});
    scale->m_keep_bounds = true;
    section.addArea(scale);
    // Without this block m_meter stays empty, as m_power_pan does above, so code that walks the
    // strip records has to expect strips without them.
    if (!through_plugin) {
        auto meter = std::make_shared<UI_mixer_meter>(canvas);
        meter->m_uicmd = kMixerMeter;
        meter->m_draw_background = true;
        meter->m_fill_color[0] = {0, 0, 0, 1};
        // In a vertical meter the fixed clip box takes 6 of the 264 height and leaves 258 for the
        // bar. The proportional size would take about 24.7.
        meter->m_fixed_clip_size = {0, 0, 6, 6};
        meter->m_use_fixed_clip_size = true;
        meter->setBounds(canvas, {0, 0, 14, 264});
        meter->m_keep_bounds = true;
        meter->setShift(40, 0);
        meter->m_clip_off_color = stripTheme(canvas, kClipOffTheme);
        strip.m_meter = meter;
        section.addArea(meter);
    }
    auto fader = std::make_shared<UI_mixer_fader>(canvas, kind, ustring(), u"Mixer/FaderGroove.png", ustring());
    fader->setBounds(canvas, {0, 0, 14, 260});
    fader->m_keep_bounds = true;
    fader->m_uicmd = kMixerFader;
    fader->m_min_value = 0;
    fader->m_max_value = 1;
    fader->m_value_adjustment = 0.005f;
    fader->m_value_axis = 1;
    // Has to come before setUserValue, which turns the track's gain in dB into a position through
    // these points: 0 dB lands at 0.747.
    fader->setUserPoints(mixerFaderPoints());
    fader->setEditable(this, u" dB");
    fader->m_value_show_plus_minus = true;
    fader->setUserValue(strip.m_track.m_track_gain);
    fader->setShift(-17, 0);
    // Comes after the value is set, because the handle's place is worked out from it.
    fader->positionHandle(canvas);
    strip.m_fader = fader;
    // Called once the fader is in the record and has its starting value; earlier there would be no
    // such value to note.
    strip.noteFaderValue();
    section.addArea(fader);

    section.addSpacer(canvas, through_plugin ? 25 : 21);

    // 12. the bottom name
    auto bottom = stripArea(canvas);
    bottom->addItem(textItem(canvas, shown, 12, text_color, text_color, text_color, 0, 4));
    bottom->m_uicmd = name_command;
    bottom->m_uicmd_value = name_value;
    bottom->m_is_sticky = sticky_name;
    section.addArea(bottom);
    section.addBreak();

    // 13. the output label
    auto output = stripArea(canvas);
    output->addItem(imageItem(*this, canvas, u"Mixer/mixer_bottom_name_bg.png", {}));
    output->addItem(
        textItem(canvas, outputLabel(strip.m_track, through_plugin), 12, text_color, text_color, text_color, 0, 2));
    // With the sound going through the plug-in channel the label is empty, and a click on it must
    // not open the output menu.
    output->m_uicmd = through_plugin ? kCommandNone : kCommandOutputMenu;
    strip.m_master_mute_area = output;
    strip.m_master_mute = strip.m_track.m_master_mute;
    section.addArea(output);

    section.numberAreas(canvas);
    // Taken before the push, so the size is the index the new section is about to get. Each call
    // also adds one strip record, so the same position in both lists means the same strip; adding
    // to one list alone would break that.
    m_strip_sections.push_back(std::uint32_t(m_panes.size()));
    m_panes.push_back(std::move(section));
    const std::uint32_t ref = track.m_track_ref;
    // The record is moved from here on, so strip must not be read below; the group code uses the
    // kind and reference taken from the parameters.
    m_strips.m_strips.push_back(std::move(strip));
    // Plug-in and ReWire channels join their own group and "All". Buses and the master join only
    // their own, and an instrument strip joins none here.
    if (kind == kStripPluginChannel) {
        addGroupMember(kGroupVsti, ref);
        addGroupMember(kGroupAll, ref);
    } else if (kind == kStripReWireChannel) {
        addGroupMember(kGroupReWire, ref);
        addGroupMember(kGroupAll, ref);
    } else if (kind == kStripBus) {
        addGroupMember(kGroupBus, ref);
    } else if (kind == kStripMaster) {
        addGroupMember(kGroupMaster, ref);
    }
}

// Adds one button per slot in ascending order, each in a row of its own, and files it under its
// slot number. The text is the plug-in's display name or, if that is empty, the name found through
// insertPluginName, shortened in either case.
void UI_mixer_console::addInsertSlots(Canvas_output* canvas, UI_mixer_strip& strip, UI_interface_layout& section)
{
    section.addSpacer(canvas, 3);
    const bool bus = strip.m_kind == kStripBus;
    // Characters of these three scripts are wider than Latin letters, so fewer of them fit on the
    // button: 4 instead of 7.
    const std::size_t limit = isJapanese() || isKorean() || isSimplifiedChinese() ? 4 : 7;
    for (const std::int32_t slot : strip.m_insert_slots) {
        auto area = stripArea(canvas);
        area->m_uicmd = kCommandInsertMenu;
        area->m_is_sticky = true;
        const bool occupied = strip.m_insert_enabled[slot];
        ustring name;
        if (occupied && m_document) {
            pluginDisplayName(*m_document, strip.trackRef(), std::uint32_t(slot), name);
            if (name.empty())
                name = insertPluginName(*m_document, strip.trackRef(), slot);
            name = abbreviateName(name, limit);
        }
        std::shared_ptr<UI_item_image> picture;
        if (occupied) {
            picture = imageItem(*this, canvas, bus ? u"Mixer/InsertBtnBusOff.png" : u"Mixer/InsertBtnInstOff.png",
                                u"Mixer/InsertBtnOn.png");
        } else {
            // The same picture serves as normal, selected and highlighted, so an empty slot does
            // not change its look under the pointer.
            const ustring empty = bus ? u"Mixer/BusInsertBtnOff.png" : u"Mixer/InsertBtnOff.png";
            picture = imageItem(*this, canvas, empty, empty);
            picture->setHighlightedImage(buildImage(canvas, empty));
        }
        area->addItem(picture);
        const Canvas_color normal = stripTheme(canvas, kStripText), on = stripTheme(canvas, kStripTextOn);
        area->addItem(textItem(canvas, name, 10, normal, normal, on, occupied ? -5.0f : 0.0f, 2));
        strip.m_insert_areas[slot] = area;
        section.addArea(area);
        section.addBreak();
    }
}

void UI_mixer_console::addMuteSoloButtons(Canvas_output* canvas, UI_mixer_strip& strip, UI_interface_layout& section)
{
    const bool bus = strip.m_kind == kStripBus;
    const Canvas_color normal = stripTheme(canvas, kStripText), on = stripTheme(canvas, kStripTextOn);
    // Solo comes first and so sits ahead of Mute. The flag picks command, picture, text and target
    // list together, which keeps the two buttons alike in all else.
    for (const bool solo : {true, false}) {
        auto area = stripArea(canvas);
        area->m_uicmd = solo ? kMixerSolo : kMixerMute;
        area->addItem(
            imageItem(*this, canvas,
                      bus ? u"Mixer/mixer_mutesolo_bus_button_off.png" : u"Mixer/mixer_mutesolo_inst_button_off.png",
                      solo ? u"Mixer/mixer_solo_button_on.png" : u"Mixer/mixer_mute_button_on.png"));
        area->addItem(textItem(canvas, mixerText(solo ? u"Solo" : u"Mute"), 12, normal, normal, on, -2, 2));
        section.addArea(area);
        section.addBreak();
        (solo ? strip.m_solo_areas : strip.m_mute_areas).push_back(area);
    }
}
