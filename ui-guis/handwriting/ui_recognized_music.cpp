// The engine's recognised parts into the note staff and the meta staff of
// their stroke group: bars, clefs, time signatures, notes, chords and rests
// with their tuplets, articulations, ties, slurs and decorations.
#include "ui-guis/handwriting/ui_myscript_recognizer.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/document/score_part_maps.h"
#include "score/layout/score_layout.h"
#include "score/records/score_note_items.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/score_pitch.h"
#include "score_tools/score_tables.h"
#include "util/log.h"

#include <climits>
#include <cstdlib>

namespace hw = platform::handwriting;

// Working state for one recognised part, built in translateRecognizedPart and handed to each
// element translator. It holds references only, so the score, layout, key and both staves must
// outlive it. The staves are entries of m_note_staves and m_meta_staves, whose addresses std::map
// keeps stable while other entries are added.
struct UI_myscript_recognizer::Translation {
    const Score_document& document;
    const Score_layout& layout;
    const RecognizerStrokeKey& key;
    // Takes notes, rests, clefs, ties, slurs and decorations.
    UI_clipboard_staff& notes;
    // Takes bar styles, repeats and time signatures.
    UI_clipboard_staff& meta;
    // Inside the current measure, in whole notes.
    Score_dur position{0, 1};
    // Sum of the lengths of the current tuplet's members so far. readTuplet restarts it at a start
    // mark and adds to it, a bar clears it, and stampTupletSpan writes it to the members.
    Score_dur tuplet_span{0, 1};
};

namespace {

// Instrument, key, clef and tab tuning are all looked up here, so every element of a group is read
// under the state at the start of its first measure, even an element that follows a later bar.
Score_pos firstMeasureStart(const RecognizerStrokeKey& key)
{
    return Score_pos(key.first_measure, 0, 1, 0);
}

// A measure start in the entry: its marker and a fresh content run.
void addBarMarker(UI_clipboard_staff& staff)
{
    // The order matters: translators file into m_runs.back(), so the content run has to come after
    // the marker. copyTabStrings later counts measures by the runs flagged m_measure_start.
    staff.appendMeasureStart();
    staff.startRun(Score_dur(0, 1), 1);
}

// The C library's atoi on the text: 0 when it does not start with a number.
std::uint32_t leadingNumber(const std::string& text)
{
    // Parsing stops at the first character that is not part of the number, so "12 a" gives 12.
    // Zero and negative values also come back as 0, which lets the caller treat 0 as no number.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value > 0 && value <= INT_MAX ? std::uint32_t(value) : 0;
}

// Kinds 3 to 7 are articulations and become part of the notes packet. The result 0 means some
// other kind, and readDecorations then keeps the code it had. translateDecoration handles kinds
// outside this range, so the two never claim the same decoration.
std::uint16_t articulationOfKind(std::int64_t kind)
{
    switch (kind) {
    case 3:
        return ENUM_ARTICULATION_ACCENT;
    case 4:
        return ENUM_ARTICULATION_STACCATO;
    case 5:
        return ENUM_ARTICULATION_DASH;
    case 6:
        return ENUM_ARTICULATION_STACCATISSIMO;
    case 7:
        return ENUM_ARTICULATION_ACCENT2;
    default:
        return 0;
    }
}

// A stored divisor of 0 is read as 1, so the fraction can be used in comparisons and subtractions.
Score_dur packetDuration(const Core_packet& packet)
{
    std::uint32_t count = 0, divis = 1;
    packet.getUInt32(PROP_DURATION_COUNT, count);
    packet.getUInt32(PROP_DURATION_DIVIS, divis);
    return Score_dur(count, divis == 0 ? 1 : divis);
}

}  // namespace

Score_pitch pitchFromEngine(std::int64_t letter, std::int64_t octave, std::int64_t alteration,
                            const Score_document& document, const Score_layout& layout, const RecognizerStrokeKey& key)
{
    // The pitch is first built as the engine wrote it and then transposed in place. If the part is
    // not in the document there is no instrument or key to transpose by, and the untransposed
    // pitch is returned.
    Score_pitch pitch = pitchFromEngine(letter, octave, alteration);
    const Score_part* part = document.findPart(std::int32_t(key.part_id));
    if (part == nullptr)
        return pitch;
    const Score_rhythm_part_env env(*part);
    const Score_pos start = firstMeasureStart(key);
    Score_instrument instrument;
    env.instrumentAt(1, start, instrument);
    TKeysig_info keysig;
    env.keyAt(key.staff_num, start, keysig.m_tonic, keysig.m_tonic_mode);
    layout.transposeOneRecordForDisplay(instrument, pitch, keysig, 0);
    return pitch;
}

