// The Guitar Zuv import: the file layer reads the song, then the document
// packets, the layouts with their title texts, the channels, the metapart
// and one part per track are built. Packets go straight into the new
// document; the parts are set up as new parts.
#include "convert/conv_gp_reader.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/document/score_layout_defaults.h"
#include "score/tracks/score_instruments.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/regular_file.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Stands in for a missing numerator or denominator, each on its own: 0/8 becomes 4/8.
constexpr std::uint32_t kDefaultMeter = 4;
// "Number of repeats" of an ending counts its consecutive bits, at most this.
constexpr std::uint32_t kMaxEndingRepeats = 9;
constexpr std::uint32_t kMaxRepeats = 100;  // the property's limit

// Title lines below the layout's top margin, in points.
constexpr float kTitlePadding = 18.0f;
constexpr float kSubtitlePadding = 58.0f;
constexpr float kCreditPadding = 64.0f;

constexpr char16_t kCannotOpen[] = u"The file could not be opened:";
constexpr char16_t kDamaged[] = u"The file is damaged or truncated.";
constexpr char16_t kNoFileLayer[] = u"The file could not be read: no reader for its format.";

ustring readerText(const char16_t* message)
{
    return translate(message, __FILE__, u"conv_gp_reader");
}

std::uint32_t readerFourCc(ustring_view text)
{
    return fourCharCodeFromText(text);
}

// The order of the arguments is the order of preference. The result points at one of the caller's
// strings and lives no longer than it does; null means all were empty.
const ustring* firstNonEmpty(std::initializer_list<const ustring*> texts)
{
    for (const ustring* text : texts) {
        if (!text->empty())
            return text;
    }
    return nullptr;
}

float floatOr(const Core_packet& packet, std::int32_t property, float fallback)
{
    float value = fallback;
    packet.getFloat(property, value);
    return value;
}

Core_packet repeatPacket(const char16_t* type)
{
    Core_packet packet(PACKET_SECTION_REPEAT);
    packet.setEnum(PROP_REPEAT_TYPE, readerFourCc(type));
    return packet;
}

// The set bits from bit 0 up to the first clear one.
std::uint32_t leadingEndingBits(std::uint8_t endings)
{
    // 0b0111 gives 3, 0b0101 gives 1 because bit 1 is clear, and 0b0110 gives 0. The limit of 8 is
    // the width of the mask.
    std::uint32_t count = 0;
    while (count < 8 && (endings >> count) & 1u)
        ++count;
    return count;
}

bool startsWithTempo(const File_gp_measure_header& measure)
{
    for (const std::unique_ptr<Core_packet>& tempo : measure.m_tempo_changes) {
        // Starts at 1 so that a tempo whose position cannot be read is not taken for one at the
        // start. A tempo without beats per minute does not count either, since buildMetapart
        // leaves it out and the song tempo is then needed.
        std::uint32_t count = 1;
        tempo->getUInt32(PROP_SPECIFIC_COUNT, count);
        if (count == 0 && tempo->hasProperty(PROP_BEATS_PER_MIN))
            return true;
    }
    return false;
}

}  // namespace

Conv_gp_reader::Conv_gp_reader(std::unique_ptr<File_reader_gp> file_reader) : m_file_reader(std::move(file_reader))
{
    // Within a constructor this call reaches this class's own reset, even when the object is of a
    // derived class.
    reset();
}

ustring Conv_gp_reader::formatName() const
{
    return m_file_reader != nullptr ? m_file_reader->formatName() : ustring();
}

bool Conv_gp_reader::acceptsExtension(ustring_view extension) const
{
    return m_file_reader != nullptr && m_file_reader->acceptsExtension(extension);
}

void Conv_gp_reader::reset()
{
    m_document_packet = Core_packet(PACKET_DOCUMENT);
}

