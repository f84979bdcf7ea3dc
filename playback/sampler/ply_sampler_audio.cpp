// Audio files attached to the score: where a file's name leads, loading it
// as a sample of its own, priming, starting and stopping its voices, and the
// check the interface runs on a file before it is attached.

#include "playback/sampler/ply_sampler.h"

#include "playback/sampler/ply_loader.h"
#include "playback/sampler/ply_wav_reader.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The release of an attached file's voice: "rs01" over 50 ms.
constexpr std::uint32_t kAttachedReleaseEnvelope = 0x72733031;
constexpr float kAttachedReleaseSeconds = 0.05f;
// The catalogue and context the two check messages are translated in.
constexpr const char* kMessageSource = "playback/sampler/ply_sampler.cpp";
constexpr const char16_t* kMessageContext = u"playback/sampler/ply_sampler";

// Shared by all samplers in the process and only ever counted up, so two attached files do not get
// the same id.
std::atomic<std::uint32_t> g_next_attached_id{kAttachedAudioFirstId};

// Names stored by the program on other systems use backslashes.
fs::path pathFromScore(const ustring& text)
{
    ustring slashed = text;
    for (char16_t& c : slashed) {
        if (c == u'\\')
            c = u'/';
    }
    return fs::path(toUtf8(slashed));
}