std::uint16_t combineArticulations(const std::set<std::uint16_t>& codes, std::uint16_t last)
{
    // Three outcomes: no code gives none, a single code stands for itself, and several codes go
    // through the pair table.
    if (codes.empty())
        return ENUM_ARTICULATION_NONE;
    if (codes.size() == 1)
        return *codes.begin();
    // The first two columns are the pair, the third its combined code. The first matching row
    // wins, so with accent, staccato and dash all present the staccato and dash row decides and
    // the accent is dropped.
    static constexpr std::uint16_t kPairs[][3] = {
        {ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_DASH, ENUM_ARTICULATION_MEZZO_STACCATO},
        {ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_DASH, ENUM_ARTICULATION_LEGATO_ACCENT},
        {ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_STACCATO_ACCENT},
        {ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_STACCATISSIMO, ENUM_ARTICULATION_STACCIS_ACCENT},
        {ENUM_ARTICULATION_ACCENT2, ENUM_ARTICULATION_DASH, ENUM_ARTICULATION_LEGATO_ACCENT2},
        {ENUM_ARTICULATION_ACCENT2, ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_STACCATO_ACCENT2},
        {ENUM_ARTICULATION_ACCENT2, ENUM_ARTICULATION_STACCATISSIMO, ENUM_ARTICULATION_STACCIS_ACCENT2},
    };
    for (const auto& pair : kPairs)
        if (codes.count(pair[0]) != 0 && codes.count(pair[1]) != 0)
            return pair[2];
    // Reached when several codes form no listed pair, such as dash with staccatissimo. It also
    // covers the none code beside one real articulation, where last is the real one.
    return last;
}

// Sends one operation on one object to the engine. An object in the answer belongs to the caller,
// who must pass it to release; use askNumber where only a number or record is wanted.
hw::Engine_answer UI_myscript_recognizer::ask(std::uint32_t interfaceId, std::uint32_t op, hw::Object_handle object,
                                              std::vector<std::int64_t> numbers)
{
    hw::Engine_call call;
    call.interface_id = interfaceId;
    call.operation = op;
    call.objects = {object};
    call.numbers = std::move(numbers);
    return m_api->call(m_engine, call);
}

hw::Engine_answer UI_myscript_recognizer::askNumber(std::uint32_t interfaceId, std::uint32_t op,
                                                    hw::Object_handle object, std::vector<std::int64_t> numbers)
{
    hw::Engine_answer answer = ask(interfaceId, op, object, std::move(numbers));
    // An object where a number was asked for is not used.
    release(answer.object);
    // Clearing the handle keeps a caller from using or releasing it a second time.
    answer.object = 0;
    return answer;
}

// Handle 0 means no object and is ignored, so callers can release an answer's object without
// testing it first.
void UI_myscript_recognizer::release(hw::Object_handle object)
{
    if (object != 0)
        m_api->releaseObject(m_engine, object);
}

// Fetches the characters of an engine text object as UTF-8. On failure it returns false and leaves
// out unchanged. The text object stays the caller's to release.
bool UI_myscript_recognizer::readText(hw::Object_handle text, std::string& out)
{
    // The name is passed with its padding: sizeof gives 8 bytes, not the 5 of the visible letters.
    static constexpr char kCharset[8] = {'U', 'T', 'F', '-', '8', 0, 0, 0};
    const hw::Object_handle charset = m_api->createObjectEx(m_engine, hw::kTypeCharset, kCharset, sizeof kCharset);
    hw::Engine_call call;
    call.interface_id = hw::kInterfaceText;
    call.operation = 0;
    call.objects = {text, charset};
    call.numbers = {hw::kTextBufferSize};
    const hw::Engine_answer answer = m_api->call(m_engine, call);
    // Released before the answer is tested, so the failing path does not leave the charset object
    // behind.
    release(charset);
    if (!answer.ok)
        return false;
    // The buffer holds the text and its terminating zero.
    out = answer.text.substr(0, std::size_t(hw::kTextBufferSize - 1));
    // Cuts at the first zero byte. Without one, find gives npos and the whole text is kept.
    out = out.substr(0, out.find('\0'));
    return true;
}

