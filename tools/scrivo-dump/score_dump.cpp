// scrivo-dump's text: sections and packets in the describe form.
#include "tools/scrivo-dump/score_dump.h"

#include "app/app_startup.h"
#include "convert/conv_import.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "platform/known_folders.h"
#include "score/check/score_document_check.h"
#include "score/check/score_open.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/storage/score_storage.h"
#include "score_tools/score_packet_text.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "ui/entry/ui_seq_notation.h"
#include "util/app_data_folder.h"
#include "util/message_text.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Matched as plain suffixes by isPacketListPath, case included, so a name ending in ".TPK" is not
// taken for a packet list.
const char16_t* const kPacketListExtensions[] = {u".tpk", u".sdocrefs", u".sdelta", u".sscript"};

// The packet editor's one-line summary ("Marker 12(2)", "Notes v1 1/4 G4"),
// or empty where it says no more than the type name.
std::string summaryLine(const Core_packet& packet)
{
    // The type info is null for a type the table does not know. The comparison with the type name
    // is then skipped and a non-empty summary is kept.
    const Core_packet_type_info* type = packetTypeInfo(packet.type());
    try {
        const ustring summary = describePacket(packet);
        if (summary.empty() || (type != nullptr && summary == type->m_name))
            return std::string();
        return toUtf8(escapedText(summary));
    } catch (const Core_packet_error&) {
        return std::string();  // values the schema refuses: the generic lines show them
    }
}

// The packet in the packets' describe form, one line per present property,
// each value with its control characters escaped (texts come from the file).
// A list the file holds without elements (as the binary form keeps one)
// shows as "(empty)"; a value the schema refuses says why, and the other
// properties still show.
std::string describeLines(const Core_packet& packet)
{
    const Core_packet_type_info* type = packetTypeInfo(packet.type());
    // The fallback name keeps a packet of an unknown type in the dump, so the packet count in the
    // section heading still matches the packets listed below it.
    std::string text = formatNarrowString("%S packet", type != nullptr ? type->m_name : u"Unknown");
    std::vector<const Core_relation_info*> rows;
    packet.listPropertyRows(kListPresentRows, rows);
    for (const Core_relation_info* row : rows) {
        const Core_property_info* info = propertyInfo(row->m_property_id);
        ustring value;
        const std::int32_t status = packet.valueToText(row->m_property_id, value, kTextDescribeAtd);
        // The row was listed as present, so kPacketNoValue on a numeric list type means a list
        // without elements. On other types the same status falls through to the next branch and is
        // shown by its name.
        if (status == kPacketNoValue && info != nullptr && isNumericListType(info->m_data_type))
            value = u"(empty)";
        else if (status != kPacketOk)
            value = u"(cannot be shown: " + ustring(packetStatusName(status)) + u")";
        text += formatNarrowString("\n    %S: %s", info != nullptr ? info->m_name : u"Unknown",
                                   toUtf8(escapedText(value)).c_str());
    }
    // The closing newline is there even when the packet has no properties. appendPackets relies on
    // it to find the end of the first line.
    return text + "\n";
}

// Puts the summary at the end of the packet's first line, before its properties. "Marker packet"
// with the summary "Marker 12(2)" becomes "  Marker packet [Marker 12(2)]", and the property lines
// follow unchanged.
void appendPackets(std::string& out, const Core_packet_list& list)
{
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        std::string text = describeLines(node->m_packet);
        const std::string summary = summaryLine(node->m_packet);
        // The insert position is the first newline. Limiting it to the text's size keeps insert
        // from throwing if find returns npos.
        if (!summary.empty())
            text.insert(std::min(text.find('\n'), text.size()), " [" + summary + "]");
        out += "  " + text;
    }
}

// The heading gives the list's count first, so an empty list still shows as "Header: 0 packets".
void appendSection(std::string& out, const std::string& title, const Core_packet_list& list)
{
    out += formatNarrowString("%s: %zu packets\n", title.c_str(), list.count());
    appendPackets(out, list);
}

