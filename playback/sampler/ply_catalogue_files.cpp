// The catalogue's archives: the pack files (".pdef", Boost XML archives) that
// stand for a folder, and the definition cache (a Boost binary archive) in
// the per-user data folder. Every read goes through a checked archive into
// local containers, so a damaged file adds nothing.
#include "playback/sampler/ply_sound_catalogue.h"

#include "platform/known_folders.h"
#include "platform/safe_file.h"
#include "playback/sampler/ply_rule_archive.h"
#include "playback/sampler/ply_sample_archive.h"
#include "text/text_convert.h"
#include "util/archive/archive_text.h"
#include "util/archive/checked_archive.h"
#include "util/log.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/utility.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <istream>
#include <memory>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;
using boost::serialization::make_nvp;

namespace {

using Set_list = std::vector<Ply_sample_set>;

// Gives the filesystem calls the same UTF-8 text that readWholeFile hands to fopen, so both name
// the same file.
fs::path catalogueFilesOsPath(const ustring& path)
{
    return fs::path(toUtf8(path));
}

// A query that fails sets the error code instead of throwing, and the path then counts as absent.
bool exists(const ustring& path)
{
    std::error_code error;
    return fs::exists(catalogueFilesOsPath(path), error);
}

ustring errorText(int error)
{
    return utf8StringToWide(std::strerror(error));
}

// The conversion is the tolerant one because what() promises no particular encoding.
ustring exceptionText(const std::exception& e)
{
    ustring text;
    utf8ToWideTolerant(e.what(), text);
    return text;
}

// Reads a whole file of at most limit bytes. False with errno's value in
// error when it cannot be opened or read; too_large when it is longer.
bool readWholeFile(const ustring& path, std::size_t limit, std::vector<std::uint8_t>& bytes, int& error,
                   bool& too_large)
{
    too_large = false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(toUtf8(path).c_str(), "rb"), &std::fclose);
    if (!file) {
        error = errno;
        return false;
    }
    bytes.clear();
    std::uint8_t chunk[65536];
    // Each chunk is measured before it is appended, so bytes never grows past limit, and a file of
    // exactly limit bytes still passes. A file that is too long leaves error unset, so callers
    // must look at too_large first.
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        if (bytes.size() + got > limit) {
            too_large = true;
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk)
            break;
    }
    // A short read ends the loop both at the end of the file and on a failure; only ferror tells
    // them apart. EIO stands in because fread is not bound to set errno.
    if (std::ferror(file.get()) != 0) {
        error = EIO;
        return false;
    }
    return true;
}

// A stored sample path, relative to its pack file's folder, with "\" read
// as "/". False for a path that is absolute or leaves the folder once its
// "." and ".." steps are taken.
bool safeRelativePath(ustring& path)
{
    // The slashes are changed in the caller's string, so a path that is then refused is logged in
    // its changed form.
    for (char16_t& c : path) {
        if (c == u'\\')
            c = u'/';
    }
    // A leading slash covers network paths too, now that backslashes are converted, and a colon in
    // second place catches both "C:/x" and the drive-relative "C:x".
    if (path.empty() || path.front() == u'/' || (path.size() >= 2 && path[1] == u':'))
        return false;
    // Counts how far below the folder the steps have come. "a/../b.wav" runs 1, 0, 1 and passes;
    // "a/../../b.wav" runs 1, 0, -1 and is refused at the second "..", even though a later step
    // would climb back to 0.
    int depth = 0;
    std::size_t from = 0;
    while (from <= path.size()) {
        std::size_t to = path.find(u'/', from);
        if (to == ustring::npos)
            to = path.size();
        const ustring_view step(path.data() + from, to - from);
        if (step == u"..") {
            if (--depth < 0)
                return false;
        } else if (!step.empty() && step != u".") {
            ++depth;
        }
        from = to + 1;
    }
    // A depth of 0, as from "." or "a/..", names the folder itself and not something inside it.
    return depth > 0;
}

