// The MusicXML reader's frame: the entry, the compressed container, the root
// and header elements, the encoder detection and the pre-pass over parts.
#include "convert/conv_musicxml_reader.h"

#include "convert/conv_musicxml_xml.h"
#include "framework/portable/zip_package.h"
#include "score/values/key_spelling.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/regular_file.h"
#include "util/util_localization.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string_view>

namespace {

// Limits scanForGuitarZuv to the head of the document, so that the name appearing in later text
// does not change how the file is read.
constexpr std::size_t kGuitarZuvScanUnits = 1000;
// 72 points to the inch divided by 25.4 millimeters to the inch.
constexpr double kPointsPerMillimeter = 2.8346456692913384;
constexpr const char* kMusicXmlMediaType = "application/vnd.recordare.musicxml+xml";

// Besides ASCII blanks, the no-break space and the byte order mark count as space, so convTrim
// removes them too.
bool isSpaceUnit(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0 || c == 0xFEFF;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of text, so a text shorter than the prefix compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// "Guitar Zuv" or "GuitarZuv" at i.
std::size_t guitarZuvAt(std::string_view text, std::size_t i)
{
    // Returns the length of the match, 10 with the space and 9 without, or 0 for none. i must not
    // exceed text.size(), as compare throws beyond it; j stays within the text because the first
    // six characters have matched.
    if (text.compare(i, 6, "Guitar") != 0)
        return 0;
    std::size_t j = i + 6;
    if (j < text.size() && text[j] == ' ')
        ++j;
    return text.compare(j, 3, "Zuv") == 0 ? j + 3 - i : 0;
}

bool containsGuitarZuv(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (guitarZuvAt(text, i) != 0)
            return true;
    }
    return false;
}

// The largest score entry that is unpacked: the memory limit, and no more
// than deflate can make of the entry's compressed bytes.
std::uint64_t mxlScoreLimit(const Core::Portable::ZipPackage::Entry& entry, std::uint64_t memory_limit)
{
    // Widened to 64 bits before the multiplication so that a large entry does not overflow the
    // product.
    const std::uint64_t expanded = std::uint64_t(entry.compressedSize) * Core::Portable::ZipPackage::kMaxDeflateRatio;
    const std::uint64_t limit = std::min<std::uint64_t>(memory_limit, kMarkupMaxBytes);
    // The inner maximum keeps the bound from falling below the entry's size in the archive, which
    // an entry stored without compression needs.
    return std::min<std::uint64_t>(limit, std::max<std::uint64_t>(expanded, entry.compressedSize));
}

// Bytes of memory available to a new allocation, 0 when unknown.
std::uint64_t availableMemoryBytes()
{
    // MemAvailable is preferred because it includes cache the kernel can give back. A line with
    // 2048 kB yields 2097152 bytes.
    if (std::FILE* file = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kilobytes = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, file) != nullptr)
            found = std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1;
        std::fclose(file);
        if (found)
            return std::uint64_t(kilobytes) * 1024;
    }
    // Fallback for systems without that line; it counts free pages and therefore tends to give
    // less.
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 for a value it cannot tell, which must not reach the unsigned product.
    return pages > 0 && page_size > 0 ? std::uint64_t(pages) * std::uint64_t(page_size) : 0;
}

// The English text needs two %s, the file first and the entry second. Messages that also carry
// numbers are formatted by their callers.
ustring formatEntryText(const char16_t* english, const ustring& file, const std::string& entry)
{
    return formatWideString(translate(english, __FILE__).c_str(), file.c_str(), utf8StringToWide(entry).c_str());
}

// Why an entry could not be read, naming the file, the entry and the layer
// that failed.
ustring entryFailureText(const ustring& file, const std::string& entry, Core::Portable::ZipPackage::Error error,
                         std::uint64_t limit)
{
    using Error = Core::Portable::ZipPackage::Error;
    switch (error) {
    case Error::kNotFound:
        return formatEntryText(u"%s: the archive holds no entry named \"%s\".", file, entry);
    case Error::kCrcMismatch:
        return formatEntryText(u"%s: the checksum of entry \"%s\" does not match its bytes.", file, entry);
    case Error::kCorruptData:
        return formatEntryText(u"%s: the compressed stream of entry \"%s\" is damaged.", file, entry);
    case Error::kTruncated:
        return formatEntryText(u"%s: the compressed stream of entry \"%s\" ends early.", file, entry);
    case Error::kSizeMismatch:
        return formatEntryText(u"%s: entry \"%s\" inflates to another size than its header gives.", file, entry);
    // Formatted on its own because it is the one message here that also shows the limit.
    case Error::kTooLarge:
        return formatWideString(
            translate(u"%s: entry \"%s\" inflates to more than the limit of %I64u bytes.", __FILE__).c_str(),
            file.c_str(), utf8StringToWide(entry).c_str(), limit);
    case Error::kEncrypted:
        return formatEntryText(u"%s: entry \"%s\" is encrypted.", file, entry);
    case Error::kUnsupportedMethod:
        return formatEntryText(u"%s: entry \"%s\" uses a compression method that is not supported.", file, entry);
    case Error::kCorruptEntry:
        return formatEntryText(u"%s: the header of entry \"%s\" does not fit the archive.", file, entry);
    // readEntry passes this error when reserving the buffer or appending to it ran out of memory.
    case Error::kStopped:
        return formatEntryText(u"%s: there is not enough memory for entry \"%s\".", file, entry);
    default:
        return formatEntryText(u"%s: entry \"%s\" could not be read.", file, entry);
    }
}

