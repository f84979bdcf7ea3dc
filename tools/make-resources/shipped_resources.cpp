/*
 * Builds the program's data files as packet lists, saves them as XML, then has the image writers
 * add their pictures under the same root. Each data file goes through the same steps: its folder
 * is made, a builder fills the shared packet list, and writeList saves it. Every step returns
 * false with its reason in error, and the first failure ends the run, leaving the files written
 * before it on disk.
 */
#include "tools/make-resources/shipped_resources.h"

#include "core/core_storage.h"
#include "text/text_convert.h"
#include "tools/make-resources/arrangio_link_images.h"
#include "tools/make-resources/console_images.h"
#include "tools/make-resources/control_images.h"
#include "tools/make-resources/insert_images.h"
#include "tools/make-resources/launch_images.h"
#include "tools/make-resources/performance_images.h"
#include "tools/make-resources/rules_editor_images.h"
#include "tools/make-resources/transport_images.h"

#include <filesystem>
#include <system_error>

namespace {

// Missing parent folders are made too, so the root needs no step of its own. A folder that already
// exists is no error, which lets the tool run again over an earlier result.
bool makeFolder(const std::filesystem::path& folder, ustring& error)
{
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        error = utf8StringToWide(folder.string() + ": " + failure.message());
        return false;
    }
    return true;
}

bool writeList(const std::filesystem::path& path, const Core_packet_list& packets, ustring& error)
{
    // Each file gets its own storage object, and the error text is read from that same object
    // before it goes out of scope.
    Core_storage storage;
    if (!storage.writePacketFile(utf8StringToWide(path.string()), kStorageFormatXml, packets)) {
        error = storage.errorText();
        return false;
    }
    return true;
}

}  // namespace

bool writeShippedResources(const ustring& folder, ustring& error)
{
    const std::filesystem::path root(toUtf8(folder));
    const std::filesystem::path lists = root / "Lists";
    const std::filesystem::path chords = root / "Chordlib";
    if (!makeFolder(lists, error) || !makeFolder(chords, error))
        return false;

    // One list serves all the files, so each build must be followed by its write before the next
    // build reuses the list. The || chains keep that order and skip the write when the build
    // fails.
    Core_packet_list packets;
    if (!buildExpressionListPackets(packets, error) || !writeList(lists / "ExpressionList.tpk", packets, error))
        return false;
    if (!buildInstrumentListPackets(Instrument_list_file::builtin, packets, error) ||
        !writeList(lists / "BuiltinInstruments.tpk", packets, error))
        return false;
    if (!buildInstrumentListPackets(Instrument_list_file::legacy, packets, error) ||
        !writeList(lists / "LegacyInstruments.tpk", packets, error))
        return false;
    if (!buildTooltipListPackets(packets, error) || !writeList(lists / "Tooltips.tpk", packets, error))
        return false;
    if (!buildControllerActionPackets(packets, error) || !writeList(lists / "ControllerActions.tpk", packets, error))
        return false;
    if (!buildChordLibraryPackets(Chord_instrument::guitar, packets, error) ||
        !writeList(chords / "GuitarChords.tpk", packets, error))
        return false;
    if (!buildChordLibraryPackets(Chord_instrument::ukulele, packets, error) ||
        !writeList(chords / "UkuleleChords.tpk", packets, error))
        return false;

    // These paths are relative to the root and carry their own folder, because each key map lives
    // in a different one.
    const std::pair<Key_map_file, std::filesystem::path> maps[] = {
        {Key_map_file::keyboard, std::filesystem::path("Keymaps") / "English (US) Shortcuts.tpk"},
        {Key_map_file::numpad, std::filesystem::path("Numpads") / "Default Numpad.tpk"},
        {Key_map_file::step_entry, std::filesystem::path("StepEntryMaps") / "Default.tpk"},
    };
    for (const auto& [map, file] : maps) {
        // For "Keymaps/English (US) Shortcuts.tpk" the parent path is "Keymaps", so root/Keymaps
        // is made before the file is written into it.
        if (!makeFolder(root / file.parent_path(), error) || !buildKeyMapPackets(map, packets, error) ||
            !writeList(root / file, packets, error))
            return false;
    }

    // Themes share one folder, so plain file names are enough and the folder is made once, ahead
    // of the loop.
    const std::pair<Theme_file, const char*> themes[] = {
        {Theme_file::default_theme, "Default.tpk"},
        {Theme_file::parchment, "Parchment.tpk"},
        {Theme_file::dark, "Dark.tpk"},
    };
    const std::filesystem::path theme_folder = root / "Themes";
    if (!makeFolder(theme_folder, error))
        return false;
    for (const auto& [theme, file] : themes) {
        if (!buildThemePackets(theme, packets, error) || !writeList(theme_folder / file, packets, error))
            return false;
    }
    // The image writers are given the root, not a folder of their own: writePerformanceImages and
    // writeRulesEditorImages, for instance, add and create their subfolder themselves. The &&
    // chain stops at the first writer that fails, so error holds that writer's reason.
    return writeControlImages(root, error) && writeUnloadedBackground(root, error) &&
           writePerformanceImages(root, error) && writeRulesEditorImages(root, error) &&
           writeToolbarImages(root, error) && writeMixerImages(root, error) && writeConsoleImages(root, error) &&
           writeLaunchImages(root, error) && writeInsertImages(root, error) && writeArrangioLinkImages(root, error);
}