// The order of header, sets and rules, and their tag names, must match readPackBytes. The XML
// archive writes its closing tag when it is destroyed, so the text is complete only after this
// function returns.
void writePackArchive(std::ostream& out, const Set_list& sets, const Ply_rule_tree& rules)
{
    boost::archive::xml_oarchive ar(out);
    Ply_cache_header header{kPackSignature, kPackVersion};
    ar << make_nvp("header", header);
    // Loading uses the same wrapper to fill the list it refers to, so it is given a copy here and
    // not the caller's const list.
    Set_list copy = sets;
    archive_io::Growing_collection<Set_list> list{copy};
    ar << make_nvp("samplesets", list);
    ar << make_nvp("rules", rules);
}

// Writes a pack file through a temporary file and a rename.
bool writePackFile(const ustring& path, const Set_list& sets, const Ply_rule_tree& rules, const char16_t* failure)
{
    std::ostringstream text;
    // The archive is built whole in memory first, so an exception while serialising comes before
    // this function touches the disk.
    try {
        writePackArchive(text, sets, rules);
    } catch (const std::exception& e) {
        const ustring what = exceptionText(e);
        logMessage(kLogErrors, failure, what.c_str());
        return false;
    }
    const std::string bytes = text.str();
    int error = 0;
    if (!platform::replaceFileContents(catalogueFilesOsPath(path), bytes.data(), bytes.size(), &error)) {
        const ustring what = errorText(error);
        logMessage(kLogErrors, failure, what.c_str());
        return false;
    }
    return true;
}

// Empty when there is no user data folder; the cache reader and writer both test for that and
// return false.
ustring cachePath()
{
    const fs::path folder = platform::userDataFolder();
    if (folder.empty())
        return ustring();
    return joinCataloguePath(utf8StringToWide(folder.string()), kCacheFileName);
}

}  // namespace

bool Ply_sound_catalogue::readPackFiles(const ustring& folder)
{
    if (!exists(folder))
        return false;
    bool any = false;
    // The call stands to the left of the "or" so that it runs for each name; the other way round,
    // the first pack that loads would stop the rest from being read.
    for (const char16_t* name : kPackFileNames)
        any = readPackFile(folder, joinCataloguePath(folder, name)) || any;
    return any;
}

bool Ply_sound_catalogue::readPackFile(const ustring& folder, const ustring& path)
{
    if (!exists(folder) || !exists(path))
        return false;
    std::vector<std::uint8_t> bytes;
    int error = 0;
    bool too_large = false;
    // error has a meaning only when the open or the read failed, which is why too_large is tested
    // first.
    if (!readWholeFile(path, kMaxPackFileBytes, bytes, error, too_large)) {
        if (too_large) {
            logMessage(kLogErrors, u"Sampler: error reading pdef %s (%s)", path.c_str(), u"the file is too large");
        } else {
            const ustring what = errorText(error);
            logMessage(kLogErrors, u"Sampler: error opening pdef (%s)", what.c_str());
        }
        return false;
    }
    return readPackBytes(folder, path, bytes);
}

