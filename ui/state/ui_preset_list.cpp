// Finding the preset folders and reading each one's "Preset.xml".
#include "ui/state/ui_preset_list.h"

#include "platform/known_folders.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "text/placeholder.h"
#include "text/text_convert.h"
#include "util/app_services.h"
#include "util/log.h"
#include "util/util_localization.h"
#include "util/util_markup.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char16_t kPresetFile[] = u"Preset.xml";
constexpr char16_t kPresetsFolder[] = u"Presets";
// addInstruments opens the same folder through its own constant in ui_preset_instruments.cpp;
// change the two together.
constexpr char16_t kInstrumentsFolder[] = u"Instruments";
// One below the largest 32-bit signed value: 2147483646 is accepted and 2147483647 is rejected.
constexpr std::int32_t kLargestTechniqueNumber = 2147483646;
// Folder links may loop back: the walk goes no deeper than this and enters
// every real folder once.
constexpr int kMaxPresetFolderDepth = 24;

ustring translated(ustring_view message)
{
    return translate(message, __FILE__);
}

// The message with its "%1%" replaced by the argument.
ustring formatted(ustring_view message, const ustring& argument)
{
    return fillPlaceholder(translated(message), argument);
}

fs::path pathOf(const ustring& wide)
{
    return fs::path(toUtf8(wide));
}

ustring wideOf(const fs::path& path)
{
    return utf8StringToWide(path.string());
}

// The overload with an error code makes a folder that cannot be examined count as having no preset
// file, instead of throwing and ending the whole walk.
bool holdsPresetFile(const fs::path& folder)
{
    std::error_code error;
    return fs::exists(folder / toUtf8(kPresetFile), error);
}

// Every folder at any depth below root holding a "Preset.xml", in the order
// the file system lists them.
void findPresetFolders(const fs::path& root, std::vector<fs::path>& out)
{
    std::error_code error;
    // A missing root is normal and is passed over without a log line.
    if (!fs::exists(root, error))
        return;
    // Holds resolved paths, so a folder reached both directly and through a link is listed once,
    // under the path met first. The set lives for one call and therefore covers one root only.
    std::set<fs::path> entered;
    // The iterator's constructor, its increment and is_directory() throw on failure. The rest of
    // this root is then skipped, while folders already put in out are kept.
    try {
        fs::recursive_directory_iterator walk(root, fs::directory_options::follow_directory_symlink);
        for (; walk != fs::recursive_directory_iterator(); ++walk) {
            if (!walk->is_directory())
                continue;
            const fs::path real = fs::canonical(walk->path(), error);
            if (error || !entered.insert(real).second) {
                // Without this the walk would still descend into a folder that was already entered
                // or could not be resolved.
                walk.disable_recursion_pending();
                continue;
            }
            // depth() is 0 for direct children of the root, so folders at depth 23 are still
            // tested for a preset file but not entered.
            if (walk.depth() + 1 >= kMaxPresetFolderDepth)
                walk.disable_recursion_pending();
            if (holdsPresetFile(walk->path()))
                out.push_back(walk->path());
        }
    } catch (const std::exception& e) {
        logMessage(kLogErrors, u"Error accessing presets directory (%S)", e.what());
    }
}

}  // namespace

void UI_preset::addError(const ustring& file, const ustring& message, const ustring& detail)
{
    m_errors.push_back({file, message, detail});
}

// Starts as invalid and turns valid only at the very end, so each early return leaves the preset
// unusable but with its error recorded. Techniques and errors are appended, not reset, so it
// expects a fresh object, as load() gives it.
void UI_preset::read(const ustring& folder, const ustring& language)
{
    m_valid = false;
    m_folder = folder;
    const ustring file = wideOf(pathOf(folder) / toUtf8(kPresetFile));
    Util_markup markup;
    ustring reader_error;
    if (!loadMarkupFile(file, markup, reader_error)) {
        addError(file, translated(u"The main preset file could not be read."), reader_error);
        return;
    }
    if (!markup.findElem(u"preset")) {
        addError(file, translated(u"The main preset file did not have a <preset> element."));
        return;
    }
    // Forward only: each element is looked for after the last one found.
    if (markup.findChildElem(u"identifier"))
        m_identifier = markup.dataAt(markup.currentChild());
    while (markup.findChildElem(u"name")) {
        const std::int32_t name = markup.currentChild();
        // The first name serves as the fallback and a later one replaces it only when its language
        // matches. With "Strings" (en) followed by "Streicher" (de), the language de gives
        // "Streicher" and fr gives "Strings".
        if (m_name.empty() || markup.attribAt(name, u"lang") == language)
            m_name = markup.dataAt(name);
    }
    if (markup.findChildElem(u"user-techniques") && markup.intoElem()) {
        // Counts every technique element from 1, rejected ones too, so that the message for a
        // technique without text can point at its place in the file.
        std::int32_t ordinal = 0;
        std::int32_t rejected = 0;
        while (markup.findChildElem(u"technique")) {
            ++ordinal;
            const std::int32_t technique = markup.currentChild();
            const ustring text = markup.dataAt(technique);
            // There is no continue here, so a technique without text still has its number checked
            // and can add a second error.
            if (text.empty()) {
                addError(file, formatted(u"The user-technique %1% does not have text.",
                                         utf8StringToWide(std::to_string(ordinal))));
                ++rejected;
            }
            std::int32_t number = 0;
            // Without a parsed number the range checks below would have nothing to judge, so the
            // loop moves on to the next element.
            if (!parseInt(markup.attribAt(technique, u"number"), number)) {
                addError(file, formatted(u"The user-technique %1% does not have a number.", text));
                ++rejected;
                continue;
            }
            if (number == 0) {
                addError(file, formatted(u"The user-technique %1% number cannot be zero.", text));
                ++rejected;
            }
            if (number < 0 || number > kLargestTechniqueNumber) {
                addError(file, formatted(u"The user-technique %1% number is too large.", text));
                ++rejected;
            }
            // One rejection keeps every later technique of the preset out.
            if (rejected == 0)
                m_techniques.push_back({number, text});
        }
    }
    // Only the first failing condition of this chain is reported. Technique errors play no part in
    // it: a preset with rejected techniques can still be valid and offers those stored before the
    // first rejection. If the folder check itself fails, the folder counts as missing.
    std::error_code error;
    if (m_identifier.empty())
        addError(file, translated(u"The preset does not have an identifier."));
    else if (m_name.empty())
        addError(file, translated(u"The preset does not have a name."));
    else if (fs::is_directory(pathOf(folder) / toUtf8(kInstrumentsFolder), error))
        m_valid = true;
    else
        addError(file, translated(u"The instruments folder does not exist."));
}

