/*
 * Builds a pane of transparent sample texts that fix each field's size, then overwrites the texts
 * as transport records arrive. setViewInfo stores a record in m_info and asks for a state sync;
 * syncFromState compares it with m_shown, the record last drawn, and rewrites the fields that
 * differ. Between records runClock moves the time fields on from the record's arrival time.
 * m_force makes the next sync write the fields without regard to that comparison, which a rebuild
 * needs because its new areas hold nothing but samples.
 */
#include "ui-guis/panels/ui_perform_hud.h"

#include "graphics/canvas_resources.h"
#include "score_tools/score_timecode.h"
#include "text/text_convert.h"
#include "ui-interface/ui_fonts.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kHudSource = "ui-guis/ui_perform_hud";
constexpr std::int32_t kGoToMenu = 263;
constexpr char16_t kTriangle = u'\u25BC';

// The two beat fields are measured at 27 but written at 17, so their boxes are roomier than the
// text they show.
constexpr float kMeasureSize = 46, kTempoSize = 46, kSecondTempoSize = 27, kBeatSampleSize = 27;
constexpr float kNameSize = 17, kBeatSize = 17, kRepeatSize = 22, kTimeSize = 18;

// Layout of the pane, in pixels: the gaps between its rows, the fields'
// shifts from where the row flows them, and their right margins.
constexpr float kRowGap = 25.0f;
constexpr float kCornerSize = 20.0f;
constexpr std::size_t kNameSampleLength = 30;  // characters the name field is sized for
constexpr float kNameY = -18.0f;
constexpr float kCountersX = -10.0f;  // beat, beat count, measure and the tempos
constexpr float kCountersY = -33.0f;
constexpr float kBeatMargin = 6.0f;
constexpr float kBeatCountMargin = 5.0f;
constexpr float kSecondTempoMargin = 20.0f;
constexpr float kRepeatY = -22.0f;
constexpr float kTimeX = 8.0f;
constexpr float kTimeY = -16.0f;
constexpr float kTimeMargin = 5.0f;

// Theme entries.
constexpr std::int32_t kHud1 = 97, kHud2 = 98, kHud3 = 99, kHud4 = 100, kHudBackground = 101, kPageBackground = 54;

ustring rehearsalMarks()
{
    return translate(u"Rehearsal Marks", kHudSource);
}

ustring textOf(const Ply_display_text& text)
{
    return ustring(text.c_str());
}

// This overload takes a double and the next one takes longs, so a plain int argument would be
// ambiguous between them. That is why callers cast their counts to long.
ustring format(const char* pattern, double value)
{
    // snprintf cuts the text to the buffer, so a long number is shortened and cannot overrun it.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return utf8StringToWide(buffer);
}

// A pattern with a single %ld leaves b unused, which printf formatting permits.
ustring format(const char* pattern, long a, long b = 0)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return utf8StringToWide(buffer);
}

bool sameText(const Ply_display_text& a, const Ply_display_text& b)
{
    return textOf(a) == textOf(b);
}

// The repeat line: a vamp's length wins over the passes.
ustring repeatText(const Ply_display& r)
{
    if (r.vamp_looping)
        return format("||:  %ld meas  :||", long(r.loop_measures));
    // Pass 2 of 4 reads "||:  2 / 4  :||".
    if (r.in_repeat)
        return format("||:  %ld / %ld  :||", long(r.pass), long(r.passes));
    // Outside a repeat and a vamp the text is empty, and writing it wipes the former line.
    return {};
}

// Both limits are exclusive. For a tempo outside them the caller skips the write, so the field
// keeps what it held.
bool tempoShown(double tempo)
{
    return tempo > 1 && tempo < 10000;
}

}  // namespace

ustring performHudSectionText(const ustring& name)
{
    ustring text(1, kTriangle);
    text += u' ';
    text += name.empty() ? rehearsalMarks() : name;
    // The limit counts the triangle and the blank. A name of 38 characters makes 40 and stays
    // whole; one of 39 makes 41, is cut to 38 and ends at 41 with the dots.
    if (text.size() > 40) {
        text.resize(38);
        text += u"...";
    }
    return text;
}

UI_perform_hud::UI_perform_hud() : UI_interface(false), m_font_name(uiFontForLanguage()) {}

UI_perform_hud::~UI_perform_hud()
{
    for (auto& field : m_fields)
        field.reset();
}

