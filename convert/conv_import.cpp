/*
 * Turns a path into a reader and runs it: the extension, in ASCII lower case, is looked up in one
 * constant table whose rows each hold a factory. convert() goes from the file check through the
 * lookup to reset, options and read, then copies the reader's error, warnings and drop count into
 * the result. canConvert and the creating functions search the same table, so what is offered and
 * what is read agree. The last two functions only load data ahead and touch no document.
 */
#include "convert/conv_import.h"

#include "convert/conv_gp_reader.h"
#include "convert/conv_midi_tm_reader.h"
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_tapelog_reader.h"
#include "core/core_packet.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "text/placeholder.h"
#include "util/regular_file.h"
#include "util/util_localization.h"

#include <exception>
#include <new>

namespace {

// A row holds a function pointer, not a reader, so the table can be constant and each import gets
// a reader of its own.
struct Reader_row {
    const char16_t* m_extension;
    std::unique_ptr<Conv_base_reader> (*m_make)();
};

template <class Reader>
std::unique_ptr<Conv_base_reader> makeReader()
{
    return std::make_unique<Reader>();
}

// Each converter adds its rows here.
const Reader_row kReaderRows[] = {
    {u".xml", &makeReader<Conv_musicxml_reader>},    {u".musicxml", &makeReader<Conv_musicxml_reader>},
    {u".mxl", &makeReader<Conv_musicxml_reader>},    {u".mid", &makeReader<Conv_midi_tm_reader>},
    {u".midi", &makeReader<Conv_midi_tm_reader>},    {u".scrivex", &makeReader<Conv_midi_tm_reader>},
    {u".tapelog", &makeReader<Conv_tapelog_reader>}, {u".gp3", &makeReader<Conv_gp3_reader>},
    {u".gp4", &makeReader<Conv_gp4_reader>},         {u".gp5", &makeReader<Conv_gp5_reader>},
};

const Reader_row* rowFor(ustring_view extension)
{
    // The compare is exact and the dot counts: ".mid" finds its row, "mid" and ".MID" do not, so
    // callers lower the text first. No row has an empty extension, so a path without one gives
    // null.
    for (const Reader_row& row : kReaderRows) {
        if (extension == row.m_extension)
            return &row;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Conv_base_reader> Conv_base_reader::createForPath(const ustring& path)
{
    return createForExtension(asciiLower(pathExtension(path)));
}

std::unique_ptr<Conv_base_reader> Conv_base_reader::createForExtension(ustring_view extension)
{
    const Reader_row* row = rowFor(extension);
    return row != nullptr ? row->m_make() : nullptr;
}

bool canConvert(const ustring& path)
{
    return rowFor(asciiLower(pathExtension(path))) != nullptr;
}

bool convert(const ustring& path, Score_document& document, const Conv_import_options& options,
             bool use_sequencer_staves, Conv_import_result& result)
{
    // Cleared first, so a result used for an earlier import carries nothing over, whichever return
    // is taken.
    result = Conv_import_result();
    // Refused before a reader opens it: a named pipe or a device would block.
    if (const ustring reason = notRegularFileReason(path); !reason.empty() && canConvert(path)) {
        result.m_message =
            fillPlaceholder(translate(u"The file %1% could not be imported.", __FILE__), path) + u" " + reason;
        return false;
    }
    std::unique_ptr<Conv_base_reader> reader = Conv_base_reader::createForPath(path);
    // An irregular file with an unknown extension passes the check above and ends here, with the
    // message about its extension.
    if (reader == nullptr) {
        result.m_message =
            fillPlaceholder(translate(u"The file extension %1% can not be imported.", __FILE__), pathExtension(path));
        return false;
    }
    reader->reset();
    // Comes after reset(), which in the MIDI reader sets the sequencer staves flag back to false.
    reader->setImportOptions(use_sequencer_staves, options);
    bool ok = false;
    try {
        ok = reader->read(document, path);
    } catch (const Core_packet_error&) {
        reader->m_error = u"The file could not be imported: a packet could not be built.";
        ok = false;
    } catch (const std::bad_alloc&) {
        reader->m_error = u"The file could not be imported: it needs more memory than there is.";
        ok = false;
    }
    // Taken on failure too, so the caller sees what was found before the read gave up.
    result.m_warnings = reader->warnings();
    result.m_dropped = reader->droppedCount();
    result.m_message = reader->m_error;
    // A reader that kept what it read before a fault says so in m_error.
    if (ok && !reader->m_error.empty())
        result.m_warnings.push_back(reader->m_error);
    if (ok) {
        result.m_name = reader->name();
        result.m_needs_transcription = reader->needsTranscription() && !use_sequencer_staves;
    }
    return ok;
}

bool convert(const ustring& path, Score_document& document, Conv_import_result& result)
{
    return convert(path, document, Conv_import_options(), false, result);
}

void readBuiltinInstrumentsAhead()
{
    UI_instrument_list::builtin();
}

void readImportGlyphsetAhead()
{
    // The packets go into a local list that ends with the call.
    Core_packet_list styles;
    loadGlyphset(kImportGlyphset, styles);
}