bool isRegularFile(const fs::path& path)
{
    // The error_code form does not throw; a path that cannot be examined simply counts as no
    // regular file.
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

bool isInside(const fs::path& path, const fs::path& folder)
{
    // Compares text only, without touching the disk. /score/a/b.wav against /score gives a/b.wav
    // and passes; /other/x.wav gives ../other/x.wav and fails. An empty result means no relative
    // path exists. The folder itself gives "." and passes, so callers still need the regular-file
    // test.
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

ustring withName(ustring message, const ustring& name)
{
    const std::size_t at = message.find(u"%1%");
    // Replaces the first %1%, three characters long; a translation without it is returned
    // unchanged.
    if (at != ustring::npos)
        message.replace(at, 3, name);
    return message;
}

// Reports two failures apart: opened stays false when the file cannot be opened, and is true with
// a false result when its size or content is not accepted.
bool readAttachedFile(const fs::path& path, Ply_sample_def& def, bool& opened)
{
    opened = false;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    opened = true;
    bool ok = false;
    // The reader takes a 32-bit size. Without this limit a file of 4 GiB plus 100 bytes would be
    // passed on as 100 bytes long.
    if (!error && size <= 0xFFFFFFFFu)
        ok = readWavSample(def, file, static_cast<std::uint32_t>(size), utf8StringToWide(path.string()), false, true,
                           kCodecWav16);
    std::fclose(file);
    return ok;
}

}  // namespace

// Relative names resolve inside the document's folder only; a name that
// leaves it, before or after following links, is refused.
static ustring resolveAttachedPath(const fs::path& document_folder, const Ply_attached_audio_item& item)
{
    if (item.relative && !item.relative_name.empty() && !document_folder.empty()) {
        const fs::path name = pathFromScore(item.relative_name);
        // Normalising folds away "..", so a name such as a/../../x.wav shows its real target
        // before the comparison.
        const fs::path folder = document_folder.lexically_normal();
        const fs::path joined = (folder / name).lexically_normal();
        std::error_code error;
        // The folder's links are followed too; if the document folder were itself reached through
        // a link, comparing only the file's real path would put every file outside it.
        const fs::path real_folder = fs::weakly_canonical(folder, error);
        const fs::path real = error ? fs::path() : fs::weakly_canonical(joined, error);
        if (name.is_absolute() || !isInside(joined, folder) || error || !isInside(real, real_folder)) {
            logMessage(kLogErrors, u"Sampler: attached file %s lies outside the document's folder and is not used",
                       item.relative_name.c_str());
        } else if (isRegularFile(joined)) {
            return utf8StringToWide(joined.string());
        }
    }
    // Reached whenever the relative name gave no file, refused names included. The stored path
    // must be absolute, so it never depends on the working directory.
    const fs::path absolute = pathFromScore(item.absolute_path);
    if (absolute.is_absolute() && isRegularFile(absolute))
        return utf8StringToWide(absolute.lexically_normal().string());
    return ustring();
}

void Ply_sampler::setAudioAttachments(std::vector<Ply_attached_audio_item>& items)
{
    for (Ply_attached_audio_item& item : items) {
        item.resolved_path = resolveAttachedPath(documentFolder(), item);
        if (item.resolved_path.empty())
            continue;
        // Records are keyed by resolved path, so a file used by several items is read and
        // registered once, and a later call reuses the record without reading the file again.
        auto found = m_attached.find(item.resolved_path);
        if (found == m_attached.end()) {
            Ply_attached_record record;
            bool opened = false;
            if (!readAttachedFile(fs::path(toUtf8(item.resolved_path)), record.def, opened))
                continue;
            record.sample_id = g_next_attached_id.fetch_add(1);
            // Id and codec go into the definition before makeLoaderEntry, so the entry is built
            // from the final values.
            record.def.m_sample_id = record.sample_id;
            record.def.m_codec = kCodecWav16;
            if (Ply_loader* memory = sampleMemory()) {
                Ply_sample_entry entry;
                record.def.makeLoaderEntry(entry);
                memory->registerSample(entry);
            }
            found = m_attached.emplace(item.resolved_path, std::move(record)).first;
        }
        const Ply_sample_def& def = found->second.def;
        // 88200 frames at 44100 Hz give 2.0 s. A rate of 0 would divide by zero, so the item then
        // keeps the duration it had.
        if (def.m_sample_rate != 0)
            item.duration_seconds = static_cast<double>(def.m_sample_frames) / def.m_sample_rate;
    }
}

void Ply_sampler::preloadAudioAttachment(const ustring& resolved_path, bool now, std::uint32_t pin)
{
    auto found = m_attached.find(resolved_path);
    if (found == m_attached.end())
        return;
    // Asks for the full length of the file, not just kSamplerLoadAhead frames.
    loadAhead(found->second.sample_id, found->second.def.m_sample_frames, now, pin != 0);
}

// Fills the voice directly from the file's definition, without rules or sample sets. Files that
// setAudioAttachments did not record are ignored. The note id is not handed back; stopping goes
// through stopAudioAttachments.
void Ply_sampler::playAudioAttachment(const Ply_attached_audio_item& item, double offset_seconds)
{
    auto found = m_attached.find(item.resolved_path);
    if (found == m_attached.end())
        return;
    const Ply_sample_def& def = found->second.def;
    Ply_sampler_msg m;
    m.kind = static_cast<std::int32_t>(Ply_sampler_msg_kind::start);
    Ply_sampler_voice& voice = m.voice;
    voice.note_id = takeNoteId();
    voice.row = static_cast<std::uint32_t>(item.row);
    voice.track_ref = item.track_ref;
    voice.note_number = static_cast<std::uint32_t>(item.note_number);
    voice.layer = 1;
    voice.attached_audio = true;
    voice.sample_id = found->second.sample_id;
    voice.channels = def.m_sample_channels;
    voice.codec = static_cast<std::int32_t>(def.m_codec);
    voice.end_frame = def.m_sample_frames;
    voice.frame_size = def.m_frame_size;
    // An offset of 1.5 s at 44100 Hz starts at frame 66150. Negative offsets start at 0, and
    // offsets past the end are held to the last frame count, which also keeps the cast in range.
    const double start = std::floor(static_cast<double>(def.m_sample_rate) * offset_seconds);
    voice.position = start > 0.0 ? static_cast<std::uint32_t>(std::min<double>(start, def.m_sample_frames)) : 0;
    voice.dynamic_gain = voice.track_level_gain = voice.volume_gain = 1.0f;
    // The file keeps its pitch whatever rate the link runs at.
    const float rate = sampleRate();
    // A 44100 Hz file on a 48000 Hz link advances 0.91875 source frames per output frame. If
    // either rate is unknown, the ratio falls back to 1.
    const float ratio = rate > 0.0f && def.m_sample_rate != 0 ? static_cast<float>(def.m_sample_rate) / rate : 1.0f;
    voice.current_ratio = voice.start_ratio = ratio;
    voice.release_envelope = findEnvelope(kAttachedReleaseEnvelope, kAttachedReleaseSeconds);
    voice.release_length =
        voice.release_envelope != nullptr ? static_cast<std::uint32_t>(voice.release_envelope->curve.size()) : 0;
    voice.follows_ramps = false;
    post(m);
}

void Ply_sampler::stopAudioAttachments()
{
    // One message without a note id covers the attached voices, so the caller need not track them.
    Ply_sampler_msg m;
    m.kind = static_cast<std::int32_t>(Ply_sampler_msg_kind::stop_attached);
    post(m);
}

// A trial read only: the definition is dropped and nothing is registered, so the file must still
// go through setAudioAttachments before it can play. The error text is left untouched on success.
bool Ply_sampler::loadAudioAttachment(const ustring& path, ustring& error)
{
    const fs::path file = pathFromScore(path);
    const ustring name = utf8StringToWide(file.filename().string());
    Ply_sample_def def;
    bool opened = false;
    const bool regular = isRegularFile(file);
    if (regular && readAttachedFile(file, def, opened))
        return true;
    // opened is still false if the regular-file test failed, since the read was then skipped. A
    // file that opened but was not accepted gets the format message below.
    if (!regular || !opened) {
        error =
            withName(translate(u"The attached file %1% could not be opened.", kMessageSource, kMessageContext), name);
        return false;
    }
    error = withName(translate(u"The attached file %1% could not be used. Attached audio must be a 16-bit, 44.1 kHz "
                               u"WAV file.",
                               kMessageSource, kMessageContext),
                     name);
    return false;
}