void UI_myscript_recognizer::translateRecognizedPart(hw::Object_handle part, const Score_document& document,
                                                     const Score_layout& layout, const RecognizerStrokeKey& key)
{
    // A failed or negative count returns before the maps are touched, so no staff entry appears
    // for the key. A count of 0 still creates both entries, each with an empty run.
    const hw::Engine_answer counted = askNumber(hw::kInterfacePart, 0, part);
    if (!counted.ok || counted.number < 0)
        return;
    const Score_part* scorePart = document.findPart(std::int32_t(key.part_id));
    // The subscript creates the entry on first use. Another part translated under the same key
    // continues in the same two staves.
    UI_clipboard_staff& notes = m_note_staves[key];
    UI_clipboard_staff& meta = m_meta_staves[key];
    notes.m_from_handwriting = meta.m_from_handwriting = true;
    notes.m_source = notes.m_dest = TStaff_ident(std::int32_t(key.part_id), key.staff_num);
    // The meta staff carries the ident 0, 0 instead of the group's part and staff, as bars and
    // time signatures are not tied to one staff.
    meta.m_source = meta.m_dest = TStaff_ident(0, 0);
    if (scorePart != nullptr)
        Score_rhythm_part_env(*scorePart).instrumentAt(1, firstMeasureStart(key), notes.m_instrument);
    // Both staves need an open run before the loop, because elements ahead of the first bar are
    // filed into the last run too.
    notes.startRun(Score_dur(0, 1), 1);
    meta.startRun(Score_dur(0, 1), 1);

    Translation t{document, layout, key, notes, meta};
    // Length of the last translated note, chord or rest. It is added to the position only when the
    // next one begins, so that ties, slurs and decorations met during a translation land on that
    // element's own start.
    Score_dur previous(0, 1);
    bool noteSeen = false;
    for (std::int64_t k = 0; k < counted.number; ++k) {
        // An element the engine cannot give is skipped and the walk goes on with the next index.
        const hw::Engine_answer element = ask(hw::kInterfacePart, 1, part, {k});
        if (!element.ok || element.object == 0)
            continue;
        Score_dur duration(0, 1);
        switch (m_api->getType(m_engine, element.object)) {
        case hw::kTypeBar:
            translateBar(t, element.object);
            // Positions count from the start of the measure, so a bar sets them back to zero. The
            // tuplet span goes too, because stampTupletSpan only looks inside the current run and
            // a bar has just opened a new one.
            t.position = t.tuplet_span = previous = Score_dur(0, 1);
            noteSeen = false;
            break;
        case hw::kTypeClef:
            translateClef(t, element.object);
            break;
        case hw::kTypeTimeSignature:
            // Only at a measure's start.
            if (!noteSeen)
                translateTimeSignature(t, element.object);
            break;
        case hw::kTypeNote:
        case hw::kTypeRest:
        case hw::kTypeChord: {
            // Three quarter notes show the steps: the first starts at 0 + 0, the second at 0 +
            // 1/4, the third at 1/4 + 1/4 = 1/2.
            t.position = addDurations(t.position, previous);
            const std::uint32_t type = m_api->getType(m_engine, element.object);
            const bool done = type == hw::kTypeNote   ? translateNote(t, element.object, duration)
                              : type == hw::kTypeRest ? translateRest(t, element.object, duration)
                                                      : translateChord(t, element.object, duration);
            if (done)
                previous = duration;
            // Set even when the translation gave nothing, so a time signature after an unreadable
            // note is still refused until the next bar.
            noteSeen = true;
            break;
        }
        default:
            break;
        }
        // The one place where an element's handle is released, whatever its type. The translators
        // release only the objects they ask for themselves.
        release(element.object);
    }
}

// Starts a new measure in both staves, which keeps their measure counts in step, then records the
// bar's repeat or style on the meta staff at the start of the new run.
bool UI_myscript_recognizer::translateBar(Translation& t, hw::Object_handle element)
{
    addBarMarker(t.notes);
    addBarMarker(t.meta);
    const hw::Engine_answer style = askNumber(hw::kInterfaceBar, 0, element);
    const hw::Engine_answer repeat = askNumber(hw::kInterfaceBar, 1, element);
    // An unanswered question counts as 0, which adds no packet and leaves a plain bar.
    const std::int64_t repeatValue = repeat.ok ? repeat.number : 0;
    const std::int64_t styleValue = style.ok ? style.number : 0;
    // A repeat takes precedence: a bar with both a repeat and a double or final style is recorded
    // as the repeat only.
    if (repeatValue == 1 || repeatValue == 2) {
        Core_packet packet(PACKET_SECTION_REPEAT);
        packet.setEnumCode(PROP_REPEAT_TYPE,
                           repeatValue == 1 ? ENUM_REPEAT_TYPE_REPEAT_START : ENUM_REPEAT_TYPE_REPEAT_END);
        t.meta.appendItem(Score_dur(0, 1), packet);
    } else if (styleValue == 2 || styleValue == 3) {
        Core_packet packet(PACKET_SECTION_BREAK);
        packet.setBool(PROP_DOUBLE_BAR, styleValue == 2);
        packet.setBool(PROP_FINAL_BAR, styleValue == 3);
        t.meta.appendItem(Score_dur(0, 1), packet);
    }
    return true;
}