// Parses everything into locals, then checks the paths, then adds to the catalogue. A wrong
// signature or version returns false without a log line, while an archive that throws is logged.
// The answer is true once the archive has been read, even if some of its samples or sets were then
// left out.
bool Ply_sound_catalogue::readPackBytes(const ustring& folder, const ustring& path, std::span<const std::uint8_t> bytes)
{
    Set_list sets;
    Ply_rule_tree rules;
    try {
        Archive_source_buf source(bytes);
        std::istream in(&source);
        Checked_xml_iarchive ar(in, source);
        Ply_cache_header header;
        ar >> make_nvp("header", header);
        if (header.m_cache_sig != kPackSignature || header.m_cache_ver != kPackVersion)
            return false;
        archive_io::Growing_collection<Set_list> list{sets};
        ar >> make_nvp("samplesets", list);
        ar >> make_nvp("rules", rules);
        // Stays inside the try and ahead of the first addSampleSet, so that an exception from it
        // rejects the file as a whole.
        ar.finish();
    } catch (const std::exception& e) {
        const ustring what = exceptionText(e);
        logMessage(kLogErrors, u"Sampler: error reading pdef %s (%s)", path.c_str(), what.c_str());
        return false;
    }
    const ustring prefix = folder + u"/";
    for (Ply_sample_set& set : sets) {
        std::vector<Ply_sample_def> kept;
        for (Ply_sample_def& sample : set.m_samples) {
            // The check needs the path as stored; once makePathsAbsolute has put the folder in
            // front, it could no longer be judged as relative.
            if (safeRelativePath(sample.m_file_path)) {
                kept.push_back(std::move(sample));
                continue;
            }
            logMessage(kLogErrors, u"Sampler: sample path '%s' in pdef %s leaves its folder",
                       sample.m_file_path.c_str(), path.c_str());
        }
        // A set that lost all its samples to the path check is dropped, but one stored without
        // samples is still added. A set of three with one refused goes on with two.
        if (kept.empty() && !set.m_samples.empty())
            continue;
        set.m_samples = std::move(kept);
        set.makePathsAbsolute(prefix);
        addSampleSet(set);
    }
    // Pack rules are merged into those already held, where loading the definition cache replaces
    // them.
    m_rules.mergeRulesStore(rules);
    return true;
}

// The old pack is removed before anything else, so a catalogue without sets ends with no file and
// still reports success. When there are sets but none can be made relative to the folder, a pack
// with an empty list is written.
bool Ply_sound_catalogue::writeSampleSetsPackFile(const ustring& folder) const
{
    if (!exists(folder))
        return false;
    const ustring path = joinCataloguePath(folder, u"_samplesets.pdef");
    std::error_code error;
    fs::remove(catalogueFilesOsPath(path), error);
    if (m_sample_sets.empty())
        return true;
    // back() is valid because exists() has already refused an empty folder. A folder that comes
    // with either kind of separator at its end does not get a second one.
    const ustring prefix = (folder.back() == u'/' || folder.back() == u'\\') ? folder : folder + u"/";
    Set_list kept;
    for (const auto& [id, set] : m_sample_sets) {
        // The paths are rewritten in a copy, since the catalogue's own sets must keep their
        // absolute ones.
        Ply_sample_set copy = set;
        if (copy.makePathsRelative(prefix))
            kept.push_back(std::move(copy));
    }
    // The empty rule tree fills the third part of the archive, which readPackBytes expects in
    // every pack.
    return writePackFile(path, kept, Ply_rule_tree(), u"Sampler: error opening _samplesets.pdef (%s)");
}

// Works as writeSampleSetsPackFile does, with the parts swapped: the set list is the empty one,
// and an empty rule store leaves no file.
bool Ply_sound_catalogue::writeRulesPackFile(const ustring& folder) const
{
    if (!exists(folder))
        return false;
    const ustring path = joinCataloguePath(folder, u"_rules.pdef");
    std::error_code error;
    fs::remove(catalogueFilesOsPath(path), error);
    if (m_rules.isRulesStoreEmpty())
        return true;
    return writePackFile(path, Set_list(), m_rules, u"Sampler: error opening _rules.pdef (%s)");
}

void Ply_sound_catalogue::writeFolderPackFiles(const ustring& folder)
{
    if (!exists(folder))
        return;
    // The scan fills a separate local catalogue, so the packs describe this folder's scan and not
    // the sets already loaded in this object.
    Ply_sound_catalogue catalogue;
    Ply_sample_set root;
    root.m_debug_name = lastPathComponent(folder);
    catalogue.scanFolder(folder, root, false);
    // The two writers do not depend on each other, and their results are not passed on; a failure
    // to write shows only in the log.
    catalogue.writeSampleSetsPackFile(folder);
    catalogue.writeRulesPackFile(folder);
}