bool Conv_gp_reader::read(Score_document& document, const ustring& path)
{
    if (m_file_reader == nullptr) {
        m_error = readerText(kNoFileLayer);
        return false;
    }
    // Set before the file is opened, so the name is there even when opening fails.
    m_name = pathStem(path);
    ustring reason;
    const int fd = openRegularFileForReading(toUtf8(path), reason);
    std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "rb");
    if (file == nullptr) {
        // When fdopen fails the descriptor is still ours to close. The error text is taken first
        // because close may change errno. With no descriptor at all, reason already holds the
        // opener's text.
        if (fd >= 0) {
            reason = utf8CStringToWide(std::strerror(errno));
            ::close(fd);
        }
        m_error = readerText(kCannotOpen) + u" " + reason;
        return false;
    }
    const bool ok = readStream(document, file);
    // Closes the descriptor too, which the stream took over from fdopen; done whether or not the
    // read succeeded.
    std::fclose(file);
    return ok;
}

bool Conv_gp_reader::readStream(Score_document& document, std::FILE* stream)
{
    if (m_file_reader == nullptr) {
        m_error = readerText(kNoFileLayer);
        return false;
    }
    m_song = std::make_unique<File_gp_song>();
    // The song is read in full before the document is touched, so a damaged file adds nothing to
    // the document.
    if (!m_file_reader->read(stream, *m_song)) {
        m_song.reset();
        m_error = readerText(kDamaged);
        return false;
    }
    Core_packet_list& header = document.headerPackets();
    // The order of the header is set here: document packet, glyph set, then the layouts with their
    // texts.
    header.pushBack(m_document_packet);
    loadGlyphset(kImportGlyphset, header);
    addLayouts(document, static_cast<std::uint32_t>(m_song->m_tracks.size()));
    ensureDefaultChannels(document, m_master_plugin_settings);
    // Comes before the tracks so that the tonic and mode of each measure are filled in by the time
    // convertTrack runs.
    buildMetapart(document);
    for (const std::unique_ptr<File_gp_track>& track : m_song->m_tracks)
        convertTrack(document, *track);
    // The song is needed only while the document is built; addTitleTexts and buildMetapart do
    // nothing once it is gone.
    m_song.reset();
    return true;
}

