// The files a bounce writes: the format's extension, the numbered output
// name, the targets of the master, the buses or the instruments with their
// duplicates numbered, and the session file's path.
#include "ui-guis/console/ui_bounce.h"

#include "score/tracks/score_instruments.h"
#include "score_tools/score_channel.h"
#include "text/format.h"
#include "text/text_convert.h"

#include <filesystem>
#include <list>
#include <map>
#include <system_error>

namespace {

// Turns the panel's folder, base name, format and target choice into output paths. The extension
// feeds the plain or numbered name, that feeds the full path, and both the master target and the
// session path reuse the full path. Collecting targets pairs each path with a track reference and
// then numbers repeated paths. Only the numbered name looks at the disk, so its result can differ
// between two calls; nothing here creates or reserves a file.
ustring bounceJoined(const ustring& folder, const ustring& name)
{
    // An empty folder adds no slash, so a bare name stays relative instead of landing at the root.
    if (folder.empty())
        return name;
    if (folder.back() == u'/')
        return folder + name;
    return folder + u'/' + name;
}

// Something (a file, a folder, a link) is at the path, or its state cannot
// be read: either way the name is not taken.
bool bounceNameTaken(const ustring& path)
{
    std::error_code error;
    // Looks at the link itself and not at what it points to, so a dangling link also counts as
    // taken.
    const auto status = std::filesystem::symlink_status(std::filesystem::path(toUtf8(path)), error);
    if (error)
        return error != std::errc::no_such_file_or_directory;
    return status.type() != std::filesystem::file_type::not_found;
}

// A file-name piece from outside text: "/" and NUL dropped.
ustring bounceNamePiece(const unit_vector& units)
{
    ustring out;
    for (std::uint16_t unit : units)
        if (unit != u'/' && unit != 0)
            out += static_cast<char16_t>(unit);
    return out;
}

// Folder, stem and extension (with its dot) of a path.
void splitBouncePath(const ustring& path, ustring& folder, ustring& stem, ustring& extension)
{
    // "/a/b.c.wav" splits into "/a/", "b.c" and ".wav". The folder keeps its slash, so joining the
    // three pieces gives the path back.
    const std::size_t slash = path.find_last_of(u'/');
    folder = slash == ustring::npos ? ustring() : path.substr(0, slash + 1);
    const ustring name = slash == ustring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(u'.');
    // A name whose only dot comes first, such as ".wav", is all stem and has no extension.
    if (dot == ustring::npos || dot == 0) {
        stem = name;
        extension.clear();
    } else {
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }
}

std::int32_t bounceTrackRef(const Score_track& track)
{
    return static_cast<std::int32_t>(track.m_track_ref);
}

}  // namespace

ustring UI_bounce::extension() const
{
    switch (m_format) {
    case kBounceWav16:
    case kBounceWav24:
    case kBounceWav32:
        return u".wav";
    case kBounceMp3:
        return u".mp3";
    default:
        return {};
    }
}

ustring UI_bounce::plainFileName() const
{
    return m_base_name + extension();
}

ustring UI_bounce::numberedFileName() const
{
    const ustring ext = extension();
    ustring candidate = m_base_name + ext;
    // Takes the first free number: with "Song.wav" and "Song (1).wav" present the result is "Song
    // (2).wav".
    for (std::int32_t n = 1; bounceNameTaken(bounceJoined(m_folder, candidate)); ++n)
        candidate = m_base_name + formatWideString(u" (%d)", n) + ext;
    return candidate;
}

ustring UI_bounce::fileName() const
{
    return m_auto_name ? numberedFileName() : plainFileName();
}

ustring UI_bounce::fullPath() const
{
    return bounceJoined(m_folder, fileName());
}

ustring UI_bounce::targetFileName(const Score_track& track) const
{
    ustring label = bounceNamePiece(track.isNonInstrumentTrack() ? track.m_track_name : track.m_track_abbr);
    // Drops one trailing dot, so the abbreviation "Vl." gives "Song - Vl.wav" and not "Song -
    // Vl..wav".
    if (!label.empty() && label.back() == u'.')
        label.pop_back();
    return bounceJoined(m_folder, m_base_name + u" - " + label + extension());
}

void UI_bounce::collectTargets(Score_document& document, std::vector<Ply_render_item>& targets) const
{
    // Cleared before the choice is examined, so an unknown choice leaves an empty list and not the
    // previous targets.
    targets.clear();
    switch (m_targets_choice) {
    case kBounceMaster:
        // Only the master goes through fullPath and so through automatic numbering; bus and
        // instrument names are not checked against the disk.
        targets.push_back({fullPath(), kBounceMasterTrack});
        break;
    case kBounceBuses: {
        std::vector<Score_channel> channels;
        copyChannels(document, channels);
        for (const Score_channel& channel : channels)
            if (channel.isBus())
                targets.push_back({targetFileName(channel), bounceTrackRef(channel)});
        // Two buses of one name would write one file: numbered as instruments are.
        numberDuplicateTargets(targets);
        break;
    }
    case kBounceAllInstruments:
    case kBounceSession: {
        std::list<Score_instrument> instruments;
        usedInstruments(document, instruments);
        for (const Score_instrument& instrument : instruments)
            targets.push_back({targetFileName(instrument), bounceTrackRef(instrument)});
        numberDuplicateTargets(targets);
        break;
    }
    default:
        break;
    }
}

void UI_bounce::numberDuplicateTargets(std::vector<Ply_render_item>& targets)
{
    // Counting comes first so that the first of several equal paths is numbered too: two "S -
    // Vl.wav" become "S - Vl (1).wav" and "S - Vl (2).wav", while a path that occurs once is left
    // alone.
    std::map<ustring, std::int32_t> occurrences;
    for (const Ply_render_item& target : targets)
        ++occurrences[target.path];
    std::map<ustring, std::int32_t> counters;
    for (Ply_render_item& target : targets) {
        if (occurrences[target.path] < 2)
            continue;
        // Looked up under the old path before the path is rewritten; the map holds its own copy of
        // the key, so later duplicates find the same counter.
        std::int32_t& n = counters.try_emplace(target.path, 1).first->second;
        ustring folder, stem, ext;
        splitBouncePath(target.path, folder, stem, ext);
        target.path = folder + formatWideString(u"%s (%d)%s", stem.c_str(), n, ext.c_str());
        ++n;
    }
}

ustring UI_bounce::sessionPath() const
{
    const ustring path = fullPath();
    const std::size_t slash = path.find_last_of(u'/');
    const std::size_t dot = path.find_last_of(u'.');
    // A dot before the last slash belongs to a folder: "/my.files/Song" gets the suffix appended
    // instead of being cut at "/my".
    if (dot == ustring::npos || (slash != ustring::npos && dot < slash))
        return path + u".tapelog";
    return path.substr(0, dot) + u".tapelog";
}

bool UI_bounce::targetsInsideFolder(const ustring& folder, const std::vector<Ply_render_item>& targets)
{
    // Joining an empty name ends the prefix in a slash, so "/out" does not accept "/output/x.wav".
    const ustring prefix = bounceJoined(folder, ustring());
    for (const Ply_render_item& target : targets) {
        if (target.path.compare(0, prefix.size(), prefix) != 0)
            return false;
        const ustring name = target.path.substr(prefix.size());
        // The comparison is purely textual, and a further slash is refused, so "/out/../x.wav"
        // fails because "../x.wav" remains after the prefix.
        if (name.empty() || name == u"." || name == u".." || name.find(u'/') != ustring::npos ||
            name.find(u'\0') != ustring::npos)
            return false;
    }
    return true;
}
