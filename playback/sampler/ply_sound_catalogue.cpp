// The catalogue's scan of the library folders: sound packs anywhere below
// a folder, pack files that stand for a folder, the "legacy" folder, and
// everywhere else one sample set per folder from its ".pset" file and its
// WAV samples.
#include "playback/sampler/ply_sound_catalogue.h"

#include "playback/sampler/ply_wav_reader.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Catalogue paths are UTF-16 with forward slashes; this and the next function convert at the
// border to the file system, using UTF-8 for the narrow form.
fs::path soundCatalogueOsPath(const ustring& path)
{
    return fs::path(toUtf8(path));
}

ustring fromOsPath(const fs::path& path)
{
    return utf8StringToWide(path.string());
}

// Folds ASCII letters only and leaves other characters alone, which is enough for the fixed names
// and extensions compared here.
ustring lowered(ustring text)
{
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

// Includes the dot and starts at the last one: "Kick.01.WAV" gives ".wav". A name without a dot
// gives an empty string, which matches no known type.
ustring extensionOf(const ustring& name)
{
    const std::size_t dot = name.rfind(u'.');
    return dot == ustring::npos ? ustring() : lowered(name.substr(dot));
}

bool isHidden(const fs::path& entry)
{
    const std::string name = entry.filename().string();
    return !name.empty() && name[0] == '.';
}

void logFolderError(const ustring& folder, const std::error_code& error)
{
    const ustring text = utf8StringToWide(error.message());
    logMessage(kLogErrors, u"Sampler: error accessing directory '%s' (%s)", folder.c_str(), text.c_str());
}

}  // namespace

// Adds a slash only where neither side has one: "sounds" and "kick.wav" give "sounds/kick.wav". An
// empty folder returns the name unchanged, so a relative name does not become absolute.
ustring joinCataloguePath(const ustring& folder, const ustring& name)
{
    if (folder.empty() || folder.back() == u'/' || (!name.empty() && name.front() == u'/'))
        return folder + name;
    return folder + u"/" + name;
}

// Connects sound packs and fill-ins to the catalogue's own readers. The legacy handoff is not set
// here, so the scan tests each handoff before calling it.
Ply_sound_catalogue::Ply_sound_catalogue()
{
    m_handoffs.sound_pack = [](Ply_sound_catalogue& catalogue, const ustring& path) {
        catalogue.readSoundPackFile(path);
    };
    m_handoffs.fill_ins = [](Ply_sound_catalogue& catalogue, const ustring& path) { catalogue.readFillIns(path); };
}

// The scanned folders must be forgotten together with the sets, or the next scan would skip them
// and leave the catalogue empty. The handoffs stay connected.
void Ply_sound_catalogue::clear()
{
    m_sample_sets.clear();
    m_rules.clearRulesStore();
    m_scanned.clear();
}

void Ply_sound_catalogue::addSampleSet(const Ply_sample_set& set)
{
    // A multimap inserts after the equal keys already present.
    m_sample_sets.emplace(set.m_instrument_id, set);
}

std::size_t Ply_sound_catalogue::sampleCount() const
{
    std::size_t count = 0;
    for (const auto& [id, set] : m_sample_sets)
        count += set.sampleCount();
    return count;
}

// Reads each new folder's packs first and its folder tree second, then numbers the samples once
// everything has been entered. A folder that is missing stays marked as scanned until the
// catalogue is cleared.
void Ply_sound_catalogue::scanLibraryFolders(const std::vector<ustring>& folders)
{
    for (const ustring& folder : folders) {
        // The sounds folder comes once alone and again in the full list:
        // a second scan in one load would enter its sets twice.
        if (!m_scanned.insert(folder).second)
            continue;
        logMessage(kLogSampler, u"Sampler: scanning directory '%s'", folder.c_str());
        std::error_code error;
        const fs::file_status status = fs::status(soundCatalogueOsPath(folder), error);
        if (error || !fs::exists(status))
            continue;
        scanSoundPacks(folder);
        Ply_sample_set root;
        root.m_debug_name = lastPathComponent(folder);
        scanFolder(folder, root, true);
        logMessage(kLogSampler, u"Sampler: %u samplesets, %u samples", static_cast<unsigned>(m_sample_sets.size()),
                   static_cast<unsigned>(sampleCount()));
    }
    // Numbering starts again at 1 on each call and runs through the whole map, including sets from
    // earlier calls. Each set continues from the value the previous one returned, so adding sets
    // can shift the numbers of others.
    std::uint32_t next = 1;
    for (auto& [id, set] : m_sample_sets)
        next = set.numberSamples(next);
}

