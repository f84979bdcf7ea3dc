// The session reader: the session lists, the metapart of 31 measures and the
// Mixdown part with its audio file. Packets are appended straight to the new
// document; the part is set up as a new part.
#include "convert/conv_tapelog_reader.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/check/score_document_check.h"
#include "score/document/score_layout_defaults.h"
#include "score/tracks/score_instruments.h"
#include "score/values/score_dur.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/instruments/ui_part_setup.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_localization.h"
#include "util/util_markup.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

// Together these fix the measure ids: 100, 120, 140 and so on, up to 100 + 30 * 20 = 700 for the
// last of the 31 measures.
constexpr int kMeasureCount = 31;
constexpr std::uint32_t kFirstMeasureId = 100;
constexpr std::uint32_t kMeasureIdStep = 20;
// Tolerance for taking a time signature as lying on a measure start, so that rounding in the
// stored positions does not matter.
constexpr double kAtMeasureStart = 0.01;  // whole notes
// One quarter note, which is 1.0 in the "ppq" units of the session entries.
constexpr double kTempoAbbrGap = 0.25;  // whole notes
constexpr std::uint32_t kMixdownEntryId = 96;
constexpr std::int32_t kMixdownStaffKind = 7;

ustring readerText(const char16_t* message)
{
    return translate(message, __FILE__, u"conv_tapelog_reader");
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Digits, ASCII letters and the underscore continue a word; any other unit, such as a space or a
// point, ends it.
bool isWordUnit(char16_t c)
{
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

// The leading digits of text from at, ending on a word boundary; empty when none.
ustring leadingNumber(ustring_view text, std::size_t& at)
{
    // Leaves at on the first unit that is not a digit. The word boundary itself is tested by the
    // callers through boundaryAt.
    const std::size_t begin = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return ustring(text.substr(begin, at - begin));
}

bool boundaryAt(ustring_view text, std::size_t at)
{
    return at == text.size() || !isWordUnit(text[at]);
}

// "n/d" at the start of the text, each accepted from 1 to 128 (else 1).
bool parseMeter(ustring_view text, std::int32_t& count, std::int32_t& divis)
{
    // "7/8 swing" gives 7 and 8, while "4/4th" is refused because a letter follows the second
    // number. When the result is false, count and divis keep the caller's values.
    std::size_t at = 0;
    const ustring first = leadingNumber(text, at);
    if (first.empty() || at >= text.size() || text[at] != u'/')
        return false;
    ++at;
    const ustring second = leadingNumber(text, at);
    if (second.empty() || !boundaryAt(text, at))
        return false;
    // A number out of range does not refuse the whole text: "200/4" is read as 1/4. It also keeps
    // divis from being 0, by which buildMetapart divides.
    if (!parseIntInRange(first, count, 1, 128))
        count = 1;
    if (!parseIntInRange(second, divis, 1, 128))
        divis = 1;
    return true;
}

bool parseLeadingTempo(ustring_view text, double& bpm)
{
    // Only whole digits are read: "120.5" gives 120, since the point counts as a boundary, and
    // "120bpm" is refused.
    std::size_t at = 0;
    const ustring digits = leadingNumber(text, at);
    if (digits.empty() || !boundaryAt(text, at) || !parseDouble(digits, bpm))
        return false;
    // A number outside the range is moved to the nearest limit, so "20" becomes 30.
    bpm = std::clamp(bpm, 30.0, 500.0);
    return true;
}

// Position inside the measure, floored to 128ths and reduced.
void setPosition(Core_packet& packet, double offset_whole)
{
    // For example 0.3 whole notes are 38.4 steps, floored to 38/128 and reduced to 19/64.
    const double steps = std::floor(offset_whole * 128.0);
    // A negative offset becomes 0, and the upper limit keeps the conversion to 32 bits within
    // range.
    Score_dur position(steps > 0.0 ? static_cast<std::uint32_t>(std::min(steps, 1.0e9)) : 0u, 128u);
    reduceDuration(position);
    packet.setUInt32(PROP_SPECIFIC_COUNT, position.m_count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, position.m_divis);
}

// Reads every child named child of the current element into list; an
// entry whose "ppq" is not a number is skipped.
void readEntries(Util_markup& markup, const char16_t* child, const char16_t* text_attribute,
                 std::vector<Conv_tapelog_entry>& list)
{
    // Must be paired with outOfElem below, so that the caller goes on searching at the level of
    // the list element and not among its entries.
    markup.intoElem();
    while (markup.findElem(child)) {
        const std::int32_t elem = markup.currentElem();
        Conv_tapelog_entry entry;
        // Infinite and NaN positions are dropped too: a NaN has no order, which the marker sort
        // and the measure comparisons rely on.
        if (!parseDouble(markup.attribAt(elem, u"ppq"), entry.m_ppq) || !std::isfinite(entry.m_ppq))
            continue;
        entry.m_text = markup.attribAt(elem, text_attribute);
        list.push_back(std::move(entry));
    }
    markup.outOfElem();
}

ustring forwardSlashes(ustring text)
{
    std::replace(text.begin(), text.end(), u'\\', u'/');
    return text;
}

bool pathExists(const std::filesystem::path& path)
{
    // The overload with an error code does not throw on a failed query; such a path counts as not
    // existing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool startsWith(ustring_view text, ustring_view prefix)
{
    // substr stops at the end of the text, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool Conv_tapelog_reader::acceptsExtension(ustring_view extension) const
{
    // The extension is expected without its dot, in any mix of ASCII upper and lower case.
    return asciiLower(extension) == u"tapelog";
}

bool Conv_tapelog_reader::read(Score_document& document, const ustring& path)
{
    m_name = pathStem(path);
    const std::filesystem::path file_path(toUtf8(path));
    Util_markup markup;
    ustring error;
    if (!loadMarkupFile(path, markup, error)) {
        m_error = error;
        logMessage(kLogErrors, u"%s", error.c_str());
        return false;
    }
    // The folder of the session file goes along because audio urls may be relative to it.
    return readMarkup(document, markup, utf8StringToWide(file_path.parent_path().string()));
}

bool Conv_tapelog_reader::readMarkup(Score_document& document, Util_markup& markup, const ustring& folder)
{
    m_folder = folder;
    // Parsing comes before the first packet is appended, so a session that fails here leaves the
    // document as it was.
    if (!parseSession(markup)) {
        m_error = readerText(u"The tapelog session could not be parsed");
        return false;
    }
    Core_packet_list& header = document.headerPackets();
    header.pushBack(Core_packet(PACKET_DOCUMENT));
    loadGlyphset(kImportGlyphset, header);
    Core_packet full(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(full, 1, true, false);
    Core_packet parts(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(parts, 1, true, true);
    header.pushBack(full);
    header.pushBack(parts);
    ensureDefaultChannels(document, m_master_plugin_settings);
    buildMetapart(document);
    addMixdownPart(document);
    // Runs last, when the header, the metapart and the part are all in place.
    repairQuietly(document, false);
    return true;
}

bool Conv_tapelog_reader::parseSession(Util_markup& markup)
{
    // Clears what an earlier read with the same reader left behind, since the lists below are only
    // appended to.
    m_session_tempo.clear();
    m_session_time_signature.clear();
    m_time_signatures.clear();
    m_tempos.clear();
    m_markers.clear();
    m_audio_files.clear();
    if (!markup.findElem(u"Session"))
        return false;
    const std::int32_t session = markup.currentElem();
    m_session_tempo = markup.attribAt(session, u"tempo");
    m_session_time_signature = markup.attribAt(session, u"timesignature");
    markup.intoElem();
    // Each list is looked for after the one found before it.
    if (markup.findElem(u"TempoMap"))
        readEntries(markup, u"Tempo", u"tempo", m_tempos);
    if (markup.findElem(u"TimeSignatures"))
        readEntries(markup, u"TimeSignature", u"timesignature", m_time_signatures);
    if (markup.findElem(u"MarkerTrack"))
        readEntries(markup, u"Marker", u"name", m_markers);
    // The urls of all tracks go into one list in document order; audioFilePacket uses just the
    // first.
    while (markup.findElem(u"AudioTrack")) {
        markup.intoElem();
        while (markup.findElem(u"AudioEvent"))
            m_audio_files.push_back(markup.attribAt(markup.currentElem(), u"url"));
        markup.outOfElem();
    }
    markup.outOfElem();
    // Without listed entries, the session's own attribute stands in as an entry at position 0, so
    // buildMetapart has at least one tempo and one time signature to look at.
    if (m_tempos.empty())
        m_tempos.push_back({0.0, m_session_tempo});
    if (m_time_signatures.empty())
        m_time_signatures.push_back({0.0, m_session_time_signature});
    // buildMetapart walks the markers once, forward, and so needs them in ascending order. The
    // stable sort keeps markers at the same position in file order.
    std::stable_sort(m_markers.begin(), m_markers.end(),
                     [](const Conv_tapelog_entry& a, const Conv_tapelog_entry& b) { return a.m_ppq < b.m_ppq; });
    return true;
}

void Conv_tapelog_reader::buildMetapart(Score_document& document)
{
    Core_packet_list& meta = document.metapart().packetList();
    // start and length are in whole notes, while entry positions count quarters, hence the factor
    // 0.25 throughout. Each of the three indexes moves only forward across the measures.
    double start = 0.0;
    double length = 1.0;
    std::uint32_t id = kFirstMeasureId;
    std::size_t time_at = 0;
    std::size_t tempo_at = 0;
    std::size_t marker_at = 0;
    // An entry before the current measure, or off a measure start for time
    // signatures, ends its list.
    bool time_open = true;
    bool tempo_open = true;
    bool marker_open = true;
    for (int measure = 0; measure < kMeasureCount; ++measure) {
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, id);
        meta.pushBack(point);

        while (time_open && time_at < m_time_signatures.size()) {
            const Conv_tapelog_entry& entry = m_time_signatures[time_at];
            // An entry later than this start stays in the list for a following measure; an earlier
            // one closes the list.
            if (std::fabs(start - entry.m_ppq * 0.25) >= kAtMeasureStart) {
                time_open = entry.m_ppq * 0.25 > start;
                break;
            }
            std::int32_t count = 4;
            std::int32_t divis = 4;
            if (parseMeter(entry.m_text, count, divis))
                length = double(count) / double(divis);
            Core_packet packet(PACKET_TIME_SIGNATURE);
            packet.setUInt32Vector(PROP_METER_COUNTS, {static_cast<std::uint32_t>(count)});
            packet.setUInt32Vector(PROP_METER_DIVISORS, {static_cast<std::uint32_t>(divis)});
            meta.pushBack(packet);
            ++time_at;
        }
        // A later signature not on this measure start waits; one that is
        // neither is never reached.
        if (time_open && time_at < m_time_signatures.size()) {
            // With a 4/4 measure starting at 0, a signature at ppq 2 lies at 0.5, inside the
            // measure, and closes the list. One at ppq 4 lies at 1.0 and waits for the next
            // measure.
            const double at = m_time_signatures[time_at].m_ppq * 0.25;
            if (at < start + length - kAtMeasureStart && at > start + kAtMeasureStart)
                time_open = false;
        }

        // Taken only after the signatures, which may have changed the length of this very measure.
        const double end = start + length;
        while (tempo_open && tempo_at < m_tempos.size()) {
            const Conv_tapelog_entry& entry = m_tempos[tempo_at];
            const double at = entry.m_ppq * 0.25;
            if (at < start)
                tempo_open = false;
            // The measure includes its start but not its end, so a tempo exactly on the barline
            // belongs to the following measure.
            if (at < start || at >= end)
                break;
            Core_packet packet(PACKET_TEMPO);
            // Kept for a text without a leading number, such as "Allegro"; such a tempo also gets
            // the other staff setting below.
            double bpm = 120.0;
            const bool numbered = parseLeadingTempo(entry.m_text, bpm);
            packet.setDouble(PROP_BEATS_PER_MIN, bpm);
            packet.setEnum(PROP_SHOW_ON_STAFFS, fourCharCodeFromText(numbered ? u"grp " : u"top "));
            packet.setUInt32(PROP_BEAT_COUNT, 1);
            packet.setUInt32(PROP_BEAT_DIVIS, 4);
            packet.setBool(PROP_SHOW_TEMPO_MM, true);
            packet.setBool(PROP_SHOW_TEMPO_PARENS, false);
            // In 4/4, a tempo at ppq 5 lies at 1.25, in the measure starting at 1.0, and is
            // written at 32/128, reduced to 1/4.
            setPosition(packet, at - start);
            // Tempos at ppq 4 and 4.5 are 0.125 whole notes apart, so the first is abbreviated.
            // The last tempo has no successor and is not.
            const bool close_to_next =
                tempo_at + 1 < m_tempos.size() && (m_tempos[tempo_at + 1].m_ppq - entry.m_ppq) * 0.25 < kTempoAbbrGap;
            packet.setBool(PROP_SHOW_TEMPO_ABBR, close_to_next);
            meta.pushBack(packet);
            ++tempo_at;
        }

        while (marker_open && marker_at < m_markers.size()) {
            const Conv_tapelog_entry& entry = m_markers[marker_at];
            const double at = entry.m_ppq * 0.25;
            // The markers are sorted and each measure starts exactly where the last one ended, so
            // only a marker at a negative position gets here.
            if (at < start)
                marker_open = false;
            if (at < start || at >= end)
                break;
            // Advances before the test below, because its continue would otherwise meet the same
            // marker forever.
            ++marker_at;
            if (entry.m_text.empty() || entry.m_text == u"Start" || entry.m_text == u"End")
                continue;
            Core_packet packet(PACKET_REHEARSAL);
            packet.setString(PROP_SCORE_TEXT, entry.m_text);
            packet.setEnum(PROP_TEXT_BORDER, fourCharCodeFromText(u"tbrc"));
            setPosition(packet, at - start);
            meta.pushBack(packet);
        }
        id += kMeasureIdStep;
        start = end;
    }
}

void Conv_tapelog_reader::addMixdownPart(Score_document& document)
{
    Score_part* part = document.addPart(0);
    if (part == nullptr)
        return;
    UI_instrument_entry entry;
    UI_instrument_list::legacy().findEntry(kMixdownEntryId, entry);
    // Set after the lookup, whose result is not checked, so the id and the setup type hold
    // whatever findEntry left in the entry.
    entry.m_instrument_id = kMixdownEntryId;
    entry.m_part_setup_type = kMixdownStaffKind;
    UI_part_setup setup(document);
    setup.applyInstrumentEntry(entry, true);
    setup.setPartNames(readerText(u"Mixdown"), readerText(u"Mix"));
    setup.setTrackNames(readerText(u"Mixdown"), readerText(u"Mix"));
    setup.setTrackPan(-1.0f, 1.0f);
    setup.readInstrument(document);
    setup.applyToNewPart(document, *part);

    Core_packet point(PACKET_MARKER_POINT);
    // Must be the id buildMetapart gives to the first measure. The audio packet follows this
    // point, at position 0/1.
    point.setUInt32(PROP_MARKER, kFirstMeasureId);
    part->packetList().pushBack(point);
    Core_packet audio(PACKET_AUDIO_FILE);
    audioFilePacket(audio);
    part->packetList().pushBack(audio);
}

void Conv_tapelog_reader::audioFilePacket(Core_packet& packet) const
{
    packet.setUInt32(PROP_SPECIFIC_COUNT, 0);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, 1);
    // A session without audio still gets its audio packet, holding just the position 0/1.
    if (m_audio_files.empty())
        return;
    const ustring& url = m_audio_files.front();
    const ustring_view scheme = u"file://";
    const bool file_url = startsWith(url, scheme) && url.find(u'\n') == ustring::npos;
    ustring path = file_url ? url.substr(scheme.size())
                            : utf8StringToWide((std::filesystem::path(toUtf8(m_folder)) / toUtf8(url)).string());
    // "file:///C:/x" names a drive path when "/C:/x" is not a file here.
    const bool drive = file_url && url.size() > 10 && url[7] == u'/' &&
                       ((url[8] >= u'a' && url[8] <= u'z') || (url[8] >= u'A' && url[8] <= u'Z')) && url[9] == u':';
    if (drive && !pathExists(std::filesystem::path(toUtf8(path))))
        path = url.substr(8);
    // A url naming another host is kept as its local text: no network path
    // is built from file content, and none is queried.
    const ustring full = forwardSlashes(path);
    // Looking for '/' is enough, as backslashes have been replaced by now.
    const std::size_t slash = full.rfind(u'/');
    const ustring file_name = slash == ustring::npos ? full : full.substr(slash + 1);
    const std::size_t dot = file_name.rfind(u'.');
    // Only the last extension goes: "song.take.wav" gives "song.take". A name whose only dot comes
    // first, such as ".wav", is kept whole so that the stem is not empty.
    const ustring stem = dot == ustring::npos || dot == 0 ? file_name : file_name.substr(0, dot);
    packet.setString(PROP_SCORE_TEXT, stem);
    packet.setString(PROP_FILE_FULL_PATH, full);
    // The relative path is the bare file name, without any folders the url had.
    packet.setString(PROP_FILE_RELATIVE_PATH, file_name);
    packet.setEnum(PROP_STAFF_SIDE, fourCharCodeFromText(u"abov"));
}