// Only the symbol is required. A missing line or octave falls back to the plain form of the clef.
bool UI_myscript_recognizer::translateClef(Translation& t, hw::Object_handle element)
{
    const hw::Engine_answer symbol = askNumber(hw::kInterfaceClef, 0, element);
    const hw::Engine_answer line = askNumber(hw::kInterfaceClef, 1, element);
    const hw::Engine_answer octave = askNumber(hw::kInterfaceClef, 2, element);
    if (!symbol.ok || symbol.number < 0)
        return false;
    // INT_MAX stands for no answer. It matches none of the octave or line cases below, so it
    // selects the default clef types and is tested again before the line is used for a position.
    const std::int64_t lineValue = line.ok ? line.number : INT_MAX;
    const std::int64_t octaveValue = octave.ok ? octave.number : INT_MAX;
    std::uint16_t type = 0;
    switch (symbol.number) {
    case 0:
        type = octaveValue == 2    ? ENUM_CLEF_TYPE_TREBLE_15MA
               : octaveValue == 1  ? ENUM_CLEF_TYPE_TREBLE_8VA
               : octaveValue == -1 ? ENUM_CLEF_TYPE_TREBLE_8VB
                                   : ENUM_CLEF_TYPE_TREBLE;
        break;
    case 1:
        type = octaveValue == -1 ? ENUM_CLEF_TYPE_BASS_8VB : ENUM_CLEF_TYPE_BASS;
        break;
    case 2:
        type = lineValue == 3 ? ENUM_CLEF_TYPE_ALTO : ENUM_CLEF_TYPE_TENOR;
        break;
    default:
        return false;
    }
    const std::int32_t standard = clefStaffPosition(type);
    // A C clef sits on the line it was written on.
    const std::int64_t position =
        symbol.number == 2 && lineValue != INT_MAX ? 2 * lineValue - 6 : std::int64_t(standard);
    Core_packet packet(PACKET_CLEF);
    packet.setEnumCode(PROP_CLEF_TYPE, type);
    // The position is written only when it differs from the type's standard one. A value that does
    // not fit in 8 bits is left out, and the clef keeps its standard place.
    if (position != standard && position >= INT8_MIN && position <= INT8_MAX)
        packet.setInt8(PROP_CLEF_STAFF_POS, std::int8_t(position));
    t.notes.appendItem(Score_dur(0, 1), packet);
    return true;
}

// Builds one time signature packet on the meta staff. Kinds 1 and 2 are the symbols for 4/4 and
// 2/2; kind 0 is written in figures, which have to be read as text. Any other kind, or unreadable
// text, adds nothing.
bool UI_myscript_recognizer::translateTimeSignature(Translation& t, hw::Object_handle element)
{
    const hw::Engine_answer kind = askNumber(hw::kInterfaceTimeSignature, 0, element);
    if (!kind.ok)
        return false;
    std::vector<std::uint32_t> counts, divisors;
    bool common = false;
    if (kind.number == 1 || kind.number == 2) {
        counts = {kind.number == 1 ? 4u : 2u};
        // Numerator and denominator are equal in both symbols, 4 over 4 or 2 over 2, so one list
        // serves for both.
        divisors = counts;
        common = true;
    } else if (kind.number == 0) {
        const hw::Engine_answer upper = ask(hw::kInterfaceTimeSignature, 1, element);
        const hw::Engine_answer lower = ask(hw::kInterfaceTimeSignature, 2, element);
        std::string upperText, lowerText;
        const bool read = upper.ok && upper.object != 0 && lower.ok && lower.object != 0 &&
                          readText(upper.object, upperText) && readText(lower.object, lowerText);
        // Both objects are released before the early return, whether or not the texts were read.
        release(upper.object);
        release(lower.object);
        if (!read)
            return false;
        // A number that does not parse, or 0, is left out.
        if (const std::uint32_t n = leadingNumber(upperText); n != 0)
            counts.push_back(n);
        if (const std::uint32_t n = leadingNumber(lowerText); n != 0)
            divisors.push_back(n);
    } else {
        return false;
    }
    Core_packet packet(PACKET_TIME_SIGNATURE);
    packet.setUInt32Vector(PROP_METER_COUNTS, counts);
    // Beaming follows the metre itself: the same counts and divisors are written for both.
    packet.setUInt32Vector(PROP_METER_BEAMING_COUNTS, counts);
    packet.setUInt32Vector(PROP_METER_DIVISORS, divisors);
    packet.setUInt32Vector(PROP_METER_BEAMING_DIVISORS, divisors);
    packet.setBool(PROP_METER_AS_COMMON, common);
    t.meta.appendItem(Score_dur(0, 1), packet);
    return true;
}

// Adds the decorations that are items of their own, placed at the current element's start: kinds 0
// to 2 as a pause, the listed kinds as an expression. Other kinds are ignored here, among them the
// articulations, which readDecorations has already folded into the notes packet.
void UI_myscript_recognizer::translateDecoration(Translation& t, hw::Object_handle decoration)
{
    const hw::Engine_answer kind = askNumber(hw::kInterfaceDecoration, 0, decoration);
    if (!kind.ok)
        return;
    static constexpr std::pair<std::int64_t, const char16_t*> kExpressions[] = {
        {9, u"ontr"}, {13, u"upbw"}, {14, u"plus"}, {15, u"dnbw"}};
    if (kind.number >= 0 && kind.number <= 2) {
        t.notes.appendItem(t.position, Core_packet(PACKET_PAUSE));
        return;
    }
    for (const auto& [value, ident] : kExpressions)
        if (kind.number == value) {
            Core_packet packet(PACKET_EXPRESSION);
            packet.setString(PROP_EXPRESSION_IDENT, ustring(ident));
            t.notes.appendItem(t.position, packet);
        }
}