void UI_perform_hud::setViewInfo(const Ply_display& record, bool force)
{
    // A hidden display drops the record instead of keeping it for later, so m_info stays at the
    // last one taken while shown.
    if (m_hidden)
        return;
    // The flag is latched: an unforced record that follows before the sync cannot cancel an
    // earlier forced one.
    if (!m_force)
        m_force = force;
    // An equal record also leaves m_arrived alone, so the running time goes on counting from the
    // arrival of the record it belongs to.
    if (!m_force && sameDisplay(record, m_info))
        return;
    m_info = record;
    m_received = true;
    // The arrival time belongs to the timecode just stored; runClock adds the time elapsed since
    // then, so the two must change together.
    m_arrived = s_clock();
    requestStateSync();
}

// The pane and the returned pointer share the area. The caller keeps the pointer to set shifts and
// margins and, later, to replace the text.
std::shared_ptr<UI_interface_area> UI_perform_hud::makeTextArea(UI_interface_layout& pane, Canvas_output* canvas,
                                                                const ustring& sample, const Canvas_color& colour,
                                                                const ustring& font, float size, bool styled,
                                                                std::int32_t alignment)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_border_pixel = true;
    area->m_draw_background = false;
    area->m_layout_align = 2;
    area->m_layout_vertalign = 3;
    area->setClickableHorzPadding(3);
    area->setClickableVertPadding(3);
    auto item = std::make_shared<UI_item_text>(canvas);
    item->m_selected_box_stroke_color = {0.2f, 0.2f, 0.2f, 1};
    item->m_selected_box_fill_color = {1, 1, 1, 1};
    item->m_selected_box_stroke = item->m_selected_box_fill = false;
    item->m_shadow = true;
    item->m_shadow_color = {0, 0, 0, 0.8f};
    item->m_shadow_offset = 0.15f;
    item->m_clickable_horz_padding = item->m_clickable_vert_padding = 3;
    const Canvas_fontspec style{font, u"", size, false, false};
    // The sample only reserves room: it is drawn transparent.
    item->measureText(canvas, style, sample, 1);
    // An unstyled field ignores the alignment passed in and uses 2; buildContents records the same
    // choice for later writes.
    item->setBoxText(style, colour, colour, colour, sample, styled ? alignment : 2);
    area->addItem(item);
    pane.addArea(area);
    return area;
}