// Why the archive could not be opened, naming the file.
ustring archiveFailureText(const ustring& file, Core::Portable::ZipPackage::Error error)
{
    using Error = Core::Portable::ZipPackage::Error;
    // Stays in use for errors that have no text of their own below.
    const char16_t* english = u"%s could not be read.";
    if (error == Error::kNotOpen)
        english = u"%s could not be opened.";
    else if (error == Error::kNoEndRecord)
        english = u"%s: the end of the archive's directory was not found.";
    else if (error == Error::kCorruptDirectory)
        english = u"%s: the archive's directory lies outside the file.";
    return formatWideString(translate(english, __FILE__).c_str(), file.c_str());
}

// The score's rootfile: MusicXML's media type or none, whatever the path's
// extension, or any media type on a path ending in ".xml".
bool isScoreRootfile(const std::string& media, const std::string& full_path)
{
    // The length test keeps size() - 4 from wrapping below zero. The comparison is case-sensitive,
    // so a path ending in ".XML" needs a matching or empty media type.
    const bool xml_path = full_path.size() >= 4 && full_path.compare(full_path.size() - 4, 4, ".xml") == 0;
    return media.empty() || media == kMusicXmlMediaType || xml_path;
}

// The entry's bytes, inflated as they are read and refused once they pass
// limit, whatever the header claims; false with error set.
bool readEntry(Core::Portable::ZipPackage& package, const ustring& file, const std::string& name, std::uint64_t limit,
               std::string& out, ustring& error)
{
    using Error = Core::Portable::ZipPackage::Error;
    out.clear();
    // An empty name is not looked up; it gets its own message, since there is no entry to name.
    const Core::Portable::ZipPackage::Entry* entry = name.empty() ? nullptr : package.findEntry(name.c_str());
    if (entry == nullptr) {
        error = name.empty() ? formatWideString(translate(u"%s: the score rootfile names no entry.", __FILE__).c_str(),
                                                file.c_str())
                             : entryFailureText(file, name, Error::kNotFound, limit);
        return false;
    }
    // Refuses on the header's claim before memory is reserved. The claim may be too low, so the
    // limit is also passed on to the inflating call below.
    if (entry->uncompressedSize > limit) {
        error = formatWideString(
            translate(u"%s: entry \"%s\" is %I64u bytes; the limit is %I64u bytes.", __FILE__).c_str(), file.c_str(),
            utf8StringToWide(name).c_str(), std::uint64_t(entry->uncompressedSize), limit);
        return false;
    }
    if (entry->uncompressedSize == 0) {
        error = formatEntryText(u"%s: entry \"%s\" is empty.", file, name);
        return false;
    }
    bool out_of_memory = false;
    // Receives the inflated bytes piece by piece; returning false stops the package. The exception
    // is caught here so that it does not travel through the package's code, and the flag lets the
    // error text tell lack of memory from damaged data.
    const auto append = [&out, &out_of_memory](const std::uint8_t* bytes, std::size_t count) {
        try {
            out.append(reinterpret_cast<const char*>(bytes), count);
            return true;
        } catch (const std::bad_alloc&) {
            out_of_memory = true;
            return false;
        }
    };
    try {
        // The claimed size is at most limit by now, so a header cannot ask for an arbitrary
        // amount.
        out.reserve(entry->uncompressedSize);
    } catch (const std::bad_alloc&) {
        out_of_memory = true;
    }
    if (out_of_memory || !package.readEntry(*entry, limit, append)) {
        // When memory ran out, the package's own error is not asked for, as it may not have been
        // called at all.
        error = entryFailureText(file, name, out_of_memory ? Error::kStopped : package.getLastError(), limit);
        // Assigning a new string gives the partly filled buffer back; clear would normally keep
        // its capacity.
        out = std::string();
        return false;
    }
    return true;
}

}  // namespace

// Derives the size limit for a compressed score from the memory free at the moment. A share of it
// is held between the floor and the default, so little memory still allows a small score and
// plenty does not lift the default. Unknown memory gives the default.
std::uint64_t mxlScoreLimitFromMemory()
{
    const std::uint64_t available = availableMemoryBytes();
    if (available == 0)
        return kMxlScoreDefaultBytes;
    return std::clamp(available / kMxlScoreMemoryShare, kMxlScoreFloorBytes, kMxlScoreDefaultBytes);
}