// Reads articulations only; the callers walk the same list again for translateDecoration. The item
// operation is the count operation plus 1, as with 20 and 21 on a note or 12 and 13 on a chord.
std::uint16_t UI_myscript_recognizer::readDecorations(Translation&, std::uint32_t interfaceId, std::uint32_t countOp,
                                                      hw::Object_handle element)
{
    const hw::Engine_answer count = askNumber(interfaceId, countOp, element);
    std::set<std::uint16_t> codes;
    std::uint16_t last = ENUM_ARTICULATION_NONE;
    for (std::int64_t i = 0; count.ok && i < count.number; ++i) {
        const hw::Engine_answer decoration = ask(interfaceId, countOp + 1, element, {i});
        if (!decoration.ok || decoration.object == 0)
            continue;
        const hw::Engine_answer kind = askNumber(hw::kInterfaceDecoration, 0, decoration.object);
        // Another kind repeats the value read before it.
        if (const std::uint16_t code = kind.ok ? articulationOfKind(kind.number) : 0; code != 0)
            last = code;
        // Kinds 4 and 5 give staccato and dash, which combine to mezzo staccato. Kinds 9 and 4
        // give the none code and staccato, which form no pair, so the last code, staccato, is
        // returned.
        codes.insert(last);
        release(decoration.object);
    }
    return combineArticulations(codes, last);
}

// Writes the bracket and ratio settings. Both properties are written even with no mark, as
// automatic bracketing and no ratio. The mark stays the caller's to release.
void UI_myscript_recognizer::readTupletMark(hw::Object_handle mark, Core_packet& packet)
{
    std::uint16_t bracketing = ENUM_BRACKETING_TYPE_AUTO;
    bool ratio = false;
    if (mark != 0) {
        if (const hw::Engine_answer bracket = askNumber(hw::kInterfaceTupletMark, 1, mark); bracket.ok)
            bracketing = bracket.number > 0    ? ENUM_BRACKETING_TYPE_ON
                         : bracket.number == 0 ? ENUM_BRACKETING_TYPE_OFF
                                               : ENUM_BRACKETING_TYPE_AUTO;
        const hw::Engine_answer text = ask(hw::kInterfaceTupletMark, 3, mark);
        std::string written;
        // A mark written as "3:2" shows its ratio, a plain "3" does not.
        if (text.ok && text.object != 0 && readText(text.object, written))
            ratio = written.find(':') != std::string::npos;
        release(text.object);
    }
    packet.setEnumCode(PROP_BRACKETING_TYPE, bracketing);
    packet.setBool(PROP_SHOW_TUPLET_RATIO, ratio);
}

// The record's second value is "Tuplet fits", its third "Tuplet into";
// both set make a tuplet member. startOp names the element's start mark,
// startOp + 1 its other mark.
bool UI_myscript_recognizer::readTuplet(Translation& t, const hw::Engine_answer& record, std::uint32_t interfaceId,
                                        std::uint32_t startOp, hw::Object_handle element, const Score_dur& duration,
                                        Core_packet& packet)
{
    // Without a full record of positive values up to 0xFFFF the element is no tuplet member, and
    // neither the packet nor the running span is changed.
    if (!record.ok || record.values.size() < 3 || record.values[1] <= 0 || record.values[2] <= 0 ||
        record.values[1] > 0xFFFF || record.values[2] > 0xFFFF)
        return false;
    packet.setUInt32(PROP_TUPLET_FITS, std::uint32_t(record.values[1]));
    packet.setUInt32(PROP_TUPLET_INTO, std::uint32_t(record.values[2]));
    const hw::Engine_answer start = ask(interfaceId, startOp, element);
    // A start mark opens a new tuplet, so the old span is dropped before this element's length is
    // added. Three members of 1/12 each bring the span to 1/12, 1/6 and then 1/4.
    if (start.ok && start.object != 0)
        t.tuplet_span = Score_dur(0, 1);
    t.tuplet_span = addDurations(t.tuplet_span, duration);
    reduceDuration(t.tuplet_span);
    hw::Engine_answer other;
    // The second mark is asked for only when there is no start mark, so at most one of the two is
    // read for bracket and ratio.
    if (!start.ok || start.object == 0)
        other = ask(interfaceId, startOp + 1, element);
    readTupletMark(start.ok && start.object != 0 ? start.object : other.ok ? other.object : 0, packet);
    release(start.object);
    release(other.object);
    return true;
}