void UI_perform_hud::buildContents(const void*, Canvas_output* canvas)
{
    m_panes.clear();
    // Without a canvas there is no theme to ask, so fixed colours stand in here and for the panel
    // and the page below.
    const auto stroke = [canvas](std::int32_t element) {
        return canvas ? canvas->themeColorsForId(element).m_stroke : Canvas_color{1, 1, 1, 1};
    };
    m_colours[kNameColour] = m_colours[kMeasureColour] = m_colours[kTempoColour] = stroke(kHud1);
    m_colours[kBeatColour] = m_colours[kSecondTempoColour] = m_colours[kTimeColour] = stroke(kHud2);
    m_colours[kRepeatColour] = stroke(kHud3);
    m_colours[kVampColour] = stroke(kHud4);
    const Canvas_color panel = canvas ? canvas->colorForId(kHudBackground) : Canvas_color{0, 0, 0, 0.5f};
    const Canvas_color page = canvas ? canvas->colorForId(kPageBackground) : Canvas_color{1, 1, 1, 1};
    m_colours[kPanelColour] = panel;
    // Mixes the translucent panel over the page into one opaque colour, so that a field's own fill
    // matches the ground around it. With the fallback colours, black at alpha 0.5 over white gives
    // 0 * 0.5 + 1 * 0.5 = 0.5 for each channel.
    const float a = panel.alpha;
    m_colours[kFieldBackground] =
        Canvas_color{panel.red * a + page.red * (1 - a), panel.green * a + page.green * (1 - a),
                     panel.blue * a + page.blue * (1 - a), 1};

    auto background = std::make_shared<UI_interface_area>(canvas);
    background->m_use_grp_bounds = true;
    background->m_rounded_corners = true;
    background->m_roundness = 0.5f;
    background->m_corner_size = kCornerSize;
    background->m_draw_border = background->m_draw_background = true;
    background->m_fill_color.fill(panel);
    background->m_border_color.fill(panel);
    setBackgroundArea(background);

    // The font must be settled before the areas are made: the samples are measured with it, and
    // setField later writes with it.
    if (!isJapanese() && !isKorean() && !isSimplifiedChinese())
        m_font_name = u"Arial";
    UI_interface_layout pane;
    pane.m_layout_mode = kLayoutRows;
    pane.m_align = 2;
    pane.m_vertical_align = 1;
    const Canvas_color clear{0, 0, 0, 0};
    // Makes a field in clear colour, so it stays invisible until setField writes it, and records
    // the alignment that setField has to repeat. The order of the calls is the order of the areas
    // in the pane.
    const auto add = [&](Field field, const ustring& sample, float size, bool styled, std::int32_t alignment) {
        m_fields[field] = makeTextArea(pane, canvas, sample, clear, m_font_name, size, styled, alignment);
        m_alignments[field] = styled ? alignment : 2;
        return m_fields[field];
    };
    const auto margins = [](UI_interface_area& area, float right) { area.m_margin_right = right; };

    add(kName, ustring(kNameSampleLength, u'0'), kNameSize, true, 2)->setShift(0, kNameY);
    // A click on the name posts this command, which makes the section name act as a button.
    m_fields[kName]->m_uicmd = kGoToMenu;
    pane.addSpacer(canvas, kRowGap);

    auto beat = add(kBeat, u"00", kBeatSampleSize, true, 3);
    margins(*beat, kBeatMargin);
    beat->setShift(kCountersX, kCountersY);
    // The sample includes the slash because the sync writes it in front of the count.
    auto beats = add(kBeatCount, u"/00", kBeatSampleSize, true, 1);
    margins(*beats, kBeatCountMargin);
    beats->setShift(kCountersX, kCountersY);
    add(kMeasure, u"1000", kMeasureSize, false, 0)->setShift(kCountersX, kCountersY);
    auto second = add(kSecondTempo, u"000", kSecondTempoSize, true, 3);
    margins(*second, kSecondTempoMargin);
    second->setShift(kCountersX, kCountersY);
    add(kTempo, u"000", kTempoSize, true, 1)->setShift(kCountersX, kCountersY);
    pane.addSpacer(canvas, kRowGap);

    add(kRepeat, u"||:  00 of 00  :||", kRepeatSize, true, 2)->setShift(0, kRepeatY);
    pane.addSpacer(canvas, kRowGap);

    // The three fields share one sample with a colon, although the seconds end in a point or a
    // comma.
    for (Field field : {kHours, kMinutes, kSeconds}) {
        auto time = add(field, u"00:", kTimeSize, false, 0);
        margins(*time, kTimeMargin);
        time->setShift(kTimeX, kTimeY);
    }
    add(kFrames, u"000", kTimeSize, false, 0)->setShift(kTimeX, kTimeY);
    pane.addSpacer(canvas, kRowGap);

    pane.numberAreas(canvas);
    // Moving the pane moves its shared pointers, not the areas, so the entries in m_fields stay
    // valid.
    m_panes.push_back(std::move(pane));
    // The new areas hold transparent samples, so every field has to be written even if the record
    // has not changed. If the display is hidden the sync returns at once and the flag waits for a
    // later one.
    m_force = true;
    syncFromState(nullptr);
}

// Does nothing for a field whose area has not been built yet, so a sync may come before the first
// build.
void UI_perform_hud::setField(Field field, const ustring& text, float size, Colour colour)
{
    UI_interface_area* area = m_fields[field].get();
    if (!area)
        return;
    if (UI_item_text* item = area->firstTextItem()) {
        const Canvas_color& c = m_colours[colour];
        item->setBoxText({m_font_name, u"", size, false, false}, c, c, c, text, m_alignments[field]);
    }
    // Areas are built without a background; the first write switches it on, so an unwritten field
    // shows no box.
    area->m_draw_background = true;
    area->m_fill_color.fill(m_colours[kFieldBackground]);
    area->setInvalidated(true);
}

// Compares with m_shown, so it has to run before the sync copies m_info there. The three flags
// force a write where the numbers are equal.
void UI_perform_hud::setTimeFields(const Score_timecode& time, bool all, bool hours, bool minutes)
{
    const Score_timecode& shown = m_shown.timecode;
    if (all || hours || time.m_hours != shown.m_hours)
        setField(kHours, format("%02ld:", long(time.m_hours)), kTimeSize, kTimeColour);
    if (all || minutes || time.m_minutes != shown.m_minutes)
        setField(kMinutes, format("%02ld:", long(time.m_minutes)), kTimeSize, kTimeColour);
    // The frame rate kind picks the mark after the seconds: 7 seconds read "07," for kind 5 and
    // "07." for the others.
    const char* secondsFormat = m_info.frame_rate_kind == 5 ? "%02ld," : "%02ld.";
    if (all || time.m_seconds != shown.m_seconds)
        setField(kSeconds, format(secondsFormat, long(time.m_seconds)), kTimeSize, kTimeColour);
    if (all || time.m_frames != shown.m_frames)
        setField(kFrames, format("%02ld", long(time.m_frames)), kTimeSize, kTimeColour);
}