// Returns a copy without the space at both ends. For two blanks, "Ab" and one blank, begin stops
// at 2 and end at 4, and the two units between are kept. Text made of blanks gives an empty
// string, because begin runs up to end.
ustring convTrim(ustring_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpaceUnit(text[begin]))
        ++begin;
    while (end > begin && isSpaceUnit(text[end - 1]))
        --end;
    return ustring(text.substr(begin, end - begin));
}

Conv_musicxml_reader::Conv_musicxml_reader()
{
    reset();
}

// Takes the extension without its dot and in any case. The compressed form is not accepted here;
// read recognizes it by itself.
bool Conv_musicxml_reader::acceptsExtension(ustring_view extension) const
{
    const ustring lower = asciiLower(extension);
    return lower == u"xml" || lower == u"musicxml";
}

// Puts the reader back to its state before a file. read does not call it at its start, so a reader
// used for a second file needs a reset between the two. m_mxl_score_limit is not touched, so a
// limit set for compressed scores stays in force.
void Conv_musicxml_reader::reset()
{
    m_layout = Core_packet(PACKET_LAYOUT_CONTROL);
    m_measure_list.clear();
    m_listed_keys.clear();
    m_part_ids.clear();
    m_parts.clear();
    m_meta_state = Conv_musicxml_part_state();
    m_meta_measures.clear();
    // A working value for files that have not told their divisions. While m_divisions_known is
    // false, skipOtherStaffNote has decideDivisions settle it at the first note with a duration.
    m_divisions = 4;
    m_divisions_known = false;
    m_time_signatures.clear();
    m_work_title.clear();
    m_work_subtitle.clear();
    m_movement_title.clear();
    m_date.clear();
    m_rights.clear();
    m_credits.clear();
    m_creators.clear();
    m_from_guitar_zuv = false;
    m_from_old_dolet = false;
    m_from_old_own = false;
    m_from_legacy_reader = false;
    m_direction_beam_flag = false;
    m_next_instrument_ref = kConvFirstInstrumentRef;
    m_trigger_part = 0;
    m_built_parts.clear();
    clearWarnings();
    m_losses.clear();
    m_quarter_tone_votes.clear();
    m_open_tuplet_numbers.clear();
    m_endings = Ending_state();
    m_chord_arpeggios.clear();
    m_measure_arpeggios.clear();
    m_measure_arpeggios_index = -1;
    m_measure_index = 0;
    m_end_measure_walks = false;
    m_spare_walk.reset();
    m_error.clear();
}

// Loads a plain or compressed file into one markup and hands it to readMarkup. On failure it
// returns false, and the step that failed has put its message in m_error.
bool Conv_musicxml_reader::read(Score_document& document, const ustring& path)
{
    m_name = pathStem(path);
    Util_markup markup;
    // Comes before both ways of loading, so that measures are left out of the index from the
    // start.
    indexMeasuresOnRequest(markup);
    // Any spelling of ".mxl" is the compressed form: "Song.MXL" is no plain XML.
    if (asciiLower(pathExtension(path)) == u".mxl") {
        if (!openCompressed(path, markup))
            return false;
    } else if (!loadMarkupFile(path, markup, m_error)) {
        return false;
    }
    return readMarkup(document, markup);
}

// The content of measures is not indexed on loading; prescanParts asks for it through
// indexChildren as it comes to each one. This keeps the index of a long score small.
void Conv_musicxml_reader::indexMeasuresOnRequest(Util_markup& markup)
{
    markup.setUnindexedContentOf("measure");
}

// Runs the passes over a loaded document in a fixed order: find the encoder, walk the elements,
// correct the collected parts, and build the score from them.
bool Conv_musicxml_reader::readMarkup(Score_document& document, Util_markup& markup)
{
    // Has to come before the walk, because readSound and other steps choose by m_from_guitar_zuv.
    scanForGuitarZuv(markup);
    const bool walked = readRoot(markup);
    // Lets go of the document, after a failed walk too. The steps below work on the collected
    // state and must not use element numbers any more.
    markup.setDoc(nullptr);
    if (!walked)
        return false;
    // From here to promoteTimeSignatures, corrections that need the whole file: whether a part has
    // a transposition, for example, is known once its last measure has been read.
    clearListedTranspositions();
    dropForeignTies();
    keyKeylessTransposingParts();
    mergeKeySignatures();
    promoteTimeSignatures();
    const bool ok = assemble(document);
    // Both summaries follow assemble, so that what is dropped while the score is built is counted
    // as well.
    summarizeDropped(u"MusicXML: ");
    summarizeLosses();
    return ok;
}

void Conv_musicxml_reader::clearListedTranspositions()
{
    // For this source the transpositions of the instrument list stay in force.
    if (m_from_legacy_reader)
        return;
    // A part without "transpose" is written as it sounds, whatever the
    // instrument list says of the instrument its name matched.
    for (auto& [id, part] : m_parts) {
        if (!part.m_transposed)
            clearListedTranspositions(part);
    }
}

