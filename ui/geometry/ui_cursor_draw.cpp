// Cursor decorations and the insertion bar.
#include "ui/geometry/ui_cursor_draw.h"

#include "core/core_enum_codes.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "ui-interface/ui_fonts.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/state/ui_state.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// These codes are handed to setElementColor, so the functions below choose a state (on, off,
// playing, faded) and leave the actual colour to the canvas.
constexpr std::int32_t kElementCursorItemOn = ENUM_OUTPUT_ELEMENT_CRTM;
constexpr std::int32_t kElementCursorOff = ENUM_OUTPUT_ELEMENT_CRTO;
constexpr std::int32_t kElementCursorBar = ENUM_OUTPUT_ELEMENT_CRBR;
constexpr std::int32_t kElementPartBar = ENUM_OUTPUT_ELEMENT_PTBR;
constexpr std::int32_t kElementPartBarFaded = ENUM_OUTPUT_ELEMENT_PTBF;
constexpr std::int32_t kElementPlayingBar = ENUM_OUTPUT_ELEMENT_PLBR;
constexpr std::int32_t kElementWaitingBar = ENUM_OUTPUT_ELEMENT_WTBR;
constexpr std::int32_t kElementVampBar = ENUM_OUTPUT_ELEMENT_VMBR;
constexpr std::int32_t kElementStoppedBar = ENUM_OUTPUT_ELEMENT_SPBR;
constexpr std::int32_t kElementStoppedBarFaded = ENUM_OUTPUT_ELEMENT_SPBF;
constexpr std::int32_t kElementCursorVoice12 = ENUM_OUTPUT_ELEMENT_CV12;
constexpr std::int32_t kElementScoreVoice1 = ENUM_OUTPUT_ELEMENT_SV1;
constexpr std::int32_t kElementScoreVoice12 = ENUM_OUTPUT_ELEMENT_SV12;
constexpr std::int32_t kElementPasteDestination = ENUM_OUTPUT_ELEMENT_PSDN;
// The paste destination dots, in staff spaces.
constexpr float kPasteMarkWidth = 0.75f;

// Null until setPasteStaffLister stores a function. While it is null the paste destination dots
// are not drawn at all.
std::atomic<Paste_staff_lister> g_paste_staff_lister{nullptr};

// The sidebar font's bend glyphs for bend types 0-12.
constexpr const char16_t* kBendGlyphs[] = {u"Y", u"\\", u"[", u"Z", u"]", u"^", u"_",
                                           u"`", u"m",  u"n", u"l", u"k", u"a"};

// Widens plain C text one byte at a time, with no UTF-8 decoding, so callers should pass ASCII.
ustring ascii(const char* text)
{
    ustring out;
    // The step through unsigned char stops sign extension where char is signed: byte 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (const char* p = text; *p != 0; ++p)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return out;
}

// Returns null when the pointer's system index is negative or past the end of this layout, so
// callers must test it. The result points into m_systems and lasts only as long as that vector is
// left unchanged.
const Score_system* hitSystem(const Score_layout& layout, const UI_state& state)
{
    const std::int32_t index = state.pointer().pointerInfo().m_lox.m_system_idx;
    if (index < 0 || static_cast<std::size_t>(index) >= layout.m_systems.size())
        return nullptr;
    return &layout.m_systems[static_cast<std::size_t>(index)];
}

// Null when no system is hit; otherwise whatever getStaff gives for the pointer's staff index,
// which callers also test for null before use.
const Score_sys_staff* hitStaff(const Score_layout& layout, const UI_state& state)
{
    const Score_system* system = hitSystem(layout, state);
    return system != nullptr ? system->getStaff(state.pointer().pointerInfo().m_lox.m_staff_idx) : nullptr;
}

Canvas_fontspec labelFont(float size, bool bold)
{
    Canvas_fontspec font;
    font.m_font_family = uiFontForLanguage();
    font.m_font_size = size;
    font.m_font_bold = bold;
    font.m_font_variant = bold ? u"Bold" : u"";
    return font;
}