void UI_perform_hud::syncFromState(UI_state*)
{
    if (m_hidden)
        return;
    // Before the first record just the name field is filled. m_force stays set on this path, so
    // the first record writes the other fields too.
    if (!m_received) {
        setField(kName, ustring(1, kTriangle) + rehearsalMarks(), kNameSize, kNameColour);
        flushAreaInvalidations();
        return;
    }
    const Ply_display& now = m_info;
    const Ply_display& was = m_shown;
    const bool all = m_force;
    if (all || !sameText(now.measure_number_text, was.measure_number_text))
        setField(kMeasure, textOf(now.measure_number_text), kMeasureSize, kMeasureColour);
    // A new beat rewrites the beat count as well, so the two halves of "3/4" are redrawn together.
    const bool beatChanged = all || !sameText(now.beat_text, was.beat_text);
    if (beatChanged)
        setField(kBeat, textOf(now.beat_text), kBeatSize, kBeatColour);
    if (beatChanged || !sameText(now.beats_in_measure_text, was.beats_in_measure_text))
        setField(kBeatCount, u"/" + textOf(now.beats_in_measure_text), kBeatSize, kBeatColour);
    if (all || !sameText(now.rehearsal_text, was.rehearsal_text))
        setField(kName, performHudSectionText(textOf(now.rehearsal_text)), kNameSize, kNameColour);
    if ((all || now.score_tempo != was.score_tempo) && tempoShown(now.score_tempo))
        setField(kSecondTempo, format("%.0f", now.score_tempo), kSecondTempoSize, kSecondTempoColour);
    if ((all || now.tempo != was.tempo) && tempoShown(now.tempo))
        setField(kTempo, format("%.0f", now.tempo), kTempoSize, kTempoColour);
    // These are the values that decide the line's text or its colour; one left out of the test
    // could change without being shown.
    if (all || now.hold_pending != was.hold_pending || now.in_repeat != was.in_repeat ||
        now.vamp_looping != was.vamp_looping || now.pass != was.pass || now.passes != was.passes ||
        now.loop_measures != was.loop_measures) {
        // A pending hold changes the colour alone: the text still gives the passes, or nothing
        // outside a repeat.
        const bool vamp = now.hold_pending || now.vamp_looping;
        setField(kRepeat, repeatText(now), kRepeatSize, vamp ? kVampColour : kRepeatColour);
    }
    // A new frame rate kind forces the time fields, since it can change the mark after the seconds
    // while the number stays the same.
    setTimeFields(now.timecode, all || now.frame_rate_kind != was.frame_rate_kind, false, false);
    m_force = false;
    // This comes last because "was" refers to m_shown; copying sooner would make the comparisons
    // above find no difference.
    m_shown = m_info;
    flushAreaInvalidations();
}

void UI_perform_hud::runClock(const UI_state& state)
{
    if (m_hidden || !m_received || !state.modes().isPlaying() || state.modes().isPlayWaiting())
        return;
    const std::int32_t kind = std::int32_t(m_info.frame_rate_kind);
    Score_timecode time;
    // The time is worked out afresh from the record on each call, so rounding does not build up. A
    // record at 10 s that arrived at clock 100.0 gives 12.5 s when the clock reads 102.5.
    setTimecodeFromSeconds(time, timecodeToSeconds(m_info.timecode, kind) + (s_clock() - m_arrived), kind);
    const Score_timecode& record = m_info.timecode;
    // Hours and minutes are written once they have moved away from the record's, while seconds and
    // frames are written on each call.
    if (time.m_hours != record.m_hours)
        setField(kHours, format("%02ld:", long(time.m_hours)), kTimeSize, kTimeColour);
    if (time.m_minutes != record.m_minutes)
        setField(kMinutes, format("%02ld:", long(time.m_minutes)), kTimeSize, kTimeColour);
    setField(kSeconds, format(kind == 5 ? "%02ld," : "%02ld.", long(time.m_seconds)), kTimeSize, kTimeColour);
    setField(kFrames, format("%02ld", long(time.m_frames)), kTimeSize, kTimeColour);
    flushAreaInvalidations();
}
