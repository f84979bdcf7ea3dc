// Score files: the XML form.
//   <?xml version="1.0" encoding="UTF-8"?>
//   <qelscore>
//   <wrapper> ... </wrapper>
//   <header> ... </header>
//   <metapart> ... </metapart>
//   <part id="1"> ... </part>
//   <part-tm id="1"> ... </part-tm>     only for a part with timeline packets
//   </qelscore>
// Section tags stand in column 0, packets at indent level 1; every line ends
// in CR LF. The three first sections are always written.
#include "score/storage/score_storage.h"

#include "core/core_storage.h"
#include "score/storage/score_storage_internal.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/util_markup.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <vector>

namespace {

// The sections are the children of the score element.
constexpr std::int32_t kSectionDepth = 2;

// Reads the packets of the current section, indexed for the time it takes.
void readSection(Core_storage& context, Util_markup& markup, Core_packet_list& list)
{
    markup.indexChildren(markup.currentElem());
    context.readPacketElements(markup, list);
    markup.releaseChildren();
}

// Packets of one section at indent level 1; false (indent restored) when a
// packet cannot be written.
bool writeSection(Core_storage& context, std::FILE* file, const char* open_tag, const char* close_tag,
                  const Core_packet_list& list)
{
    std::fputs(open_tag, file);
    const std::int32_t level = context.indentLevel();
    context.setIndentLevel(1);
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (!context.writePacketXml(file, node->m_packet)) {
            context.setIndentLevel(level);
            return false;
        }
    }
    context.setIndentLevel(level);
    std::fputs(close_tag, file);
    return true;
}

// The "id" of a part element as a number from lowest to kMaxFilePartId.
bool readPartId(const Util_markup& markup, std::int32_t lowest, std::uint32_t& id)
{
    std::int32_t value = 0;
    if (!parseIntInRange(markup.attribAt(markup.currentElem(), u"id"), value, lowest,
                         static_cast<std::int32_t>(kMaxFilePartId)))
        return false;
    id = static_cast<std::uint32_t>(value);
    return true;
}

// One warning for every section of the score element that the reader passed
// over: one standing before a section named earlier in the file's order (a
// part before the metapart, a header before the wrapper) or a second copy of
// a section read once. Other elements are not sections and pass silently.
void warnUnreadSections(Core_storage& context, Util_markup& markup, const std::vector<std::int32_t>& read_sections)
{
    static const char16_t* const kSections[] = {u"wrapper", u"header", u"metapart", u"part", u"part-tm"};
    markup.restorePos(u"sections");
    std::int32_t position = 0;
    while (markup.findElem()) {
        ++position;
        const std::int32_t elem = markup.currentElem();
        if (std::find(read_sections.begin(), read_sections.end(), elem) != read_sections.end())
            continue;
        const ustring name = markup.tagNameAt(elem);
        if (std::none_of(std::begin(kSections), std::end(kSections), [&](const char16_t* s) { return name == s; }))
            continue;
        const ustring id = markup.attribAt(elem, u"id");
        if (id.empty()) {
            context.addWarning(formatWideString(
                scoreStorageText(u"The section \"%s\" (element %d of the score) is out of order and was not read.")
                    .c_str(),
                name.c_str(), position));
        } else {
            context.addWarning(formatWideString(scoreStorageText(u"The section \"%s\" with id %s (element %d of the "
                                                                 u"score) is out of order and was not read.")
                                                    .c_str(),
                                                name.c_str(), id.c_str(), position));
        }
    }
}

}  // namespace