// Outlines a box around the staff under the pointer, then runs solid bars from the box to the top
// and bottom of the system, so the horizontal position can be compared with the other staves. Y
// grows upwards here: top is the larger value.
void drawStaffHighlight(Area_painter& painter, const UI_state& state)
{
    Canvas_output& canvas = *painter.canvas;
    const Score_layout& layout = *painter.layout;
    const Score_system* system = hitSystem(layout, state);
    const Score_sys_staff* staff = hitStaff(layout, state);
    if (system == nullptr || staff == nullptr)
        return;
    // The box starts half a space left of the pointer and is 2.5 spaces wide. Both values are
    // snapped to pixels so that its edges stay crisp at any zoom.
    float x = canvas.snapToPixel(state.pointer().pointerX() - layout.spacesToUnits(0.5f));
    float width = canvas.snapToPixel(layout.spacesToUnits(2.5f));
    const float bottom = staff->m_center + staff->m_bottom_staffline * staff->m_line_spc - 4.0f;
    const float top = staff->m_center + staff->m_top_staffline * staff->m_line_spc + 4.0f;
    const float line = canvas.defaultLineWidth();
    canvas.setElementColor(kElementCursorBar);
    canvas.setLineWidth(line);
    canvas.beginPath();
    canvas.rectangle(x, bottom, width, top - bottom);
    canvas.stroke();
    // A system with one staff has nothing above or below to connect to, so the box alone is
    // enough.
    if (system->m_staves.size() < 2)
        return;
    // The stroke reaches half a line outside the rectangle, so the filled bars are widened to line
    // up with its outer edges. With a line of 1, a box at x 100 and 20 wide gives bars at 99.5 and
    // 21 wide.
    x -= line * 0.5f;
    width += line;
    // The first shown staff gets no bar above it and the last shown staff none below. The bars
    // begin half a line beyond the box, at the outer edge of its stroke, so they do not paint over
    // the outline.
    if (staff != system->firstShownStaff())
        canvas.fillRect(x, top + line * 0.5f, width, system->m_bounds.top - (top + line * 0.5f));
    if (staff != system->lastShownStaff())
        canvas.fillRect(x, system->m_bounds.bottom, width, (bottom - line * 0.5f) - system->m_bounds.bottom);
}

// Shows which voices new notes go to, as "v2" or "v1+2". Voice 1 alone is the ordinary case and
// gets no label, nor does an empty voice list.
void drawVoiceLabel(Area_painter& painter, const UI_state& state)
{
    const std::vector<std::uint8_t>& voices = state.entry().voices();
    if (voices.empty() || (voices.size() == 1 && voices.front() == 1))
        return;
    if (!state.modes().isDurationCursorMode())
        return;
    const Score_sys_staff* staff = hitStaff(*painter.layout, state);
    if (staff == nullptr)
        return;
    char text[16];
    std::int32_t element = ENUM_OUTPUT_ELEMENT_DEFAULT;
    if (voices.size() == 1) {
        std::snprintf(text, sizeof text, "v%d", voices.front());
        // Voices 1 to 4 have their own colours, found by offset from the CV1 code, which relies on
        // those four codes being consecutive. A single voice outside that range keeps the default
        // element.
        if (voices.front() >= 1 && voices.front() <= 4)
            element = ENUM_OUTPUT_ELEMENT_CV1 + voices.front() - 1;
    } else {
        // Only the first two voices are named, even if the list holds more. Two 8-bit numbers need
        // at most nine characters with the terminator ("v255+255"), which fits the buffer.
        std::snprintf(text, sizeof text, "v%d+%d", voices[0], voices[1]);
        element = kElementCursorVoice12;
    }
    // The label goes on the side of the staff away from the pointer: below it when the pointer is
    // above the centre line, above it otherwise. That keeps the text clear of the item drawn at
    // the pointer.
    const float y = state.pointer().pointerY() > staff->m_center ? staff->barlineBottomY() - 2.5f * staff->m_spc
                                                                 : staff->barlineTopY() + 1.5f * staff->m_spc;
    Canvas_output& canvas = *painter.canvas;
    canvas.setElementColor(element);
    canvas.textPos(state.pointer().pointerX(), y, 1.0f);
    canvas.showTextWithFont(labelFont(7.0f, true), ascii(text));
}

