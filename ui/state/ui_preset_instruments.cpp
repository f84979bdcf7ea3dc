// The instruments of a preset: the score files of its "Instruments" folder
// and of that folder's direct subfolders, each read into an instrument
// entry and offered in the user-preset instrument list.
#include "text/placeholder.h"
#include "ui/state/ui_preset_list.h"

#include "core/core_storage.h"
#include "score/document/score_document.h"
#include "score/storage/score_storage.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/instruments/ui_part_setup.h"
#include "text/text_convert.h"
#include "util/util_localization.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// This must match the folder name that read() tests in ui_preset_list.cpp, because a preset counts
// as valid only when that folder exists.
constexpr char kPresetInstrumentsFolder[] = "Instruments";
// Compared exactly, case included.
constexpr char kInstrumentFileExtension[] = ".scrivo";
// Base of the ids that addInstruments gives out; the list's current size is added to it.
constexpr std::uint32_t kFirstPresetInstrumentId = 1000000;
// The two staffKind() values for which readInstrument takes a tablature tuning from the part.
constexpr std::int32_t kPresetTablatureKind = 4;
constexpr std::int32_t kPresetNotationAndTabKind = 5;

ustring presetText(ustring_view message)
{
    // The second argument is a literal, not __FILE__, so it stays the same if this code moves to
    // another file.
    return translate(message, "ui/ui_preset_list.cpp");
}

ustring instrumentPathText(const fs::path& path)
{
    return utf8StringToWide(path.string());
}

// The leading decimal digits of the file name, empty when it has none.
ustring instrumentFileDigits(const ustring& name)
{
    std::size_t n = 0;
    // "12 Violin.scrivo" gives "12", while "Violin 2.scrivo" gives an empty string because the
    // scan stops at its first character.
    while (n < name.size() && name[n] >= u'0' && name[n] <= u'9')
        ++n;
    return name.substr(0, n);
}

// "%1% %2%" as the language arranges the preset's name and the group.
ustring instrumentGroupLabel(const ustring& name, const ustring& group)
{
    return fillPlaceholders(presetText(u"%1% %2%"), name, group);
}

// Orders by orchestral order, then by instrument id, then by setup name. The group text is not a
// key, so instruments from subfolders mix with those of the top folder. Entries equal in all three
// keys may come out in either order, since std::sort is not stable.
bool instrumentSortsBefore(const UI_instrument_entry& a, const UI_instrument_entry& b)
{
    if (a.m_orchestral_order != b.m_orchestral_order)
        return a.m_orchestral_order < b.m_orchestral_order;
    if (a.m_instrument_id != b.m_instrument_id)
        return a.m_instrument_id < b.m_instrument_id;
    return a.m_setup_denote < b.m_setup_denote;
}

}  // namespace