// Needs a positive length and a full pitch record, and fails before anything is filed. All later
// answers are optional and merely leave their detail out. The notes packet is filed last, once its
// tuplet and articulation are known.
bool UI_myscript_recognizer::translateNote(Translation& t, hw::Object_handle element, Score_dur& duration)
{
    const hw::Engine_answer length = askNumber(hw::kInterfaceNote, 2, element, {hw::kDurationDivision});
    const hw::Engine_answer pitch = askNumber(hw::kInterfaceNote, 1, element);
    if (!length.ok || length.number <= 0 || !pitch.ok || pitch.values.size() < 3)
        return false;
    // A length of 480 becomes 1/4, and 720 becomes 3/8.
    duration = durationFromEngine(length.number);
    Score_note_item item;
    item.m_pitch = pitchFromEngine(pitch.values[0], pitch.values[1], pitch.values[2], t.document, t.layout, t.key);
    item.m_intensity = -1.0f;
    const hw::Engine_answer accidental = ask(hw::kInterfaceNote, 6, element);
    if (accidental.ok && accidental.object != 0) {
        const hw::Engine_answer kind = askNumber(hw::kInterfaceAccidental, 0, accidental.object);
        item.m_cautionary = kind.ok && kind.number < 5 ? 2 : 0;
        release(accidental.object);
    }
    const Score_part* part = t.document.findPart(std::int32_t(t.key.part_id));
    const Score_pos start = firstMeasureStart(t.key);
    // Staff numbers start at 1. The test keeps the clefMap lookup within the part's clef maps.
    if (part != nullptr && t.key.staff_num != 0 && t.key.staff_num <= part->maps().clef_maps.size()) {
        // Percussion and block clefs read the staff as C major.
        TClef_info clef;
        if (part->maps().clefMap(t.key.staff_num).valueAt(start, clef) &&
            (clef.m_clef_type == ENUM_CLEF_TYPE_PERCUSSION || clef.m_clef_type == ENUM_CLEF_TYPE_BLOCK))
            item.m_pitch.transposeInterval(kTransposeDown, ENUM_TONIC_G, ENUM_TONIC_MODE_MAJOR, ENUM_TONIC_C,
                                           ENUM_TONIC_MODE_MAJOR, 0);
    }
    Core_packet packet(PACKET_NOTES);
    const bool tuplet =
        readTuplet(t, askNumber(hw::kInterfaceNote, 24, element), hw::kInterfaceNote, 22, element, duration, packet);
    const std::uint16_t articulation = readDecorations(t, hw::kInterfaceNote, 20, element);
    readTie(t, element);
    // Second walk over the list readDecorations has just read, this time for the decorations that
    // become items of their own.
    const hw::Engine_answer decorations = askNumber(hw::kInterfaceNote, 20, element);
    for (std::int64_t i = 0; decorations.ok && i < decorations.number; ++i) {
        const hw::Engine_answer decoration = ask(hw::kInterfaceNote, 21, element, {i});
        if (decoration.ok && decoration.object != 0)
            translateDecoration(t, decoration.object);
        release(decoration.object);
    }
    readSlurs(t, hw::kInterfaceNote, 16, 14, element);
    Score_note_items items;
    // On a part with a tab staff the strings are assigned from the tuning in force at the group's
    // first measure.
    if (part != nullptr && part->tabStaff() != 0) {
        items.push_back(item);
        items.assignTabStrings(part->tabTuningAt(start));
    } else {
        items.addIfFree(item);
    }
    fileNotes(t, packet, items, duration, articulation, tuplet);
    return true;
}

// Needs only a length. A member note that cannot be fetched or has no pitch is skipped and the
// rest of the chord is kept. Ties are read per member, while decorations, tuplet marks and slurs
// are asked of the chord.
bool UI_myscript_recognizer::translateChord(Translation& t, hw::Object_handle element, Score_dur& duration)
{
    const hw::Engine_answer length = askNumber(hw::kInterfaceChord, 0, element, {hw::kDurationDivision});
    if (!length.ok || length.number <= 0)
        return false;
    duration = durationFromEngine(length.number);
    const std::uint16_t articulation = readDecorations(t, hw::kInterfaceChord, 12, element);
    Score_note_items items;
    hw::Engine_answer record;
    const hw::Engine_answer count = askNumber(hw::kInterfaceChord, 14, element);
    for (std::int64_t i = 0; count.ok && i < count.number; ++i) {
        const hw::Engine_answer note = ask(hw::kInterfaceChord, 15, element, {i});
        if (!note.ok || note.object == 0)
            continue;
        // The tuplet figures come from the first member note. The marks that go with them are read
        // from the chord further down.
        if (i == 0)
            record = askNumber(hw::kInterfaceNote, 24, note.object);
        const hw::Engine_answer pitch = askNumber(hw::kInterfaceNote, 1, note.object);
        if (pitch.ok && pitch.values.size() >= 3) {
            Score_note_item item;
            item.m_pitch =
                pitchFromEngine(pitch.values[0], pitch.values[1], pitch.values[2], t.document, t.layout, t.key);
            item.m_intensity = -1.0f;
            const hw::Engine_answer accidental = ask(hw::kInterfaceNote, 6, note.object);
            if (accidental.ok && accidental.object != 0) {
                const hw::Engine_answer kind = askNumber(hw::kInterfaceAccidental, 0, accidental.object);
                item.m_cautionary = kind.ok && kind.number < 5 ? 2 : 0;
                release(accidental.object);
            }
            readTie(t, note.object);
            items.addIfFree(item);
        }
        release(note.object);
    }
    const hw::Engine_answer decorations = askNumber(hw::kInterfaceChord, 12, element);
    for (std::int64_t i = 0; decorations.ok && i < decorations.number; ++i) {
        const hw::Engine_answer decoration = ask(hw::kInterfaceChord, 13, element, {i});
        if (decoration.ok && decoration.object != 0)
            translateDecoration(t, decoration.object);
        release(decoration.object);
    }
    Core_packet packet(PACKET_NOTES);
    const bool tuplet = readTuplet(t, record, hw::kInterfaceChord, 17, element, duration, packet);
    readSlurs(t, hw::kInterfaceChord, 8, 6, element);
    fileNotes(t, packet, items, duration, articulation, tuplet);
    return true;
}