bool readScoreXml(Core_storage& context, const std::filesystem::path& path, Score_document& document, bool wrapper_only)
{
    Util_markup markup;
    // The packets of one section are indexed at a time: a large score never
    // holds an index of its whole text.
    markup.setIndexDepth(kSectionDepth);
    ustring error;
    if (!loadMarkupFile(path, markup, error)) {
        context.setErrorText(error);
        return false;
    }
    if (!markup.findElem() || markup.tagNameAt(markup.currentElem()) != u"qelscore") {
        context.setErrorText(scoreStorageText(u"The document does not start with a valid score node."));
        return false;
    }
    document.reset();
    markup.intoElem();
    markup.savePos(u"sections");
    std::vector<std::int32_t> read_sections;
    // Each section is looked for after the one found before it.
    if (markup.findElem(u"wrapper")) {
        read_sections.push_back(markup.currentElem());
        readSection(context, markup, document.wrapperPackets());
    }
    if (wrapper_only)
        return true;
    if (markup.findElem(u"header")) {
        read_sections.push_back(markup.currentElem());
        readSection(context, markup, document.headerPackets());
    }
    document.setStorageFormat(kStorageFormatCodeXml);
    if (markup.findElem(u"metapart")) {
        read_sections.push_back(markup.currentElem());
        readSection(context, markup, document.metapart().packetList());
    }

    // Every part is read before any timeline section, so a "part-tm" may
    // stand before or after its part.
    markup.savePos(u"parts");
    File_part_ids ids(context, document);
    while (markup.findElem(u"part")) {
        std::uint32_t id = 0;
        if (!readPartId(markup, 0, id)) {
            context.setErrorText(scoreStorageText(u"A part ID is invalid."));
            return false;
        }
        Score_part* part = ids.addPart(id);
        if (part == nullptr) {
            context.setErrorText(scoreStorageText(u"A part ID is invalid."));
            return false;
        }
        read_sections.push_back(markup.currentElem());
        readSection(context, markup, part->packetList());
    }
    markup.restorePos(u"parts");
    while (markup.findElem(u"part-tm")) {
        std::uint32_t id = 0;
        if (!readPartId(markup, 1, id)) {
            context.setErrorText(scoreStorageText(u"A part ID is invalid."));
            return false;
        }
        Score_part* part = ids.partForTimeline(id);
        if (part == nullptr) {
            context.setErrorText(scoreStorageText(u"Timed-part data refers to a non-existent part."));
            return false;
        }
        read_sections.push_back(markup.currentElem());
        readSection(context, markup, part->timelineList());
    }
    warnUnreadSections(context, markup, read_sections);
    return true;
}

bool writeScoreXmlTo(Core_storage& context, std::FILE* out, const std::filesystem::path& path,
                     const Score_document& document)
{
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", out);
    std::fputs("<qelscore>\r\n", out);
    if (!writeSection(context, out, "<wrapper>\r\n", "</wrapper>\r\n", document.wrapperPackets()) ||
        !writeSection(context, out, "<header>\r\n", "</header>\r\n", document.headerPackets()) ||
        !writeSection(context, out, "<metapart>\r\n", "</metapart>\r\n", document.metapart().packetList()))
        return false;
    for (const Score_part& part : document.partsVector()) {
        const std::string open_part = formatNarrowString("<part id=\"%u\">\r\n", part.partId());
        if (!writeSection(context, out, open_part.c_str(), "</part>\r\n", part.packetList()))
            return false;
        if (part.timelineList().empty())
            continue;
        const std::string open_timeline = formatNarrowString("<part-tm id=\"%u\">\r\n", part.partId());
        if (!writeSection(context, out, open_timeline.c_str(), "</part-tm>\r\n", part.timelineList()))
            return false;
    }
    std::fputs("</qelscore>\r\n", out);
    // The tags are written unchecked; a stream error shows here.
    errno = 0;
    if (std::fflush(out) != 0 || std::ferror(out)) {
        context.setErrorText(scorePathError(u"Error writing to", path, errno != 0 ? errno : EIO));
        return false;
    }
    return true;
}

bool writeScoreXml(Core_storage& context, const std::filesystem::path& path, const Score_document& document)
{
    return replaceScoreFile(context, path,
                            [&](std::FILE* out) { return writeScoreXmlTo(context, out, path, document); });
}