// Fills the entry step by step, so after a false return it may be partly filled and has to be
// dropped, as addInstruments does. m_identifier is copied into the entry, so read() has to run
// first.
bool UI_preset::readInstrument(const ustring& path, UI_instrument_entry& entry)
{
    const fs::path file(toUtf8(path));
    // Other files, and subfolders with ordinary names, leave here without an error line. A file
    // named just ".scrivo" is also passed over, because std::filesystem gives such a name an empty
    // extension.
    if (file.extension().string() != kInstrumentFileExtension)
        return false;
    const ustring digits = instrumentFileDigits(utf8StringToWide(file.filename().string()));
    std::int32_t id = 0;
    // Without leading digits, or when they do not parse, the entry keeps the id it came with. This
    // id takes part in sorting; addInstruments passes the list id separately.
    if (!digits.empty() && parseInt(digits, id))
        entry.m_instrument_id = static_cast<std::uint32_t>(id);
    Core_storage storage;
    Score_document document;
    // The try block covers loading and all reading from the document, so one damaged file costs
    // only its own entry and the folder walk goes on.
    try {
        if (!loadScoreFile(storage, path, document)) {
            addError(path, presetText(u"The instrument file could not be read."), storage.errorText());
            return false;
        }
        entry.m_preset_source = m_identifier;
        entry.readPresetPackets(document.headerPackets());
        // This test has to come before the fallback below, which takes the front of m_names and
        // needs at least one name there.
        if (entry.m_names.empty()) {
            addError(path, presetText(u"The preset does not have an instrument name."));
            return false;
        }
        if (entry.m_setup_denote.empty())
            entry.m_setup_denote = entry.m_names.front().m_name;
        // With no part or with several, the problem is reported but the result is still true: the
        // instrument is offered by name, and the staff, clef, tuning and sounding fields stay as
        // they were. Only a file with exactly one part goes on to set them.
        if (document.partCount() == 0) {
            addError(path, presetText(u"The instrument file has no parts."));
            return true;
        }
        if (document.partCount() > 1) {
            addError(path, presetText(u"The instrument file has more than one part."));
            return true;
        }
        UI_part_setup setup;
        setup.readFromPart(document, *document.partAt(0));
        const std::int32_t kind = setup.staffKind();
        entry.m_part_setup_type = kind;
        entry.m_clef_type = setup.notationClef();
        // For every other staff kind the entry's tuning is left as it was.
        if (kind == kPresetTablatureKind || kind == kPresetNotationAndTabKind)
            entry.m_tab_tuning = setup.tabTuning();
        UI_instrument_sounding sounding;
        std::int32_t octave = 0;
        setup.transposition(sounding.m_direction, sounding.m_pitch, octave);
        sounding.m_octave = static_cast<std::uint8_t>(octave);
        sounding.m_c_octave = 0;
        entry.m_sounding = sounding;
    } catch (const std::exception& error) {
        // A damaged file that the reader let through: what it gave is dropped.
        addError(path, presetText(u"The instrument file could not be read."), utf8StringToWide(error.what()));
        return false;
    }
    return true;
}

// Collects entries from the top folder and then from its subfolders, sorts them all together and
// only then adds them to the list, so the ids follow the sorted order. Problems met on the way go
// to m_errors, which is why the method is not const.
void UI_preset::addInstruments(UI_instrument_list& list)
{
    std::vector<UI_instrument_entry> entries;
    // Passing a null subfolders pointer is what stops the descent: the second round of calls
    // records no folders, so nothing below a direct subfolder is read.
    const auto collect = [&](const fs::path& folder, const ustring& group, std::vector<fs::path>* subfolders) {
        std::error_code error;
        fs::directory_iterator it(folder, error);
        // The error is tested before the iterator is compared, and the increment reports through
        // the same variable. A failure part-way ends the walk, but entries already collected from
        // the folder stay.
        for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
            // A new entry for each file keeps values of a previous or rejected file from leaking
            // into the next one.
            UI_instrument_entry entry;
            entry.m_setup_group_text = group;
            if (readInstrument(instrumentPathText(it->path()), entry))
                entries.push_back(std::move(entry));
            // A separate error variable, so that a failed type check only leaves out this one
            // subfolder and neither ends the walk nor is reported as a folder error.
            std::error_code kind_error;
            if (subfolders != nullptr && it->is_directory(kind_error))
                subfolders->push_back(it->path());
        }
        if (error)
            addError(instrumentPathText(folder), presetText(u"Error accessing the instruments folder."),
                     utf8StringToWide(error.message()));
    };
    std::vector<fs::path> subfolders;
    // Files directly in the folder get an empty group, which later selects the plain preset name
    // as their label.
    collect(fs::path(toUtf8(m_folder)) / kPresetInstrumentsFolder, ustring(), &subfolders);
    for (const fs::path& folder : subfolders)
        collect(folder, utf8StringToWide(folder.filename().string()), nullptr);

    std::sort(entries.begin(), entries.end(), instrumentSortsBefore);
    for (const UI_instrument_entry& entry : entries) {
        // The size is read anew for each entry, so ids continue across presets that share a list:
        // an empty list gives 1000000, and one that already holds 3 entries gives 1000003.
        const auto id = static_cast<std::uint32_t>(kFirstPresetInstrumentId + list.m_entries.size());
        const ustring label =
            entry.m_setup_group_text.empty() ? m_name : instrumentGroupLabel(m_name, entry.m_setup_group_text);
        list.addEntry(entry, id, unit_vector(label.begin(), label.end()));
    }
}