// Sets each instrument of the part to sound as written: no direction, no interval and no octave
// shift.
void Conv_musicxml_reader::clearListedTranspositions(Conv_musicxml_part_state& part)
{
    for (auto& [instrument_id, instrument] : part.m_instruments) {
        instrument.m_sounding_direction = ENUM_SOUNDING_DIRECTION_NONE;
        instrument.m_sounding_pitch = kNoteNameC;
        instrument.m_sounding_octave = 0;
        instrument.m_sounding_c_octave = 0;
    }
}

// Opens an archive on disk and continues in readCompressed. Messages have two halves, a general
// sentence and the reason with the file's name.
bool Conv_musicxml_reader::openCompressed(const ustring& path, Util_markup& markup)
{
    // The package's stream opens with a blocking fopen: a pipe is refused first.
    if (const ustring reason = notRegularFileReason(path); !reason.empty()) {
        m_error = translate(u"The mxl file could not be uncompressed.", __FILE__) + u" " + reason;
        return false;
    }
    Core::Portable::ZipPackage package;
    if (!package.openFile(toUtf8(path).c_str(), false)) {
        m_error = translate(u"The mxl file could not be uncompressed.", __FILE__) + u" " +
                  archiveFailureText(path, package.getLastError());
        return false;
    }
    return readCompressed(package, markup, path);
}

// The same for an archive already in memory; file serves for messages alone.
bool Conv_musicxml_reader::openCompressedMemory(std::string& bytes, Util_markup& markup, const ustring& file)
{
    Core::Portable::ZipPackage package;
    // The size is tested first, so the cast to the 32-bit length that openMemory takes cannot cut
    // it.
    if (bytes.size() > std::size_t(INT32_MAX) || !package.openMemory(bytes.data(), std::int32_t(bytes.size()))) {
        m_error = translate(u"The mxl file could not be uncompressed.", __FILE__) + u" " +
                  archiveFailureText(file, package.getLastError());
        return false;
    }
    return readCompressed(package, markup, file);
}

// Unpacks a score in two stages: the container entry lists the root files, and the first one
// isScoreRootfile accepts is inflated and decoded into markup. Each stage has its own size limit
// and its own opening sentence in m_error.
bool Conv_musicxml_reader::readCompressed(Core::Portable::ZipPackage& package, Util_markup& markup, const ustring& file)
{
    const ustring no_rootfile = translate(u"The archive rootfile could not be found.", __FILE__) + u" ";
    constexpr const char* kContainerName = "META-INF/container.xml";
    std::string bytes;
    ustring detail;
    // The container is a short list, so it gets a fixed limit that does not depend on memory.
    if (!readEntry(package, file, kContainerName, kMxlContainerMaxBytes, bytes, detail)) {
        m_error = no_rootfile + detail;
        return false;
    }
    const ustring no_score_rootfile =
        no_rootfile + formatEntryText(u"%s: entry \"%s\" lists no score rootfile.", file, kContainerName);
    Util_markup container;
    ustring ignored;
    // The decoder's own message is dropped: a container that cannot be decoded is reported as one
    // that lists no score.
    if (!decodeMarkupBytes(std::move(bytes), container, ignored)) {
        m_error = no_score_rootfile;
        return false;
    }
    // Makes the root current, without which the rootfile attributes could not be read.
    container.findElem();
    const Conv_xml xml(container);
    const std::int32_t root = xml.root();
    const std::int32_t rootfiles = xml.is(root, u"container") ? xml.child(root, u"rootfiles") : 0;
    std::string entry_name;
    bool found = false;
    // The loop ends at the first match. If "Song.pdf" is listed as application/pdf and
    // "Song.musicxml" follows without a media type, the first is passed over and the second is
    // taken.
    for (std::int32_t e = xml.child(rootfiles, u"rootfile"); e != 0 && !found;
         e = xml.child(rootfiles, u"rootfile", e)) {
        const std::string media = toUtf8(xml.attr(e, u"media-type"));
        const std::string full_path = toUtf8(xml.attr(e, u"full-path"));
        if (isScoreRootfile(media, full_path)) {
            entry_name = full_path;
            found = true;
        }
    }
    if (!found) {
        m_error = no_score_rootfile;
        return false;
    }
    // A limit set on the reader wins; 0 means none was set and the memory decides.
    const std::uint64_t memory_limit = m_mxl_score_limit != 0 ? m_mxl_score_limit : mxlScoreLimitFromMemory();
    const Core::Portable::ZipPackage::Entry* entry =
        entry_name.empty() ? nullptr : package.findEntry(entry_name.c_str());
    // If the entry does not exist there are no compressed bytes to reckon with. The plain limit is
    // passed on, and readEntry reports the missing entry or the empty name.
    const std::uint64_t limit = entry != nullptr ? mxlScoreLimit(*entry, memory_limit) : memory_limit;
    if (!readEntry(package, file, entry_name, limit, bytes, detail)) {
        m_error = translate(u"The archive data could not be unpacked.", __FILE__) + u" " + detail;
        return false;
    }
    // The bytes are moved rather than copied, so a large score is not held twice at this point.
    return decodeMarkupBytes(std::move(bytes), markup, m_error);
}