// Returns the fallback for a property that is missing or cannot be read as an unsigned number. The
// caller cannot tell that from a stored value equal to the fallback; appendMeasures prints 0 in
// both cases.
std::uint32_t uint32Or(const Core_packet& packet, std::int32_t property_id, std::uint32_t fallback)
{
    std::uint32_t value = fallback;
    if (packet.getUInt32(property_id, value) != kPacketOk)
        return fallback;
    return value;
}

// Sections come in a fixed order: wrapper, header, metapart, then the parts as partsVector holds
// them. The document is not const because readPartControl is called on its parts.
void appendDocument(std::string& out, Score_document& document)
{
    appendSection(out, "Wrapper", document.wrapperPackets());
    appendSection(out, "Header", document.headerPackets());
    appendSection(out, "Metapart", document.metapart().packetList());
    for (Score_part& part : document.partsVector()) {
        // Called before partId and partName are used for the title.
        part.readPartControl();
        std::string title = formatNarrowString("Part %u", part.partId());
        if (!part.partName().empty())
            title += " \"" + toUtf8(escapedText(part.partName())) + "\"";
        appendSection(out, title, part.packetList());
        // The timeline section is left out when its list is empty, unlike the part's own section,
        // which then shows 0 packets.
        if (!part.timelineList().empty())
            appendSection(out, formatNarrowString("Part %u timeline", part.partId()), part.timelineList());
    }
}

void appendMeasures(std::string& out, Score_document& document)
{
    Score_part_filter filter = Score_part_filter::ofType(PACKET_MARKER_POINT);
    // stepForward stands in the loop condition, so it runs before the body and also moves on to
    // the next match. That is why the for statement has no third clause and the continue below
    // cannot stall the loop.
    for (Score_part_cursor cursor = document.metapart().cursorFiltered(filter); cursor.stepForward();) {
        const Core_packet& point = *cursor.packet();
        // Marker points that lack PROP_MARKER get no line.
        if (!point.hasProperty(PROP_MARKER))
            continue;
        ustring text;
        // The status is not needed: if there is no text, the string stays empty and the line shows
        // number "".
        point.getString(PROP_MEASNUM_TEXT, text);
        out += formatNarrowString("  Marker %u: number \"%s\", LCM %u, bound %u, total %u\n", cursor.currentMarker(),
                                  toUtf8(escapedText(text)).c_str(), uint32Or(point, PROP_RHYTHMIC_LCM, 0),
                                  uint32Or(point, PROP_RHYTHMIC_BOUND, 0), uint32Or(point, PROP_RHYTHMIC_TOTAL, 0));
    }
}

// The import of a foreign file; what the reader could not use joins warnings.
bool importFile(const ustring& path, Score_document& document, std::vector<ustring>& warnings, ustring& error,
                bool* needs_transcription = nullptr)
{
    // The transcription flag is handed over before the result is tested, so the caller's variable
    // is set after a failed import too. A null pointer means that the caller does not want it.
    Conv_import_result result;
    const bool ok = convert(path, document, result);
    if (needs_transcription != nullptr)
        *needs_transcription = result.m_needs_transcription;
    // A message beside a true result is among the warnings already.
    warnings = result.m_warnings;
    // On success the message is not copied to error, since it is among the warnings and would
    // otherwise be reported twice.
    if (!ok)
        error = result.m_message;
    return ok;
}

// The import followed by the document check, as the program opens an
// imported file; the check's messages join warnings.
bool importChecked(const ustring& path, Score_document& document, std::vector<ustring>& warnings, ustring& error,
                   bool* needs_transcription = nullptr)
{
    // A failed import returns before the check, leaving the importer's warnings and error as they
    // are. After a good import the check's messages are appended, so the importer's come first.
    if (!importFile(path, document, warnings, error, needs_transcription))
        return false;
    std::vector<ustring> messages;
    checkDocument(document, false, messages);
    warnings.insert(warnings.end(), messages.begin(), messages.end());
    return true;
}

}  // namespace