// Works depth first on a copy of the parent's set, so settings pass down the tree while changes
// made in one subfolder do not reach its siblings or its parent.
void Ply_sound_catalogue::scanFolder(const ustring& folder, const Ply_sample_set& parent, bool use_pack_files)
{
    Ply_sample_set set = parent;
    set.m_debug_name = lastPathComponent(folder);
    const fs::path path = soundCatalogueOsPath(folder);
    std::error_code error;
    if (!fs::is_directory(path, error))
        return;
    // When pack files stand for the folder, its loose files and subfolders are not read as well.
    if (use_pack_files && readPackFiles(folder))
        return;
    // Matches in any letter case. The folder is left to the handoff, and the ordinary scan stays
    // out of it even if no handoff is set.
    if (lowered(lastPathComponent(folder)) == u"legacy") {
        if (m_handoffs.legacy)
            m_handoffs.legacy(*this, joinCataloguePath(folder, u"bundled"), joinCataloguePath(folder, u"kits"));
        return;
    }
    // The listing is completed before any entry is read, so an error halfway through skips all of
    // the folder's entries instead of loading some of them. It also means no directory iterator
    // stays open during the recursion.
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    if (!error) {
        // Files come before subfolders because the subfolders copy this set, which must already
        // hold what the folder's info file says. Each entry has its own error code, so one
        // unreadable entry does not count as a failure of the folder.
        for (const fs::directory_entry& entry : entries) {
            std::error_code type_error;
            if (isHidden(entry.path()) || entry.is_directory(type_error))
                continue;
            scanFile(joinCataloguePath(folder, fromOsPath(entry.path().filename())), set);
        }
        for (const fs::directory_entry& entry : entries) {
            std::error_code type_error;
            if (!isHidden(entry.path()) && entry.is_directory(type_error))
                scanFolder(joinCataloguePath(folder, fromOsPath(entry.path().filename())), set, use_pack_files);
        }
    } else {
        logFolderError(folder, error);
    }
    // After the subfolders: their sets enter before their parent's.
    if (set.sampleCount() != 0 && set.validate()) {
        // Has to come before the set is added, because the map stores a copy that later changes to
        // the local set would not reach.
        set.finish();
        addSampleSet(set);
    }
}

// Info files and samples change the set passed in, while rules go to the store shared by the whole
// catalogue. Other extensions are ignored, including ".rezu", which the pack scan handles.
void Ply_sound_catalogue::scanFile(const ustring& path, Ply_sample_set& set)
{
    // Only the last path component is searched, so a dot in a folder name is not taken for an
    // extension.
    const std::size_t slash = path.rfind(u'/');
    const ustring extension = extensionOf(slash == ustring::npos ? path : path.substr(slash + 1));
    if (extension == u".pset") {
        set.readInfoFile(path);
    } else if (extension == u".prules") {
        m_rules.readRulesFile(path);
    } else if (extension == u".fillin") {
        if (m_handoffs.fill_ins)
            m_handoffs.fill_ins(*this, path);
    } else if (extension == u".wav") {
        // The deleter closes the file on every way out, including the early returns below.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(toUtf8(path).c_str(), "rb"), &std::fclose);
        if (!file)
            return;
        std::error_code error;
        const std::uintmax_t size = fs::file_size(soundCatalogueOsPath(path), error);
        // The reader takes a 32-bit size, so files of 4 GiB or more are skipped rather than passed
        // on with a truncated length.
        if (error || size > 0xFFFFFFFFu)
            return;
        Ply_sample_def sample;
        if (readWavSample(sample, file.get(), static_cast<std::uint32_t>(size), path, false, set.m_custom_sounds,
                          set.m_codec))
            set.addSample(sample);
    }
}

void Ply_sound_catalogue::scanSoundPacks(const ustring& folder)
{
    std::error_code error;
    const fs::path root = soundCatalogueOsPath(folder);
    // The error-code forms do not throw. An error ends the walk and is logged after the loop;
    // packs already handed over before it are kept.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const fs::path& entry = it->path();
        std::error_code type_error;
        if (isHidden(entry) || !it->is_regular_file(type_error))
            continue;
        if (extensionOf(fromOsPath(entry.filename())) == u".rezu" && m_handoffs.sound_pack)
            m_handoffs.sound_pack(*this, fromOsPath(entry));
    }
    if (error)
        logFolderError(folder, error);
}