// Can set the flag but not clear it; detectSource may still set it later from the "software"
// elements.
void Conv_musicxml_reader::scanForGuitarZuv(const Util_markup& markup)
{
    const std::string head = toUtf8(markup.docHead(kGuitarZuvScanUnits));
    // "<!--Guitar ?Zuv [12345]" is covered by the wider "Guitar ?Zuv".
    if (containsGuitarZuv(head))
        m_from_guitar_zuv = true;
}

// Accepts the two root elements of MusicXML and sends each to its own walk. A document with
// another root is refused before any part or header is read.
bool Conv_musicxml_reader::readRoot(Util_markup& markup)
{
    // Attributes read only while an element is current: make the root current.
    markup.findElem();
    const Conv_xml xml(markup);
    const std::int32_t root = xml.root();
    const ustring name = xml.name(root);
    if (name != u"score-partwise" && name != u"score-timewise") {
        m_error = u"The document does not start with a valid MusicXML element";
        return false;
    }
    // Runs before the header and the measures: it creates the part states, split parts included,
    // and collects each staff's voices for the later walks to rely on.
    prescanParts(markup);
    readHeader(markup);
    return name == u"score-partwise" ? readPartwise(markup) : readTimewise(markup);
}

// The finds follow the order in which MusicXML puts its header elements: work, movement-title,
// identification, defaults, part-list. An element added here should be looked for at its place in
// that order.
void Conv_musicxml_reader::readHeader(Util_markup& markup)
{
    const Conv_xml xml(markup);
    Conv_xml_forward header(xml, xml.root());
    const std::int32_t work = header.find(u"work");
    if (work != 0) {
        Conv_xml_forward in_work(xml, work);
        m_work_title = xml.text(in_work.find(u"work-title"));
        m_work_subtitle = xml.text(in_work.find(u"x-work-sub-title"));
    }
    if (const std::int32_t movement = header.find(u"movement-title"))
        m_movement_title = xml.text(movement);
    const std::int32_t identification = header.find(u"identification");
    if (identification != 0) {
        for (std::int32_t e = xml.firstChild(identification); e != 0; e = xml.next(e)) {
            const ustring tag = xml.name(e);
            if (tag == u"creator") {
                Conv_musicxml_creator creator{convTrim(xml.text(e)), convTrim(xml.attr(e, u"type"))};
                // Compared by text alone, so a name listed as both composer and lyricist is kept
                // once, with the type it had first.
                const bool known =
                    std::any_of(m_creators.begin(), m_creators.end(),
                                [&](const Conv_musicxml_creator& c) { return c.m_text == creator.m_text; });
                if (!creator.m_text.empty() && !known)
                    m_creators.push_back(std::move(creator));
            } else if (tag == u"x-date") {
                m_date = xml.text(e);
            } else if (tag == u"rights") {
                // Several statements are joined by line breaks; an empty one adds no blank line.
                const ustring rights = convTrim(xml.text(e));
                if (!rights.empty())
                    m_rights += (m_rights.empty() ? u"" : u"\n") + rights;
            } else if (tag == u"encoding") {
                // A file may name several programs, and each can set its own flags.
                for (std::int32_t s = xml.child(e, u"software"); s != 0; s = xml.child(e, u"software", s))
                    detectSource(xml.text(s));
            }
        }
    }
    // Told once the encoder is known.
    countUnreadAttributes(markup, work);
    countUnreadAttributes(markup, identification);
    if (const std::int32_t defaults = header.find(u"defaults")) {
        readDefaults(markup, defaults);
        countUnreadAttributes(markup, defaults);
    }
    if (const std::int32_t part_list = header.find(u"part-list"))
        readPartList(markup, part_list);
    // Credits are searched from the root again, apart from the forward search above.
    readCredits(markup);
}