// A rest takes part in tuplets like a note but has no pitches or articulation, so it writes its
// own length and does not go through fileNotes.
bool UI_myscript_recognizer::translateRest(Translation& t, hw::Object_handle element, Score_dur& duration)
{
    const hw::Engine_answer length = askNumber(hw::kInterfaceRest, 1, element, {hw::kDurationDivision});
    if (!length.ok || length.number <= 0)
        return false;
    duration = durationFromEngine(length.number);
    Core_packet packet(PACKET_REST);
    const bool tuplet =
        readTuplet(t, askNumber(hw::kInterfaceRest, 11, element), hw::kInterfaceRest, 9, element, duration, packet);
    packet.setUInt32(PROP_DURATION_COUNT, duration.m_count);
    packet.setUInt32(PROP_DURATION_DIVIS, duration.m_divis);
    // Must come before the stamping, which starts from the run's last packet and would otherwise
    // miss this rest.
    t.notes.m_runs.back().m_packets.pushBack(packet);
    if (tuplet)
        stampTupletSpan(t);
    return true;
}

// Files a tie at the current position when the note has one. Callers ignore the result, since a
// note without a readable tie is still a good note.
bool UI_myscript_recognizer::readTie(Translation& t, hw::Object_handle note)
{
    const hw::Engine_answer tie = ask(hw::kInterfaceNote, 12, note);
    // Only the presence of a tie object counts, so it is released at once. The handle's value is
    // still compared with 0 below, but the object is not used again.
    release(tie.object);
    if (!tie.ok || (tie.object == 0 && tie.number == 0))
        return false;
    const hw::Engine_answer pitch = askNumber(hw::kInterfaceNote, 1, note);
    if (!pitch.ok || pitch.values.size() < 3)
        return false;
    Core_packet packet(PACKET_TIE);
    // The tie names its note by pitch code, which tells the members of a chord apart when several
    // ties share one position.
    packet.setUInt16(
        PROP_ATTACHED_PITCH,
        pitchFromEngine(pitch.values[0], pitch.values[1], pitch.values[2], t.document, t.layout, t.key).toCode());
    t.notes.appendItem(t.position, packet);
    return true;
}

// Ends are handled before starts. An end closes every open slur, so on an element that ends one
// slur and begins another the reverse order would close the new slur on its first note.
void UI_myscript_recognizer::readSlurs(Translation& t, std::uint32_t interfaceId, std::uint32_t endsOp,
                                       std::uint32_t startsOp, hw::Object_handle element)
{
    const auto each = [&](std::uint32_t countOp, auto&& use) {
        const hw::Engine_answer count = askNumber(interfaceId, countOp, element);
        for (std::int64_t i = 0; count.ok && i < count.number; ++i) {
            const hw::Engine_answer item = ask(interfaceId, countOp + 1, element, {i});
            if (!item.ok)
                continue;
            // Runs for each item that was answered, even one without an object; the item's content
            // is not read.
            use();
            release(item.object);
        }
    };
    const auto slur = [&](std::uint16_t startOrEnd, std::uint16_t id) {
        Core_packet packet(PACKET_SLUR);
        packet.setEnumCode(PROP_START_OR_END, startOrEnd);
        packet.setUInt16(PROP_REGION_ID, id);
        t.notes.appendItem(t.position, packet);
    };
    // An end closes every open slur, and each gets its end, earliest first.
    each(endsOp, [&] {
        for (const auto& [unused, id] : m_open_slurs)
            slur(ENUM_START_OR_END_END, id);
        // A second end on the same element then finds nothing open and adds nothing.
        m_open_slurs.clear();
    });
    each(startsOp, [&] {
        // Neither an id handed out before nor one of the part's slurs.
        Score_region_list taken = m_used_region_ids;
        // The part's ids are reserved in the local copy only, so m_used_region_ids keeps holding
        // just the ids given to recognised slurs.
        if (const Score_part* part = t.document.findPart(std::int32_t(t.key.part_id))) {
            TRegion_set slurs;
            part->maps().collectSlurRegions(slurs);
            for (const TRegion_pair& pair : slurs)
                taken.reserveRegionId(pair.m_region_id);
        }
        const std::uint16_t id = taken.freeRegionId(m_draw_region_id);
        // An id of 0 means none was free. The slur is logged and left out, and the return leaves
        // only this callback, so the item is still released and the next start is tried.
        if (id == 0) {
            logMessage(kLogErrors, u"No free region id for a recognised slur");
            return;
        }
        m_used_region_ids.reserveRegionId(id);
        // All open slurs share the key 1. A multimap keeps equal keys in insertion order, which is
        // what makes the ends come out earliest first.
        m_open_slurs.emplace(1, id);
        slur(ENUM_START_OR_END_START, id);
    });
}