// A cache that does not exist gives false without a log line; one that cannot be read, or is too
// large, is logged.
bool Ply_sound_catalogue::readDefinitionCache()
{
    const ustring path = cachePath();
    if (path.empty() || !exists(path))
        return false;
    std::vector<std::uint8_t> bytes;
    int error = 0;
    bool too_large = false;
    if (!readWholeFile(path, kMaxCacheFileBytes, bytes, error, too_large)) {
        if (too_large) {
            logMessage(kLogErrors, u"Sampler: error accessing directory (%s)", u"the cache is too large");
        } else {
            const ustring what = errorText(error);
            logMessage(kLogErrors, u"Sampler: error opening user cache (%s)", what.c_str());
        }
        return false;
    }
    return readDefinitionCacheBytes(bytes);
}

// Replaces the catalogue's sets and rules instead of adding to them. The members are touched only
// after the last read has succeeded, so a failed load leaves the catalogue as it was.
bool Ply_sound_catalogue::readDefinitionCacheBytes(std::span<const std::uint8_t> bytes)
{
    std::multimap<std::uint32_t, Ply_sample_set> sets;
    Ply_rule_tree rules;
    try {
        Archive_source_buf source(bytes);
        Checked_iarchive ar(source);
        Ply_cache_header header;
        ar >> header;
        if (header.m_cache_sig != kCacheSignature || header.m_cache_ver != kCacheVersion)
            return false;
        ar >> sets;
        ar >> rules;
    } catch (const std::exception& e) {
        const ustring what = exceptionText(e);
        logMessage(kLogErrors, u"Sampler: error accessing directory (%s)", what.c_str());
        return false;
    }
    m_sample_sets = std::move(sets);
    m_rules = std::move(rules);
    // Dropped together with the old sets and rules; the failing paths return earlier and keep it.
    m_scanned.clear();
    return true;
}

// Header, sets and rules go out in the order readDefinitionCacheBytes takes them in. After a
// failure out may hold part of an archive, so it is to be used only when the answer is true.
bool Ply_sound_catalogue::writeDefinitionCacheBytes(std::vector<std::uint8_t>& out) const
{
    out.clear();
    try {
        Archive_sink_buf sink(out);
        // Declared after the sink, so the archive is destroyed before the buffer it writes to. The
        // flag keeps Boost from changing the buffer's locale.
        boost::archive::binary_oarchive ar(sink, boost::archive::no_codecvt);
        const Ply_cache_header header{kCacheSignature, kCacheVersion};
        ar << header;
        ar << m_sample_sets;
        ar << m_rules;
    } catch (const std::exception& e) {
        const ustring what = exceptionText(e);
        logMessage(kLogErrors, u"Sampler: error writing user cache (%s)", what.c_str());
        return false;
    }
    return true;
}

bool Ply_sound_catalogue::writeDefinitionCache() const
{
    const ustring path = cachePath();
    if (path.empty())
        return false;
    std::vector<std::uint8_t> bytes;
    // The bytes are made before any folder or file is touched, so a failure here leaves the
    // present cache in place.
    if (!writeDefinitionCacheBytes(bytes))
        return false;
    std::error_code folder_error;
    const fs::path target = catalogueFilesOsPath(path);
    // A failure is not reported at this point; the write below decides the result.
    fs::create_directories(target.parent_path(), folder_error);
    // The cache is the program's own: a read-only one is made writable and
    // replaced (the safe writer keeps a read-only file of the user's).
    std::error_code mode_error;
    // Only the owner's write permission is added and the others stay. If the change fails, the
    // write is still tried.
    if (fs::exists(target, mode_error))
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, mode_error);
    int error = 0;
    if (!platform::replaceFileContents(target, bytes.data(), bytes.size(), &error)) {
        const ustring what = errorText(error);
        logMessage(kLogErrors, u"Sampler: error opening user cache (%s)", what.c_str());
        return false;
    }
    return true;
}
