#pragma once
// Conv_base_reader: one import of a foreign file into a new, empty score
// document. The caller asks the factory for a reader by the file's
// extension, primes it with the import preferences, calls read once and
// then keeps the document or shows m_error. A reader lives for one import;
// nothing of it is shared. Used on the thread of the window that imports.

#include "core/core_packet_list.h"
#include "score/document/score_document.h"
#include "text/ustring.h"

#include <cstdint>
#include <memory>
#include <vector>

// Track reference of the master channel.
inline constexpr std::uint32_t kConvMasterTrackRef = 100;
// The glyph set whose text styles every reader's document header starts with.
inline constexpr std::int32_t kImportGlyphset = 2;

// The import preferences, in the order the preference record holds them.
struct Conv_import_options {
    bool m_use_grand_staff = true;
    std::int32_t m_split_point = 60;  // a MIDI key
    std::int32_t m_chord_looseness = 2;
    bool m_tuplets = false;
    bool m_multi_voice = false;
};

class Conv_base_reader {
public:
    // Reads the master channel's "Plugin setting" packets from the new-score
    // template (New/NewFile.scrivo in the data folder), read again only when
    // the file has changed since; a missing or unreadable template leaves the
    // list empty and is not reported.
    Conv_base_reader();
    virtual ~Conv_base_reader() = default;
    Conv_base_reader(const Conv_base_reader&) = delete;
    Conv_base_reader& operator=(const Conv_base_reader&) = delete;

    virtual ustring formatName() const = 0;
    // The extension without its dot, compared ignoring case.
    virtual bool acceptsExtension(ustring_view extension) const = 0;
    virtual bool hasImportOptions() const { return false; }
    virtual void reset() = 0;
    virtual void setImportOptions(bool use_sequencer_staves, const Conv_import_options& options);
    // True when the caller must turn the imported performance into notation.
    virtual bool needsTranscription() const { return false; }
    // Fills the empty document; false with m_error set on failure.
    virtual bool read(Score_document& document, const ustring& path) = 0;

    // The reader for the path's extension (from the last "." of the file
    // name, lower-cased), or null. Defined with the readers, in the convert
    // target, which is the only one that knows them all.
    static std::unique_ptr<Conv_base_reader> createForPath(const ustring& path);
    // Exact comparison, dot included: ".xml", ".musicxml", ".mxl".
    static std::unique_ptr<Conv_base_reader> createForExtension(ustring_view extension);

    ustring name() const { return m_name; }
    // What a read dropped or could not use, for the user beside a true result.
    const std::vector<ustring>& warnings() const { return m_warnings; }

    // The file name without folder and last extension.
    ustring m_name;
    Core_packet_list m_master_plugin_settings;
    ustring m_error;

    // Marks the read dropped (slurs, hairpins ...), however many lines told of them.
    std::size_t droppedCount() const { return m_dropped_count; }

protected:
    // Logs the text at category 1 and keeps it for warnings().
    void warn(const ustring& text);
    // Counts one mark dropped for reason; the first kConvDropLines of a
    // reason also get line as a warning of their own.
    void warnDropped(const ustring& reason, const ustring& mark, const ustring& line);
    // At the end of a read, one warning per reason with what it dropped:
    // prefix + "2,407 slurs and 451 hairpins dropped: " + reason.
    void summarizeDropped(const ustring& prefix);
    // Counts marks lost that warnings of their own have told of.
    void countDropped(std::size_t count) { m_dropped_count += count; }
    // Forgets the warnings and the drops of an earlier read.
    void clearWarnings();

    std::vector<ustring> m_warnings;

private:
    struct Dropped {
        ustring m_reason;
        std::vector<std::pair<ustring, std::size_t>> m_marks;  // in the order first met
        std::size_t m_count = 0;
    };
    std::vector<Dropped> m_dropped;
    std::size_t m_dropped_count = 0;
};

// Lines of their own for the first drops of a reason; the rest are counted.
inline constexpr std::size_t kConvDropLines = 3;

// The extension of the path's file name from its last ".", dot included, as
// written; empty without a dot and for "." and "..".
ustring pathExtension(const ustring& path);
// A count as the warnings write it: 2407 as "2,407".
ustring groupedCount(std::size_t n);
// The warning for notes of a performance that the notation merged into
// others of their pitch; empty for none.
ustring mergedNotesWarning(std::size_t merged_notes);
// The file name without folder and without its last extension.
ustring pathStem(const ustring& path);
// ASCII letters lower-cased.
ustring asciiLower(ustring_view text);
// The new-score template's path in the data folder.
ustring newScoreTemplatePath();
// The "Plugin setting" packets of track 100 in the document's header, in order.
void masterPluginSettings(Score_document& document, Core_packet_list& out);
// The template's master settings kept apart (core_shipped_part.h): beside
// the template X, X.settings holds them, with X.settings.chunk and
// X.settings.source, so that an import reads them without the template.
inline constexpr char kTemplateSettingsSuffix[] = ".settings";
// Build step: writes the three files beside the template. False with the
// reason when the template does not read without warnings.
bool writeTemplateSettingsCopy(const ustring& template_path, ustring& error);
// The settings from the copy; false (nothing appended) when there is no
// copy, it does not belong to the template as it is now, or it holds any
// other packet.
bool readTemplateSettingsCopy(const ustring& template_path, Core_packet_list& settings);