// Labels the tuplet about to be entered with its count and a letter for the note value. A count of
// zero means no tuplet is set, and nothing is drawn.
void drawTupletLabel(Area_painter& painter, const UI_state& state)
{
    if (!uiModeIn(state.modes().mode(), {kModeNote, kModeRest, kModeTabNote}) || state.entry().tupletFits() == 0)
        return;
    const Score_sys_staff* staff = hitStaff(*painter.layout, state);
    if (staff == nullptr)
        return;
    const std::uint32_t d = state.entry().tupletDuration().m_divis;
    // The divisor selects the letter: 4 is a quarter and gives 'q', 8 an eighth and gives 'e'.
    // With a count of 3 and a divisor of 8 the label reads "3e". Divisors not listed show '?'.
    const char letter = d == 1 ? 'w' : d == 2 ? 'h' : d == 4 ? 'q' : d == 8 ? 'e' : d == 16 ? 's' : d == 32 ? 't' : '?';
    char text[24];
    std::snprintf(text, sizeof text, "%u%c", state.entry().tupletFits(), letter);
    const float y = state.pointer().pointerY() > staff->m_center ? staff->barlineBottomY() - 3.0f * staff->m_spc
                                                                 : staff->barlineTopY() + 3.0f * staff->m_spc;
    Canvas_output& canvas = *painter.canvas;
    canvas.setElementColor(kElementCursorItemOn);
    canvas.textPos(state.pointer().pointerX(), y, 1.0f);
    canvas.showTextWithFont(labelFont(7.0f, true), ascii(text));
}

// The vertical extent of a barline mark: the system's shown staves when the
// pointer is over a staff, else two spaces around the pointer.
void barlineExtent(const Area_painter& painter, const UI_state& state, float& bottom, float& top)
{
    // The hit system is consulted only when pointer info exists; otherwise the extent falls back
    // to the pointer's height, so the mark still follows the pointer off the staves.
    const Score_system* system = state.pointer().hasPointerInfo() ? hitSystem(*painter.layout, state) : nullptr;
    if (system != nullptr && system->firstShownStaff() != nullptr) {
        top = system->firstShownStaff()->barlineTopY();
        bottom = system->lastShownStaff()->barlineBottomY();
        return;
    }
    const float two = painter.layout->spacesToUnits(2.0f);
    bottom = state.pointer().pointerY() - two;
    top = state.pointer().pointerY() + two;
}

// The x given is the centre of the line, so callers that want a gap between two lines must add
// half of each width to it.
void verticalLine(Canvas_output& canvas, float x, float bottom, float top, float width)
{
    canvas.setLineWidth(width);
    canvas.beginPath();
    canvas.moveTo(x, bottom);
    canvas.lineTo(x, top);
    canvas.stroke();
}

// Draws a round dot as a very short segment with round caps; the line width becomes the diameter.
// The 0.01 length gives the caps a segment to sit on. Butt caps are set again at the end because
// the bars and boxes drawn later share this canvas.
void dot(Canvas_output& canvas, float x, float y, float width)
{
    canvas.setOption(kOptionRoundCaps);
    canvas.setLineWidth(width);
    canvas.beginPath();
    canvas.moveTo(x, y);
    canvas.lineTo(x + 0.01f, y);
    canvas.stroke();
    canvas.setOption(kOptionButtCaps);
}

// Draws the barline itself at the pointer in place of a cursor object. The element is the "off"
// one when the pointer has no staff information.
void drawBarlineMark(Area_painter& painter, const UI_state& state)
{
    Canvas_output& canvas = *painter.canvas;
    const Score_layout& layout = *painter.layout;
    const Canvas_glyphset& g = layout.m_glyphset;
    const bool found = state.pointer().hasPointerInfo();
    canvas.setElementColor(found ? kElementCursorItemOn : kElementCursorOff);
    const float x = canvas.snapToPixelCenter(state.pointer().pointerX());
    float bottom = 0.0f, top = 0.0f;
    barlineExtent(painter, state, bottom, top);
    const float line = canvas.defaultLineWidth();
    // Both widths have a floor taken from the canvas's default line. At small zoom the thick line
    // thus stays at least two default lines wide and can still be told from a thin one at its
    // floor.
    const float thick = std::max(g.m_thickline_thickness, 2.0f * line);
    const float thin = std::max(g.m_barline_thickness, line);
    const std::uint32_t mode = state.modes().mode();
    if (mode == kModeBarline) {
        verticalLine(canvas, x, bottom, top, thin);
    } else if (mode == kModeDoubleBar) {
        verticalLine(canvas, x, bottom, top, thin);
        // Half a space need not be a whole number of pixels, so the second line is snapped again;
        // otherwise the two lines could differ in sharpness.
        verticalLine(canvas, canvas.snapToPixelCenter(x + layout.spacesToUnits(0.5f)), bottom, top, thin);
    } else if (mode == kModeFinalBar) {
        verticalLine(canvas, x, bottom, top, thick);
        verticalLine(canvas, x - (thick / 2 + g.m_thickline_gap + thin / 2), bottom, top, thin);
    } else if (mode == kModeRepeat) {
        // The sign mirrors the whole mark around the thick line: repeat type 3 puts the thin line
        // and the dots to its left, other types to its right.
        const float h = state.entry().repeatType() == 3 ? -1.0f : 1.0f;
        verticalLine(canvas, x, bottom, top, thick);
        const float thin_x = x + h * (thick / 2 + std::max(g.m_thickline_gap, line) + thin / 2);
        verticalLine(canvas, thin_x, bottom, top, thin);
        const float dots_x = thin_x + h * std::max(g.m_repeat_dot_gap, line);
        const Score_system* system = found ? hitSystem(layout, state) : nullptr;
        if (system != nullptr) {
            // Each shown staff gets its own pair of dots, half a space either side of its centre
            // and scaled by that staff's own spacing. Hidden staves are passed over.
            for (const Score_sys_staff& staff : system->m_staves) {
                if (staff.m_is_hidden)
                    continue;
                dot(canvas, dots_x, staff.m_center + staff.m_spc * 0.5f, g.m_dot_diameter);
                dot(canvas, dots_x, staff.m_center - staff.m_spc * 0.5f, g.m_dot_diameter);
            }
        } else {
            // With no system under the pointer there is no staff centre to use, so one pair of
            // dots is placed around the pointer, using the layout's space.
            dot(canvas, dots_x, state.pointer().pointerY() + layout.spacesToUnits(0.5f), g.m_dot_diameter);
            dot(canvas, dots_x, state.pointer().pointerY() - layout.spacesToUnits(0.5f), g.m_dot_diameter);
        }
    }
}