namespace {

// The place and font a "credit-words" gives: the position when both of
// default-x and default-y are finite numbers.
void readCreditPlace(const Conv_xml& xml, std::int32_t words, Conv_musicxml_credit& credit)
{
    // "justify" wins over "halign"; any value other than center or right, a missing one included,
    // means left.
    ustring justify = xml.attr(words, u"justify");
    if (justify.empty())
        justify = xml.attr(words, u"halign");
    credit.m_horz_anchor = justify == u"center"  ? convFourCc("cntr")
                           : justify == u"right" ? convFourCc("rght")
                                                 : convFourCc("left");
    const ustring valign = xml.attr(words, u"valign");
    credit.m_bottom = valign == u"bottom";
    float size = 0;
    // A size that is unreadable or outside the range leaves the credit's default in place.
    if (parseFloat(xml.attr(words, u"font-size"), size) && std::isfinite(size) && size > 0 && size < 200)
        credit.m_font_size = size;
    // A missing attribute keeps the default, while a present one decides: "normal" sets false.
    if (const ustring weight = xml.attr(words, u"font-weight"); !weight.empty())
        credit.m_bold = weight == u"bold";
    if (const ustring style = xml.attr(words, u"font-style"); !style.empty())
        credit.m_italic = style == u"italic";
    float x = 0;
    float y = 0;
    // Anchor, font and m_bottom are already set, so a credit without a usable position keeps them
    // and merely goes without m_placed.
    if (!parseFloat(xml.attr(words, u"default-x"), x) || !parseFloat(xml.attr(words, u"default-y"), y) ||
        !std::isfinite(x) || !std::isfinite(y))
        return;
    credit.m_placed = true;
    credit.m_x = x;
    credit.m_y = y;
    credit.m_top_at_y = valign == u"top";
    credit.m_bottom_at_y = valign == u"bottom";
}

// One coordinate is enough to start a new text, although readCreditPlace wants both before it sets
// a position. Words with default-x alone thus form a credit of their own that is not placed.
bool placesItself(const Conv_xml& xml, std::int32_t words)
{
    return !xml.attr(words, u"default-x").empty() || !xml.attr(words, u"default-y").empty();
}

// Whether the element or one below it is named name; markup nesting is
// limited, so the recursion is too.
bool subtreeHolds(const Conv_xml& xml, std::int32_t elem, ustring_view name)
{
    if (xml.is(elem, name))
        return true;
    for (std::int32_t child = xml.firstChild(elem); child != 0; child = xml.next(child))
        if (subtreeHolds(xml, child, name))
            return true;
    return false;
}

}  // namespace

void Conv_musicxml_reader::readCredits(Util_markup& markup)
{
    const Conv_xml xml(markup);
    for (std::int32_t credit = xml.child(xml.root(), u"credit"); credit != 0;
         credit = xml.child(xml.root(), u"credit", credit)) {
        const ustring page = xml.attr(credit, u"page");
        // A credit without a page number belongs to the first page; those of later pages are not
        // imported.
        if (!page.empty() && page != u"1")
            continue;
        countUnreadAttributes(markup, credit);
        const ustring type = convTrim(xml.text(xml.child(credit, u"credit-type")));
        // A "credit-words" without a place of its own runs on from the one
        // before it, on the same line.
        std::vector<Conv_musicxml_credit> texts;
        for (std::int32_t words = xml.child(credit, u"credit-words"); words != 0;
             words = xml.child(credit, u"credit-words", words)) {
            // If "Sym" has a position and "phony" has none, they become one credit, "Symphony",
            // with the place and font of the first. Words that follow with a default-x begin the
            // next credit.
            if (texts.empty() || placesItself(xml, words)) {
                Conv_musicxml_credit read;
                read.m_type = type;
                readCreditPlace(xml, words, read);
                texts.push_back(std::move(read));
            }
            texts.back().m_text += xml.text(words);
        }
        for (Conv_musicxml_credit& text : texts) {
            // Trimmed after joining, so that blanks between two runs survive and those at the ends
            // go.
            text.m_text = convTrim(text.m_text);
            if (!text.m_text.empty())
                m_credits.push_back(std::move(text));
        }
    }
}