// Appends without clearing out, which lets errorReport gather the lines of all presets in one
// vector. An error with detail "bad tag" and file "A/Preset.xml" ends in " bad tag
// (A/Preset.xml)".
void UI_preset::errorLines(std::vector<ustring>& out) const
{
    for (const UI_preset_error& e : m_errors) {
        ustring line = e.m_message;
        if (!e.m_detail.empty())
            line += u" " + e.m_detail;
        if (!e.m_file.empty())
            line += u" (" + e.m_file + u")";
        out.push_back(std::move(line));
    }
}

std::vector<ustring> UI_preset_list::defaultRoots()
{
    const App_services& services = appServices();
    return {wideOf(pathOf(services.supportFolder()) / toUtf8(kPresetsFolder)),
            wideOf(pathOf(services.programFolder()) / toUtf8(kPresetsFolder)),
            wideOf(platform::userDataFolder() / toUtf8(kPresetsFolder))};
}

// Adds to the presets already held; reload() is the call that starts from an empty list.
void UI_preset_list::load()
{
    std::vector<fs::path> folders;
    // Roots that were set to an empty vector mean that nothing is searched; the defaults apply
    // only while no roots were set.
    for (const ustring& root : m_roots ? *m_roots : defaultRoots())
        findPresetFolders(pathOf(root), folders);
    const ustring language = m_language ? *m_language : interfaceLanguageCode();
    for (const fs::path& folder : folders) {
        UI_preset preset;
        preset.read(wideOf(folder), language);
        m_presets.push_back(std::move(preset));
    }
}

// Both containers are emptied first because the ids are derived from the list's size, so each fill
// starts again at 1000000. Reading the instrument files also adds to the presets' errors, so an
// errorReport taken before this call lacks those problems.
void UI_preset_list::fillInstrumentList(UI_instrument_list& list)
{
    list.m_entries.clear();
    list.m_groups.clear();
    for (UI_preset& preset : m_presets)
        if (preset.m_valid)
            preset.addInstruments(list);
}

void UI_preset_list::reload()
{
    m_presets.clear();
    load();
}

void UI_preset_list::identifiers(std::vector<ustring>& out) const
{
    out.clear();
    for (const UI_preset& preset : m_presets)
        if (preset.m_valid)
            out.push_back(preset.m_identifier);
}

// Stops at the first valid preset with the identifier, even when its technique list is empty. When
// none matches, out is left unchanged.
bool UI_preset_list::techniquesOf(const ustring& identifier, std::vector<UI_preset_entry>& out) const
{
    for (const UI_preset& preset : m_presets) {
        if (preset.m_valid && preset.m_identifier == identifier) {
            out = preset.m_techniques;
            return true;
        }
    }
    return false;
}

// Unlike techniquesOf, this searches on through presets that share the identifier: if the first
// has numbers 1 and 2 and the second has 3, number 3 is found in the second.
bool UI_preset_list::findTechnique(const ustring& identifier, std::int32_t number, UI_preset_entry& out) const
{
    for (const UI_preset& preset : m_presets) {
        if (!preset.m_valid || preset.m_identifier != identifier)
            continue;
        for (const UI_preset_entry& entry : preset.m_techniques) {
            if (entry.m_number == number) {
                out = entry;
                return true;
            }
        }
    }
    return false;
}

// Invalid presets are included on purpose of the loop having no m_valid test, since their lines
// tell why they are not offered.
ustring UI_preset_list::errorReport() const
{
    std::vector<ustring> lines;
    for (const UI_preset& preset : m_presets)
        preset.errorLines(lines);
    ustring report;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The separator goes before every line but the first, so the report has no trailing line
        // break.
        if (i != 0)
            report += u"\n";
        report += lines[i];
    }
    return report;
}