// Draws a sample ending bracket from the pointer: up by the notch, twelve spaces across and down
// again, with "1." inside. The number is fixed and does not depend on what the score already
// holds.
void drawEndingMark(Area_painter& painter, const UI_state& state)
{
    Canvas_output& canvas = *painter.canvas;
    const Score_layout& layout = *painter.layout;
    const bool found = state.pointer().hasPointerInfo();
    canvas.setElementColor(found ? kElementCursorItemOn : kElementCursorOff);
    const float x = state.pointer().pointerX();
    const float y = state.pointer().pointerY();
    const float height = layout.spacesToUnits(layout.m_glyphset.m_ending_notch);
    canvas.setLineWidth(std::max(layout.m_glyphset.m_ending_thickness, canvas.defaultLineWidth()));
    canvas.beginPath();
    canvas.moveTo(x, y);
    canvas.lineTo(x, y + height);
    canvas.lineTo(x + layout.spacesToUnits(12.0f), y + height);
    canvas.lineTo(x + layout.spacesToUnits(12.0f), y);
    canvas.stroke();
    canvas.textPos(x + layout.spacesToUnits(0.375f), y, 1.0f);
    canvas.showTextString(layout.selectStyleFont(canvas, 19), u"1.");
}

// Null means the type has no label; modeLabel turns that into empty text.
const char* octaveText(std::int32_t type)
{
    switch (type) {
    case 2:
        return "8va";
    case 3:
        return "8vb";
    case 4:
        return "15ma";
    case 5:
        return "15mb";
    default:
        return nullptr;
    }
}