// Shared last step of translateNote and translateChord. readTuplet must have run before it, so
// that the span already includes this element when it is stamped.
void UI_myscript_recognizer::fileNotes(Translation& t, Core_packet& packet, const Score_note_items& items,
                                       const Score_dur& duration, std::uint16_t articulation, bool tuplet)
{
    items.writeToPacket(packet);
    packet.setUInt32(PROP_DURATION_COUNT, duration.m_count);
    packet.setUInt32(PROP_DURATION_DIVIS, duration.m_divis);
    if (articulation != ENUM_ARTICULATION_NONE)
        packet.setEnumCode(PROP_ARTICULATION, articulation);
    t.notes.m_runs.back().m_packets.pushBack(packet);
    if (tuplet)
        stampTupletSpan(t);
}

// Writes the tuplet's span so far into its members, walking back from the newest packet of the
// current run. It runs again for each new member, so earlier members are overwritten with the
// longer span and all end up with the final one.
void UI_myscript_recognizer::stampTupletSpan(Translation& t)
{
    Core_packet_list& packets = t.notes.m_runs.back().m_packets;
    Score_dur remainder = t.tuplet_span;
    // The list is circular around its end node: the end node's previous node is the last packet,
    // and coming back to the end node means the run is exhausted.
    for (Core_packet_node* node = packets.endNode()->m_prev; node != packets.endNode(); node = node->m_prev) {
        Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_NOTES && packet.type() != PACKET_REST)
            continue;
        packet.setUInt32(PROP_TUPLETGRP_COUNT, t.tuplet_span.m_count);
        packet.setUInt32(PROP_TUPLETGRP_DIVIS, t.tuplet_span.m_divis);
        const Score_dur length = packetDuration(packet);
        // Compares the two fractions by cross-multiplying in 64 bits, which avoids both division
        // and 32-bit overflow. A length greater than the remainder ends the walk, so the
        // subtraction below cannot go negative.
        if (std::uint64_t(length.m_count) * remainder.m_divis > std::uint64_t(remainder.m_count) * length.m_divis)
            break;
        // With a span of 1/4 and members of 1/12 the remainder goes 1/6, 1/12, 0, and the walk
        // stops at the third packet back.
        remainder = subtractDurations(remainder, length);
        if (remainder.m_count == 0)
            break;
    }
}

namespace {

// The result keeps the order of the packet's items, so two chords compare equal only with the same
// pitches in the same order.
std::vector<Score_pitch> pitchesOf(const Core_packet& packet)
{
    Score_note_items items;
    items.readFromPacket(packet);
    std::vector<Score_pitch> pitches;
    for (const Score_note_item& item : items)
        pitches.push_back(item.m_pitch);
    return pitches;
}

}  // namespace

// Walks the recognised runs and the score's measures side by side and pairs their notes packets by
// index within each measure. Strings are copied only where a pair has equal pitches. An unknown
// part leaves the staff as it is.
void UI_myscript_recognizer::copyTabStrings(Score_document& document, const RecognizerStrokeKey& key,
                                            UI_clipboard_staff& staff)
{
    const Score_part* part = document.findPart(std::int32_t(key.part_id));
    if (part == nullptr)
        return;
    std::uint32_t marker = key.first_measure;
    for (UI_clipboard_run& run : staff.m_runs) {
        if (run.m_measure_start) {
            // upper_bound finds the first marker after the current one, so the measure numbers
            // need not be consecutive. Past the last marker the number becomes 0.
            const auto next = part->markerCache().upper_bound(marker);
            marker = next != part->markerCache().end() ? next->first : 0;
            continue;
        }
        const Core_packet_node* start = part->cachedMarkerNode(marker);
        if (start == nullptr)
            continue;
        // The measure's "Notes" packets in the score, in order.
        std::vector<const Core_packet*> scored;
        // The score's measure ends at the next marker point or at the end of the part's packets.
        for (const Core_packet_node* node = start->m_next; node != part->packetList().endNode(); node = node->m_next) {
            if (node->m_packet.type() == PACKET_MARKER_POINT)
                break;
            if (node->m_packet.type() == PACKET_NOTES)
                scored.push_back(&node->m_packet);
        }
        std::size_t n = 0;
        for (Core_packet_node* node = run.m_packets.firstNode(); node != run.m_packets.endNode(); node = node->m_next) {
            if (node->m_packet.type() != PACKET_NOTES)
                continue;
            if (n < scored.size() && scored[n]->hasProperty(PROP_TAB_STRINGS) &&
                pitchesOf(*scored[n]) == pitchesOf(node->m_packet)) {
                std::vector<std::uint8_t> strings;
                if (scored[n]->getUInt8Vector(PROP_TAB_STRINGS, strings) == kPacketOk)
                    node->m_packet.setUInt8Vector(PROP_TAB_STRINGS, strings);
            }
            // Counts every recognised notes packet, matched or not. If the score has C, D, E and
            // the ink gives C, F, E, the first and third keep their strings and the second gets
            // none.
            ++n;
        }
    }
}