void useToolDataFolder()
{
    startApplication(findProgramDataFolder(platform::executableFolder(), utf8StringToWide(SCRIVO_DEFAULT_DATA_FOLDER)));
}

bool isPacketListPath(const ustring& path)
{
    for (const char16_t* extension : kPacketListExtensions) {
        const ustring_view ending(extension);
        // The size test must come first: for a path shorter than the ending the unsigned
        // subtraction would wrap to a huge position. For "a.tpk" the comparison starts at 5 - 4 =
        // 1.
        if (path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    }
    return false;
}

bool dumpFile(const ustring& path, std::string& out, std::vector<ustring>& warnings, ustring& error)
{
    out.clear();
    // The converters are asked first, so a path that canConvert accepts does not reach the storage
    // reader.
    if (canConvert(path)) {
        Score_document document;
        // Uses importFile rather than importChecked, so the packets shown are those the import
        // made, before the document check touches them.
        if (!importFile(path, document, warnings, error))
            return false;
        out += "Imported file " + toUtf8(path) + "\n";
        appendDocument(out, document);
        return true;
    }
    // One context serves both kinds of reading, so the shared lines at the end can fetch warnings
    // and error text from it whichever branch ran.
    Core_storage context;
    bool ok = false;
    if (isPacketListPath(path)) {
        Core_packet_list list;
        ok = context.readPacketFile(path, kStorageFormatXml, list);
        if (ok) {
            out += "Packet-list file " + toUtf8(path) + "\n";
            appendSection(out, "Packets", list);
        }
    } else {
        Score_document document;
        ok = loadScoreFile(context, path, document);
        if (ok) {
            // The form comes from the loaded document, not from the file's extension, so it can be
            // read only after loadScoreFile succeeds.
            const bool xml = document.storageFormat() == kStorageFormatCodeXml;
            out += "Score file " + toUtf8(path) + " (" + (xml ? "XML" : "binary") + " form)\n";
            appendDocument(out, document);
        }
    }
    warnings = context.warnings();
    if (!ok)
        error = context.errorText();
    return ok;
}

bool dumpMeasures(const ustring& path, std::string& out, std::vector<ustring>& warnings, ustring& error)
{
    out.clear();
    Score_document document;
    if (canConvert(path)) {
        if (!importChecked(path, document, warnings, error))
            return false;
        out += "Measures of " + toUtf8(path) + " after the import and the document check\n";
        appendMeasures(out, document);
        return true;
    }
    // The heading and lines are written only after a good open, but the warnings are copied in
    // both cases.
    Core_storage context;
    const bool ok = openScoreFile(context, path, document);
    if (ok) {
        out += "Measures of " + toUtf8(path) + " after the document check\n";
        appendMeasures(out, document);
    }
    warnings = context.warnings();
    if (!ok)
        error = context.errorText();
    return ok;
}

bool openForDump(const ustring& path, Score_model& model, std::vector<ustring>& warnings, ustring& error)
{
    if (canConvert(path)) {
        // Set by the import. dumpFile and dumpMeasures do not ask for this flag, so of the three
        // only this path turns sequence parts into notation, and it does so after the document
        // check has run.
        bool needs_transcription = false;
        if (!importChecked(path, model, warnings, error, &needs_transcription))
            return false;
        // Sequence parts become notation, as the program's import makes them.
        if (needs_transcription)
            convertSequencePartsAfterImport(model, kImportQuantizeDefaults);
        return true;
    }
    Core_storage context;
    const bool ok = openScoreModel(context, path, model, nullptr);
    warnings = context.warnings();
    if (!ok)
        error = context.errorText();
    return ok;
}