void Conv_gp_reader::addLayouts(Score_document& document, std::uint32_t track_count)
{
    Core_packet_list& header = document.headerPackets();
    Core_packet full(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(full, track_count, true, false);
    // Each layout packet is pushed just before its own title texts, because page texts belong to
    // the "Layout control" packet they follow. Pushing both layouts first would give all the texts
    // to the second.
    header.pushBack(full);
    addTitleTexts(document, full);

    // Starts as a copy of the full layout, so whatever is not set below, the track count's effects
    // included, stays the same in both.
    Core_packet device = full;
    device.setString(PROP_LAYOUT_NAME, u"iPad");
    device.setFloat(PROP_PAGE_WIDTH, 774.0f);
    device.setFloat(PROP_PAGE_HEIGHT, 864.0f);
    device.setEnum(PROP_PAGE_MODE, readerFourCc(u"pgdn"));
    device.setFloat(PROP_SPACE_HEIGHT, 6.0f);
    device.setFloat(PROP_TAB_SPACE_HEIGHT, 9.0f);
    device.setFloat(PROP_LEFT_MARGIN, 10.0f);
    device.setFloat(PROP_RIGHT_MARGIN, 20.0f);
    device.setFloat(PROP_FIRST_PAGE_MARGIN, 144.0f);
    device.setFloat(PROP_TOP_MARGIN, 10.0f);
    device.setFloat(PROP_BOTTOM_MARGIN, 10.0f);
    device.setFloat(PROP_SYSTEM_SPACING, 2.0f);
    device.setFloat(PROP_STAFF_BOUNDS_PAD, 0.0f);
    header.pushBack(device);
    addTitleTexts(document, device);

    // Built from the defaults and not from the full layout, and given no title texts.
    Core_packet parts(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(parts, track_count, true, true);
    header.pushBack(parts);
}

void Conv_gp_reader::addTitleTexts(Score_document& document, const Core_packet& layout)
{
    if (m_song == nullptr)
        return;
    const float top = floatOr(layout, PROP_TOP_MARGIN, 0.0f);
    const float right = floatOr(layout, PROP_RIGHT_MARGIN, 0.0f);
    Core_packet_list& header = document.headerPackets();
    const auto pageText = [&](const char16_t* anchor, const char16_t* style, float padding, const ustring& text) {
        Core_packet packet(PACKET_PAGE_TEXT);
        packet.setEnum(PROP_VERT_ANCHOR, readerFourCc(u"top "));
        packet.setEnum(PROP_SHOW_ON_FIRST, readerFourCc(u"only"));
        packet.setEnum(PROP_HORZ_ANCHOR, readerFourCc(anchor));
        packet.setEnum(PROP_STYLE_ID, readerFourCc(style));
        // Measured from the layout's own top margin: with the device layout's 10 points the title
        // stands at 10 + 18 = 28.
        packet.setFloat(PROP_PADDING_VERTICAL, top + padding);
        packet.setString(PROP_PAGE_TEXT, text);
        return packet;
    };
    const File_gp_song& song = *m_song;
    header.pushBack(pageText(u"cntr", u"titl", kTitlePadding, song.m_title.empty() ? ustring(u"Title") : song.m_title));
    if (const ustring* subtitle = firstNonEmpty({&song.m_subtitle, &song.m_album, &song.m_words, &song.m_artist}))
        header.pushBack(pageText(u"cntr", u"sbtl", kSubtitlePadding, *subtitle));
    // The artist comes first here and last for the subtitle, so with album and artist given each
    // gets its own line. With the artist alone, the name appears in both.
    if (const ustring* credit = firstNonEmpty({&song.m_artist, &song.m_words, &song.m_album})) {
        Core_packet packet = pageText(u"rght", u"cred", kCreditPadding, *credit);
        // Only the credit hangs from the right edge, so only it needs the right margin as padding.
        packet.setFloat(PROP_PADDING_HORIZONTAL, right);
        header.pushBack(packet);
    }
}

bool Conv_gp_reader::buildMetapart(Score_document& document)
{
    // These checks come before the first push, so a false result leaves the metapart unchanged;
    // front() below also relies on there being a measure.
    if (m_song == nullptr || m_song->m_measure_headers.empty())
        return false;
    const auto& headers = m_song->m_measure_headers;
    Score_part* metapart = document.findPart(0);
    if (metapart == nullptr)
        return false;
    Core_packet_list& meta = metapart->packetList();

    std::uint32_t numerator = headers.front()->m_numerator;
    std::uint32_t denominator = headers.front()->m_denominator;
    if (numerator == 0 || denominator == 0) {
        warn(formatWideString(u"Guitar Zuv import: the first measure has no time signature; %u/%u is used",
                              unsigned(numerator != 0 ? numerator : kDefaultMeter),
                              unsigned(denominator != 0 ? denominator : kDefaultMeter)));
        numerator = numerator != 0 ? numerator : kDefaultMeter;
        denominator = denominator != 0 ? denominator : kDefaultMeter;
    }
    // From here on time and key hold what is in force. Later measures are compared with them, so a
    // signature that is merely repeated writes no packet.
    Core_packet time = makeGpTimeSignature(numerator, denominator);
    meta.pushBack(time);
    Core_packet key = headers.front()->m_key_given ? headers.front()->m_key : m_song->m_key;
    meta.pushBack(key);

    m_tonic_by_measure.clear();
    m_mode_by_measure.clear();
    // A repeat end belongs at the barline that closes its measure, so it waits until the next
    // marker is written: an end on measure 4 comes after the marker of measure 5.
    bool held_back = false;
    Core_packet repeat_end = repeatPacket(u"rpen");
    std::uint32_t marker = kGpFirstMeasureMarker;
    for (std::size_t i = 0; i < headers.size(); ++i, marker += kGpMeasureMarkerStep) {
        const File_gp_measure_header& measure = *headers[i];
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, marker);
        meta.pushBack(point);

        // The first measure's signature already stands before its marker. Later, a zero half keeps
        // the value in force: 0/8 given after 3/4 makes 3/8.
        if (i > 0 && measure.m_time_signature_given) {
            numerator = measure.m_numerator != 0 ? measure.m_numerator : numerator;
            denominator = measure.m_denominator != 0 ? measure.m_denominator : denominator;
            Core_packet changed = makeGpTimeSignature(numerator, denominator);
            if (changed.compare(time) != 0) {
                meta.pushBack(changed);
                time = changed;
            }
        }
        if (i > 0 && measure.m_key_given && measure.m_key.compare(key) != 0) {
            meta.pushBack(measure.m_key);
            key = measure.m_key;
        }
        std::uint16_t tonic = 0;
        std::uint16_t mode = 0;
        key.getEnumCode(PROP_TONIC, tonic);
        key.getEnumCode(PROP_TONIC_MODE, mode);
        // Filled for every measure, not just where the key changes, so a lookup needs no search
        // backwards.
        m_tonic_by_measure[static_cast<int>(i)] = tonic;
        m_mode_by_measure[static_cast<int>(i)] = mode;

        // The song tempo opens the piece unless a tempo change is at its very start.
        if (i == 0 && !startsWithTempo(measure)) {
            Core_packet tempo(PACKET_TEMPO);
            tempo.setUInt32(PROP_SPECIFIC_COUNT, 0);
            tempo.setUInt32(PROP_SPECIFIC_DIVIS, 1);
            // The song tempo counts quarter notes: a beat of 1/4, placed at 0/1.
            tempo.setUInt32(PROP_BEAT_COUNT, 1);
            tempo.setUInt32(PROP_BEAT_DIVIS, 4);
            // The packet's own range check decides: a tempo it refuses is reported and the piece
            // gets no opening tempo from the song.
            if (tempo.setDouble(PROP_BEATS_PER_MIN, static_cast<double>(m_song->m_tempo)) == kPacketOk)
                meta.pushBack(tempo);
            else
                warn(formatWideString(u"Guitar Zuv import: song tempo %d is out of range and was left out",
                                      static_cast<int>(m_song->m_tempo)));
        }
        for (const std::unique_ptr<Core_packet>& tempo : measure.m_tempo_changes) {
            if (tempo->hasProperty(PROP_BEATS_PER_MIN))
                meta.pushBack(*tempo);
            else
                warn(formatWideString(u"Guitar Zuv import: a tempo change in measure %d is out of range and was "
                                      u"left out",
                                      static_cast<int>(i + 1)));
        }
        // Goes before this measure's own start, so where one repeat closes and another opens at
        // the same barline the end comes first.
        if (held_back) {
            meta.pushBack(repeat_end);
            held_back = false;
        }
        if (measure.m_repeat_start)
            meta.pushBack(repeatPacket(u"rpst"));
        if (measure.m_repeat_end) {
            repeat_end = repeatPacket(u"rpen");
            // Two passes or fewer get no number. A count of 3 is written as 3, and 150 is cut to
            // 100.
            if (measure.m_repeat_count > 2)
                repeat_end.setUInt32(PROP_NUMBER_OF_REPEATS,
                                     std::min<std::uint32_t>(measure.m_repeat_count, kMaxRepeats));
            held_back = true;
        }
        // An ending is written only when bit 0 is set. 0b0001 gives 1 + 1 = 2, 0b0011 gives 3, and
        // all eight bits give 9; 0b0010 alone writes nothing.
        if (measure.m_alternate_endings & 1u) {
            Core_packet ending = repeatPacket(u"rpng");
            ending.setUInt32(PROP_NUMBER_OF_REPEATS,
                             std::min(1 + leadingEndingBits(measure.m_alternate_endings), kMaxEndingRepeats));
            meta.pushBack(ending);
        }
    }
    meta.pushBack(Core_packet(PACKET_END_MARKER));
    // A repeat that closes the last measure has no next marker, so it follows the end marker,
    // still ahead of the final bar.
    if (held_back)
        meta.pushBack(repeat_end);
    Core_packet final_break(PACKET_SECTION_BREAK);
    final_break.setBool(PROP_FINAL_BAR, true);
    meta.pushBack(final_break);
    return true;
}