// Walks the document once ahead of the real reading to learn what must be known beforehand: the
// part ids, the number of staves, the voices on each staff, and whether the file writes beams. It
// ends by planning the split of parts with too many staves.
void Conv_musicxml_reader::prescanParts(Util_markup& markup)
{
    markup.findElem();
    const Conv_xml xml(markup);
    // Depth-first over the elements below the root; markup nesting is limited,
    // so the explicit stack stays small.
    struct Level {
        // The next sibling to visit; 0 means the level is finished.
        std::int32_t elem;
        // Id of the part this level lies in, empty outside parts.
        ustring part;
    };
    std::vector<Level> stack;
    stack.push_back({xml.firstChild(xml.root()), ustring()});
    // The walk visits every element but those a voice skips, which are
    // searched on their own: a "beam" anywhere means the file writes beams.
    bool beams = false;
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.elem == 0) {
            stack.pop_back();
            continue;
        }
        const std::int32_t e = level.elem;
        // Moved on before going down, so the walk resumes at the next sibling once the child level
        // is popped.
        level.elem = xml.next(e);
        const ustring tag = xml.name(e);
        beams = beams || tag == u"beam";
        if (tag == u"part") {
            // The id holds for the part's subtree and the siblings after it.
            level.part = xml.attr(e, u"id");
            // Keeps an existing state. In a timewise file the same part returns in each measure.
            m_parts.try_emplace(level.part);
        } else if (tag == u"voice" && !level.part.empty()) {
            const ustring voice = xml.text(e);
            // A voice without a "staff" after it, or with an unreadable one, counts for staff 1.
            std::int32_t staff = 1;
            const std::int32_t staff_elem = xml.child(markup.elemAt(e).parent, u"staff", e);
            if (staff_elem != 0 && !parseIntInRange(xml.text(staff_elem), staff, 1, INT32_MAX))
                staff = 1;
            // Staves past the fourth are the voices of the parts split off.
            Conv_musicxml_part_state* owner = &m_parts[level.part];
            // With four staves to a part, staff 6 goes to split part (6 - 1) / 4 = 1, as its staff
            // (6 - 1) % 4 + 1 = 2.
            if (staff > kConvPartStaves && staff <= kConvMaxFileStaves) {
                // Recorded on the file's own part before owner is switched, because planSplitParts
                // reads the stave count there.
                owner->m_file_staves = std::max(owner->m_file_staves, staff);
                owner = &m_parts[convSplitPartId(level.part, (staff - 1) / kConvPartStaves)];
                staff = (staff - 1) % kConvPartStaves + 1;
            } else if (staff > kConvMaxFileStaves) {
                staff = 1;
            }
            // By now staff lies between 1 and kConvPartStaves, so the index fits.
            std::vector<ustring>& list = owner->m_staff_voices[std::size_t(staff) - 1];
            // Keeps the list sorted and free of duplicates. The order is that of text, so voice
            // "10" comes before "2".
            const auto at = std::lower_bound(list.begin(), list.end(), voice);
            if (at == list.end() || *at != voice)
                list.insert(at, voice);
            // The walk goes on after that "staff" element.
            if (staff_elem != 0) {
                // Searches the siblings being jumped over, up to and including the "staff"; once a
                // beam is known the search is skipped.
                for (std::int32_t skipped = xml.next(e); !beams && skipped != 0; skipped = xml.next(skipped)) {
                    beams = subtreeHolds(xml, skipped, u"beam");
                    if (skipped == staff_elem)
                        break;
                }
                level.elem = xml.next(staff_elem);
            }
        } else if ((tag == u"staves" || tag == u"staff") && !level.part.empty()) {
            std::int32_t staves = 0;
            // Takes the largest stave count seen. A number out of range is ignored, so it cannot
            // cause a split.
            if (parseIntInRange(xml.text(e), staves, 1, kConvMaxFileStaves))
                m_parts[level.part].m_file_staves = std::max(m_parts[level.part].m_file_staves, staves);
        }
        // The child level inherits the part. push_back can move the stack's elements, so level
        // must not be used after it.
        const ustring part = level.part;
        // A measure left out of the index is indexed for its walk; the
        // measure walked before is then released, its walk being done.
        markup.indexChildren(e);
        if (const std::int32_t first = xml.firstChild(e))
            stack.push_back({first, part});
    }
    m_file_has_beams = m_file_has_beams || beams;
    // Needs the complete stave counts and voice lists, so it follows the walk.
    planSplitParts();
}

// Creates a state for each further group of staves of a wide part and links both ways: the split
// knows its file id and first staff, the original lists its splits. Afterwards it reports staves
// with more voices than the score can hold.
void Conv_musicxml_reader::planSplitParts()
{
    // Ids are gathered first because the next loop inserts into m_parts, which should not happen
    // while that map is being walked.
    std::vector<ustring> wide;
    for (const auto& [id, part] : m_parts) {
        // A base of 0 marks a part that is not already a split.
        if (part.m_staff_base == 0 && part.m_file_staves > kConvPartStaves)
            wide.push_back(id);
    }
    for (const ustring& id : wide) {
        const std::int32_t staves = m_parts[id].m_file_staves;
        // With four staves to a part, 10 staves give k = 1 and k = 2, with bases 4 and 8; k = 3
        // fails because 12 is not below 10.
        for (std::int32_t k = 1; k * kConvPartStaves < staves; ++k) {
            const ustring split_id = convSplitPartId(id, k);
            // May already exist from the pre-pass; otherwise it is created here, so staves without
            // any voice get their state too.
            Conv_musicxml_part_state& split = m_parts[split_id];
            split.m_staff_base = std::uint8_t(k * kConvPartStaves);
            split.m_file_id = id;
            m_parts[id].m_split_ids.push_back(split_id);
        }
    }
    // Two staves of a part share the voices of their pair (1 and 3, 2 and 4);
    // beyond four voices the later ones are merged into the last.
    for (const auto& [id, part] : m_parts) {
        // The first two staves are judged by their own voices. With four allowed, six voices count
        // as two merged.
        for (std::uint8_t staff = 1; staff <= 2; ++staff)
            if (const std::size_t voices = part.m_staff_voices[staff - 1].size(); voices > kConvVoicesPerStaff)
                m_losses.count(Conv_musicxml_loss::merged_voice, {}, voices - kConvVoicesPerStaff);
        for (std::uint8_t staff = 3; staff <= kConvPartStaves; ++staff) {
            // staff - 3 is the index of the partner: staff 3 shares with staff 1, staff 4 with
            // staff 2. The upper staff counts for at least one voice even when it has none, so
            // four voices on staff 3 already exceed the limit of four.
            const std::size_t upper = std::max<std::size_t>(part.m_staff_voices[staff - 3].size(), 1);
            const std::size_t lower = part.m_staff_voices[staff - 1].size();
            if (lower != 0 && upper + lower > kConvVoicesPerStaff)
                warn(formatWideString(u"MusicXML: part %s: staves %d and %d hold more than %d voices; the later "
                                      u"voices of staff %d were merged into one",
                                      id.c_str(), staff - 2, std::int32_t(staff), std::int32_t(kConvVoicesPerStaff),
                                      std::int32_t(staff)));
        }
    }
}