// The label beside the pointer in the modes that show one; false when the
// mode draws the cursor object instead.
bool modeLabel(const UI_state& state, float space, ustring& text, Canvas_fontspec& font, bool& centred)
{
    const std::uint32_t mode = state.modes().mode();
    // The default font and centring are set first, so only the modes that need something else,
    // such as bends and glissandi, replace them below.
    font = labelFont(2.0f * space, true);
    centred = true;
    const auto translated = [&](const char16_t* word) { text = translate(word, "ui_screen"); };
    if (mode == kModeBeamTool)
        translated(u"BEAM");
    else if (mode == kModeChordSymbolTypeIn)
        translated(u"CHORD");
    else if (mode == kModeEnharmonicTool)
        translated(u"ENH");
    else if (mode == kModeTextBox)
        translated(u"TEXT");
    else if (mode == kModeTieTool)
        translated(u"TIE");
    else if (mode == kModePresetExpression)
        translated(u"USER");
    else if (mode == kModeSlurFirst)
        translated(u"SLUR");
    else if (mode == kModeSlurSecond)
        translated(u"SLUR...");
    else if (mode == kModeTrillSecond)
        text = u"...";
    else if (mode == kModeBend) {
        const std::int32_t t = state.entry().bendType();
        // The bounds match the thirteen entries of kBendGlyphs, so a new bend type needs both an
        // entry there and a wider check here. Other values show "?".
        text = t >= 0 && t <= 12 ? kBendGlyphs[t] : u"?";
        font = Canvas_fontspec{u"QelSidebar", u"", 20.0f, false, false};
        centred = false;
    } else if (mode == kModeGlissandoFirst || mode == kModeGlissandoSecond) {
        // Types other than 2 and 3 leave the text empty, yet the function still returns true. Then
        // drawCursorLabel draws nothing and the cursor object is not drawn either.
        text = state.entry().glissType() == 2 ? u"gliss." : state.entry().glissType() == 3 ? u"port." : u"";
        font = Canvas_fontspec{u"Baskerville", u"Bold Italic", 7.0f, true, true};
    } else if (mode == kModeHairpinFirst) {
        text = state.entry().hairpinAsText() ? (state.entry().hairpinDir() == 1 ? u"cresc. -" : u"dim. -")
                                             : (state.entry().hairpinDir() == 1 ? u"<" : u">");
    } else if (mode == kModeHairpinSecond) {
        // The second click of a text hairpin has no label, so returning false makes drawCursor
        // draw the cursor object.
        if (state.entry().hairpinAsText())
            return false;
        text = state.entry().hairpinDir() == 1 ? u"<..." : u">...";
    } else if (mode == kModeLyric) {
        char buffer[24] = "LYR";
        // The verse number is added only from the second verse on: verse 1 reads "LYR", verse 2
        // "LYR v2".
        if (state.entry().lyricVerseNum() > 1)
            std::snprintf(buffer, sizeof buffer, "LYR v%u", state.entry().lyricVerseNum());
        text = ascii(buffer);
    } else if (mode == kModeOctaveFirst || mode == kModeOctaveSecond) {
        const char* base = octaveText(state.entry().octaveType());
        // Both clicks share the same text, and the second adds "..." to show that the end is still
        // to be placed: "8va", then "8va...".
        text = base == nullptr ? ustring() : ascii(base) + (mode == kModeOctaveSecond ? u"..." : u"");
    } else if (mode == kModeTabNote) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d", state.entry().tabNumber());
        text = ascii(buffer);
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Empty text or invalid pointer information draws nothing, so callers can pass a label without
// testing it first.
void drawCursorLabel(Area_painter& painter, const UI_state& state, const ustring& text, const Canvas_fontspec& font,
                     bool centred)
{
    if (state.pointer().isPointerInfoInvalid() || text.empty())
        return;
    Canvas_output& canvas = *painter.canvas;
    // The label takes the "off" element when no staff was found, or when the staff's type is among
    // those the current item may not go on.
    const bool off = !state.pointer().infoFound() ||
                     state.pointer().cursorInvalidStaffs().count(state.pointer().pointerInfo().m_staff_type) != 0;
    canvas.setElementColor(off ? kElementCursorOff : kElementCursorItemOn);
    Canvas_style_ref* ref = canvas.getStyleRef(font);
    const Canvas_text_bounds extent = canvas.measureTextImage(ref, text);
    float y = state.pointer().pointerY();
    // Text is placed by its baseline, so it is lowered by half its measured height to bring its
    // middle to the pointer. Bounds of 8 and 0 lower it by 4.
    if (centred)
        y -= (extent.top - extent.bottom) * 0.5f;
    canvas.textPos(state.pointer().pointerX(), y, 1.0f);
    canvas.showTextString(ref, text);
}

// Draws the staff highlight and entry labels first and the item itself last, so the item lies on
// top. Exactly one of barline mark, ending mark, text label or cursor object is tried.
void drawCursor(Area_painter& painter, UI_state& state)
{
    // When the state hides the cursor object, the highlight and labels go with it. A drag
    // overrides this, because the dragged object must stay visible.
    if (!state.pointer().inDrag() && state.hidesCursorObject())
        return;
    const std::uint32_t mode = state.modes().mode();
    const bool barline = uiModeIn(mode, {kModeBarline, kModeDoubleBar, kModeFinalBar, kModeRepeat});
    // Barline marks already span the system, so they get no staff box. During a drag the box and
    // entry labels are left out as well.
    if (!barline && !state.pointer().inDrag() && state.pointer().hasPointerInfo()) {
        drawStaffHighlight(painter, state);
        drawVoiceLabel(painter, state);
        drawTupletLabel(painter, state);
    }
    if (mode == kModeStep && state.pointer().hasPointerInfo())
        drawVoiceLabel(painter, state);
    if (barline) {
        drawBarlineMark(painter, state);
        return;
    }
    if (mode == kModeEnding) {
        drawEndingMark(painter, state);
        return;
    }
    ustring text;
    Canvas_fontspec font;
    bool centred = true;
    if (modeLabel(state, painter.layout->spaceSize(), text, font, centred))
        drawCursorLabel(painter, state, text, font, centred);
    else
        drawCursorObject(painter, state);
}

// Draws the real score object at the pointer through its own draw method, so the cursor looks like
// what will be entered. It is drawn once, or once per staff for a signature meant for the whole
// system.
void drawCursorObject(Area_painter& painter, UI_state& state)
{
    if (!state.pointer().cursorObject()) {
        logMessage(kLogCursor, u"drawCursorObject with null cursor object");
        return;
    }
    if (state.pointer().isPointerInfoInvalid()) {
        logMessage(kLogCursor, u"drawCursorObject in invalid period");
        return;
    }
    Score_layout& layout = *painter.layout;
    Canvas_output& canvas = *painter.canvas;
    // A system is indexed below even when the pointer is not over a staff, so an empty layout has
    // to be turned away here.
    if (layout.m_systems.empty() || !state.pointer().isPointerInVisibleRect())
        return;
    const bool on_staff = state.pointer().hasPointerInfo() && hitStaff(layout, state) != nullptr;
    TBox_locator lox = on_staff ? state.pointer().pointerInfo().m_lox : TBox_locator{};
    Score_system& system = layout.m_systems[static_cast<std::size_t>(lox.m_system_idx)];
    std::int32_t first = lox.m_staff_idx;
    std::int32_t last = lox.m_staff_idx;
    // The loop covers every staff of the system only if the pointer is really on a staff;
    // elsewhere a single copy follows the pointer.
    if (on_staff && state.isSignatureForAllStaves()) {
        first = 0;
        last = static_cast<std::int32_t>(system.m_staves.size()) - 1;
    }
    Score_object& object = *state.pointer().cursorObject();
    const bool is_note = object.isNoteObject() || object.isRest() || object.isGrace();
    std::int32_t voice_element = 0;
    if (is_note) {
        const std::vector<std::uint8_t>& voices = state.entry().voices();
        if (voices.size() > 1) {
            voice_element = kElementScoreVoice12;
        } else {
            const std::uint8_t v = voices.empty() ? 1 : voices.front();
            // Voices 5 to 8 reuse the colours of 1 to 4: voice 6 gives layer 1, the same as voice
            // 2. The layer is added to the SV1 code, so those codes must stay consecutive.
            const std::int32_t layer = v == 2 || v == 6 ? 1 : v == 3 || v == 7 ? 2 : v == 4 || v == 8 ? 3 : 0;
            voice_element = kElementScoreVoice1 + layer;
        }
    }
    for (std::int32_t staff_idx = first; staff_idx <= last; ++staff_idx) {
        const Score_sys_staff* staff = system.getStaff(staff_idx);
        Score_pasteup_ctx ctx;
        ctx.m_canvas = &canvas;
        ctx.m_layout = &layout;
        ctx.m_system = &system;
        ctx.m_frame = system.getFrame(lox.m_frame_idx);
        ctx.m_box = system.getBox(lox.m_frame_idx, staff_idx);
        // The context's index is unsigned, so a negative staff index is raised to 0 rather than
        // wrapping to a huge number.
        ctx.m_staff_idx = static_cast<std::uint32_t>(std::max(staff_idx, 0));
        Score_draw_opts options;
        options.cursor_item = true;
        // At the origin, not at a column of the frame.
        options.m_detached = true;
        // Tested per staff, so one signature drawn across a system can look valid on some staves
        // and "off" on others.
        options.cursor_off =
            !on_staff || (staff != nullptr && state.pointer().cursorInvalidStaffs().count(staff->m_staff_type) != 0);
        if (voice_element != 0) {
            options.m_override_colour = true;
            options.m_override_element = voice_element;
        }
        float x = state.pointer().pointerX();
        float y = state.pointer().pointerY();
        if (state.pointer().inDrag()) {
            // The offset keeps the point where the object was grabbed under the pointer, instead
            // of making its origin jump there.
            x -= state.pointer().dragObjectOffset().x;
            y -= state.pointer().dragObjectOffset().y;
        }
        // In these modes the vertical position comes from the staff, not the pointer. This also
        // spreads a signature for the whole system over the staves; with the pointer's y the
        // copies would land on top of each other.
        if (on_staff && staff != nullptr &&
            uiModeIn(state.modes().mode(), {kModeClef, kModeGrace, kModeKeySignature, kModeNote, kModeTimeSignature}))
            y = staff->m_center;
        // The translation is undone after each copy; without the save and restore, the offsets
        // would add up from staff to staff.
        canvas.saveState();
        canvas.translateOrigin(x, y);
        canvas.drawInit(options);
        object.draw(ctx, options);
        canvas.restoreState();
    }
}

namespace {

// Fills and strokes the rectangle, so even a very narrow bar shows at least the width of a default
// line. The colour must be set beforehand.
void fillBar(Canvas_output& canvas, float x, float y, float width, float height)
{
    canvas.setLineWidth(canvas.defaultLineWidth());
    canvas.beginPath();
    canvas.rectangle(x, y, width, height);
    canvas.fillstroke();
}

// The bar at the position, over the shown staves of its system; false when
// the measure is not laid out.
bool drawBar(Area_painter& painter, const Score_pos& position, bool shifted, std::int32_t element,
             TRect* drawn = nullptr)
{
    Canvas_output& canvas = *painter.canvas;
    const Score_layout& layout = *painter.layout;
    const std::int32_t index = layout.systemIndexOfMeasure(static_cast<std::int32_t>(position.m_marker));
    if (index < 0)
        return false;
    const Score_system& system = layout.m_systems[static_cast<std::size_t>(index)];
    float left = 0.0f, width = 0.0f, y = 0.0f, height = 0.0f;
    barCursorExtent(&canvas, layout, position, shifted, left, width);
    // A zero width from barCursorExtent means there is no place for the bar, and nothing is drawn.
    // Setting the colour only after this test leaves the canvas's element unchanged on failure.
    if (width == 0.0f || !staffVerticalSpan(&canvas, system, y, height))
        return false;
    canvas.setElementColor(element);
    fillBar(canvas, left, y, width, height);
    if (drawn != nullptr)
        *drawn = TRect{left, y, width, height};
    return true;
}

// The box over the current part's staves at the current position.
void drawPartBox(Area_painter& painter, const UI_state& state, const Score_pos& position, std::int32_t element)
{
    Canvas_output& canvas = *painter.canvas;
    const Score_layout& layout = *painter.layout;
    const std::int32_t index = layout.systemIndexOfMeasure(static_cast<std::int32_t>(position.m_marker));
    if (index < 0 || state.selection().partId() == 0)
        return;
    const Score_system& system = layout.m_systems[static_cast<std::size_t>(index)];
    std::int32_t staves_of_part = 0;
    // Hidden staves count here, so a two-staff part with one staff hidden is still treated as
    // having several, and the staff number filter below still applies.
    for (const Score_sys_staff& staff : system.m_staves)
        if (staff.m_part_id == state.selection().partId())
            ++staves_of_part;
    bool any = false;
    float bottom = 0.0f, top = 0.0f;
    for (const Score_sys_staff& staff : system.m_staves) {
        if (staff.m_part_id != state.selection().partId() || staff.m_is_hidden)
            continue;
        // Staff number 0 stands for the whole part. A nonzero number narrows the box to that
        // staff, but only if the part has more than one.
        if (state.selection().staffNum() != 0 && staves_of_part > 1 &&
            staff.m_staff_num != state.selection().staffNum())
            continue;
        // The box covers at least two spaces either side of the centre, which keeps it usable on
        // staves with short barlines. With a centre of 100, a spacing of 6 and barlines from 94 to
        // 106, it runs from 88 to 112.
        const float b = std::min(staff.barlineBottomY(), staff.m_center - 2.0f * staff.m_spc);
        const float t = std::max(staff.barlineTopY(), staff.m_center + 2.0f * staff.m_spc);
        bottom = any ? std::min(bottom, b) : b;
        top = any ? std::max(top, t) : t;
        any = true;
    }
    if (!any)
        return;
    float left = 0.0f, width = 0.0f;
    barCursorExtent(&canvas, layout, position, false, left, width);
    bottom = canvas.snapToPixelCenter(bottom);
    top = canvas.snapToPixelCenter(top);
    canvas.setElementColor(element);
    fillBar(canvas, left, bottom, width, top - bottom);
}

}  // namespace

// Chooses the bar's look from the mode and play state. Without a range selection a bar is drawn in
// nearly every state; with one, a stopped bar appears only at the start of the range.
void drawInsertionCursor(Area_painter& painter, const UI_state& state)
{
    const Score_pos position = currentPosition(state);
    const bool playing = state.modes().isPlaying();
    if (!state.selection().hasRangeSelection()) {
        // Selected objects fade the bar, so that the selection stands out as what the next command
        // acts on.
        const bool faded = state.selection().hasSelectedObjects() || playing;
        const std::int32_t base = faded ? kElementStoppedBarFaded : kElementStoppedBar;
        // A real drag hides the bar, but a press that still counts as a click keeps it, so it does
        // not flicker on simple clicks.
        if (state.pointer().inDrag() && !state.pointer().isClickNotDrag())
            return;
        const std::uint32_t mode = state.modes().mode();
        if (mode == kModeRecord) {
            drawBar(painter, position, false, kElementPlayingBar);
        } else if (mode == kModeStep || mode == kModeRecordEngaged) {
            drawBar(painter, position, false, base);
        } else if (!state.modes().isPlayWaiting()) {
            if (playing) {
                // The shifted flag is passed only here, during a caesura; the other calls ask for
                // the unshifted position.
                drawBar(painter, position, state.modes().isPlayCaesura(),
                        state.modes().isVamping() ? kElementVampBar : kElementPlayingBar);
            } else {
                drawBar(painter, position, false, base);
                drawPartBox(painter, state, position, faded ? kElementPartBarFaded : kElementPartBar);
            }
        } else {
            TRect bar;
            // The ring is drawn only if the bar was, since it is built from the bar's rectangle.
            // It also relies on the colour and line width that drawBar left on the canvas.
            if (drawBar(painter, position, false, kElementWaitingBar, &bar)) {
                Canvas_output& canvas = *painter.canvas;
                // The ring stands a quarter space off the bar, but at least two default lines, so
                // the two do not merge at small zoom. A bar 4 wide at x 100 with a gap of 2 gives
                // a ring 8 wide at 98.
                const float g = std::max(canvas.snapToPixelEnd(painter.layout->spacesToUnits(0.25f)),
                                         2.0f * canvas.defaultLineWidth());
                canvas.beginPath();
                canvas.rectangle(bar.x - g, bar.y - g, bar.width + 2 * g, bar.height + 2 * g);
                canvas.stroke();
            }
        }
        return;
    }
    // The order matters: vamping and waiting are tested before plain playing so that their own
    // colours win if several states hold at once.
    if (state.modes().isVamping())
        drawBar(painter, position, false, kElementVampBar);
    else if (state.modes().isPlayWaiting())
        drawBar(painter, position, false, kElementWaitingBar);
    else if (playing)
        drawBar(painter, position, false, kElementPlayingBar);
    else if (positionsEqual(position, state.selection().start()))
        drawBar(painter, position, false, kElementStoppedBar);
}

// Replaces any earlier lister; passing null turns the dots off. The store is atomic, so it can
// meet a drawing in progress on another thread.
void setPasteStaffLister(Paste_staff_lister lister)
{
    g_paste_staff_lister.store(lister);
}

// Marks the staves a paste would go to with a dot on the top staff line at the caret. Needs select
// mode, a caret with a nonzero measure and no range selection.
void drawSelectionStaffMarks(Area_painter& painter, const UI_state& state, Score_document* document)
{
    // Loaded once into a local, so the pointer tested for null is the same one that is called,
    // even if the lister is replaced meanwhile.
    const Paste_staff_lister lister = g_paste_staff_lister.load();
    const Score_pos& caret = state.selection().start();
    if (lister == nullptr || document == nullptr || state.modes().mode() != kModeSelect ||
        state.selection().hasRangeSelection() || caret.m_marker == 0)
        return;
    Score_layout& layout = *painter.layout;
    const std::int32_t index = layout.systemIndexOfMeasure(static_cast<std::int32_t>(caret.m_marker));
    if (index < 0)
        return;
    std::vector<std::uint32_t> staves;
    lister(*document, layout, state, staves);
    if (staves.empty())
        return;
    Canvas_output& canvas = *painter.canvas;
    float left = 0.0f, width = 0.0f;
    barCursorExtent(&canvas, layout, caret, false, left, width);
    if (width == 0.0f)
        return;
    const Score_system& system = layout.m_systems[static_cast<std::size_t>(index)];
    canvas.setElementColor(kElementPasteDestination);
    for (const std::uint32_t i : staves) {
        // The lister's indices are checked against this system before use, because it may have
        // fewer staves than they assume; hidden staves get no dot.
        if (i >= system.m_staves.size() || system.m_staves[i].m_is_hidden)
            continue;
        const Score_sys_staff& staff = system.m_staves[i];
        dot(canvas, left, staff.m_center + staff.m_top_staffline * staff.m_line_spc,
            layout.spacesToUnits(kPasteMarkWidth));
    }
}