// Sets flags from the name and version of an encoding program. The patterns are matched by hand,
// each quoted above its test, and a flag once set is not cleared by a later "software" element.
void Conv_musicxml_reader::detectSource(const ustring& software)
{
    const std::string text = toUtf8(convTrim(software));
    if (text.empty())
        return;
    // "^Guitar ?Zuv [12345]$"
    if (const std::size_t n = guitarZuvAt(text, 0);
        n != 0 && text.size() == n + 2 && text[n] == ' ' && text[n + 1] >= '1' && text[n + 1] <= '5')
        m_from_guitar_zuv = true;
    // "^Dolet.*for Finale.*" unless "^Dolet.*for Finale 201[1-9].*"
    if (startsWith(text, "Dolet")) {
        // The phrase may occur more than once, so each occurrence is checked and a single recent
        // year is enough to leave the flag unset.
        bool any = false;
        bool recent = false;
        for (std::size_t at = text.find("for Finale", 5); at != std::string::npos;
             at = text.find("for Finale", at + 1)) {
            any = true;
            // The phrase has ten characters, so this is the position just after it. It is at most
            // text.size(), which compare accepts.
            const std::size_t year = at + 10;
            if (text.compare(year, 4, " 201") == 0 && year + 4 < text.size() && text[year + 4] >= '1' &&
                text[year + 4] <= '9')
                recent = true;
        }
        if (any && !recent)
            m_from_old_dolet = true;
    }
    // "^Scrivo [12]\.[012].*"
    if (startsWith(text, "Scrivo ") && text.size() >= 10 && (text[7] == '1' || text[7] == '2') && text[8] == '.' &&
        text[9] >= '0' && text[9] <= '2')
        m_from_old_own = true;
    // Tested by prefix alone, whatever the version. The second flag also makes
    // clearListedTranspositions leave the instrument list's transpositions in place.
    if (startsWith(text, "RerediZuduza")) {
        m_from_old_own = true;
        m_from_legacy_reader = true;
    }
}

// Turns the file's scaling into the staff space and page size in points. Without a usable scaling
// the page size is skipped too, since it is given in tenths and cannot be converted.
void Conv_musicxml_reader::readDefaults(Util_markup& markup, std::int32_t defaults)
{
    const Conv_xml xml(markup);
    const std::int32_t scaling = xml.child(defaults, u"scaling");
    if (scaling == 0)
        return;
    double millimeters = 0;
    double tenths = 0;
    if (!parseDouble(xml.childText(scaling, u"millimeters"), millimeters))
        millimeters = 0;
    if (!parseDouble(xml.childText(scaling, u"tenths"), tenths))
        tenths = 0;
    // Zero also stands for an unreadable value here; rejecting it keeps the division below from
    // having a zero divisor.
    if (millimeters == 0 || tenths == 0 || !std::isfinite(millimeters) || !std::isfinite(tenths))
        return;
    // Ten tenths make one staff space. For 7 millimeters to 40 tenths this is 7 / 40 * 2.8346 * 10
    // = 4.9606, rounded on the next line to 4.96 points.
    const double raw = millimeters / tenths * kPointsPerMillimeter * 10;
    const float space = float(std::floor(raw * 100 + 0.5) / 100);
    // Values the layout cannot hold are left out rather than stored wrong.
    if (space == 0 || !std::isfinite(space) || space < 1 || space > 100) {
        warn(formatWideString(u"MusicXML: the staff space %.2f is out of range and was not imported", double(space)));
        return;
    }
    m_layout.setFloat(PROP_SPACE_HEIGHT, space);
    // Tablature lines stand half as far apart again: 7.44 points for a space of 4.96.
    m_layout.setFloat(PROP_TAB_SPACE_HEIGHT, space * 1.5f);
    const std::int32_t page_layout = xml.child(defaults, u"page-layout", scaling);
    if (page_layout == 0)
        return;
    // Height and width are judged separately, so one bad value does not cost the other.
    for (const auto& [tag, property] :
         {std::pair(u"page-height", PROP_PAGE_HEIGHT), std::pair(u"page-width", PROP_PAGE_WIDTH)}) {
        float value = 0;
        if (!parseFloat(xml.childText(page_layout, tag), value))
            continue;
        // From tenths to points: a height of 1584 with a space of 4.96 gives 1584 * 4.96 / 10 =
        // 785.66.
        const float points = value * space / 10;
        if (std::isfinite(points) && points >= 0 && points <= 10000)
            m_layout.setFloat(property, points);
        else
            warn(
                formatWideString(u"MusicXML: the page size %.2f is out of range and was not imported", double(points)));
    }
}
