/*
 * Plays a score offline through the playback engine into a WAV, MP3 or MIDI file and then checks
 * on disk that the file really came from this run. Control runs through renderScoreFile: the
 * options are refused first, then the score is read, the sound library found, the engine started
 * and the score compiled, and only then is the render requested and polled for. The order matters
 * twice: OUT's state on disk and the render counter are both taken before the request, since
 * success is judged by how each has changed afterwards. Messages and warnings gather in the
 * caller's Convert_outcome, where a message left empty means that nothing has failed so far.
 */
#include "tools/scrivo-convert/score_render.h"

#include "app/app_engine.h"
#include "convert/conv_base_reader.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_play_options.h"
#include "playback/dispatcher/ply_render_item.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/progress_line.h"
#include "tools/scrivo-convert/score_convert.h"
#include "util/app_data_folder.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Export format numbers of the mixer's render target.
constexpr std::int32_t kFormatWav16 = 1;
constexpr std::int32_t kFormatWav24 = 2;
constexpr std::int32_t kFormatWav32 = 3;
constexpr std::int32_t kFormatMp3 = 4;
// The master channel: the track whose sum an audio file records.
constexpr std::int32_t kMasterTrack = 100;
// The RIFF header of 12 bytes, a format chunk of 8 + 16 and the data chunk's own header of 8: 12 +
// 24 + 8 = 44.
constexpr std::size_t kRenderWavHeaderBytes = 44;
// How often the render's state is read.
constexpr auto kPollInterval = std::chrono::milliseconds(20);
// What the library's catalogue is written as by the converter.
constexpr const char* kCatalogueFile = "_samplesets.pdef";

// The format counts for audio only; a MIDI target carries 0 there.
struct Render_target {
    std::int32_t kind = 0;
    std::int32_t format = 0;
};

// The ending must be given in lower case, as only the path's tail is lowered: "Take.WAV" yields
// ".wav" and matches.
bool endsWithLower(const ustring& path, ustring_view ending)
{
    // A path shorter than the ending would make the unsigned subtraction below wrap to a huge
    // offset.
    if (path.size() < ending.size())
        return false;
    return asciiLower(ustring_view(path).substr(path.size() - ending.size())) == ending;
}

// Whatever ends in neither ".mid" nor ".mp3" is taken for WAV, so the caller must have passed the
// path through isRenderPath. The sample size is looked at for WAV alone.
bool targetFor(const ustring& out, std::int32_t bits, Render_target& target, ustring& message)
{
    if (endsWithLower(out, u".mid")) {
        target = {kRenderMidi, 0};
        return true;
    }
    if (endsWithLower(out, u".mp3")) {
        target = {kRenderAudio, kFormatMp3};
        return true;
    }
    // 0 is no format's number and so marks a refused size: 24 gives kFormatWav24, 20 gives 0.
    const std::int32_t format = bits == 16 ? kFormatWav16 : bits == 24 ? kFormatWav24 : bits == 32 ? kFormatWav32 : 0;
    if (format == 0) {
        message = utf8StringToWide("A WAV file holds 16, 24 or 32 bits per sample, not " + std::to_string(bits) + ".");
        return false;
    }
    target = {kRenderAudio, format};
    return true;
}

// What stood at a path: enough to tell a file this render wrote from one
// that was there before.
struct File_state {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static File_state of(const ustring& path)
    {
        File_state state;
        struct stat info {};
        // A directory, a device or a path that cannot be examined counts as no file, its other
        // fields staying zero, so two such states compare equal.
        if (::stat(toUtf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            state.exists = true;
            state.inode = info.st_ino;
            state.size = info.st_size;
            state.modified = info.st_mtim;
        }
        return state;
    }
    // A rewrite to the same length still shows, by its modification time or, when a new file was
    // moved into place, by its inode.
    bool sameAs(const File_state& other) const
    {
        return exists == other.exists && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// Each byte is widened before its shift, so a top byte of 0x80 or more does not overflow a signed
// int. Bytes 24 08 00 00 (hex) give 36 + 2048 = 2084.
std::uint32_t littleEndian32(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// The file's own sizes agree with its length: a WAV header whose RIFF and
// data sizes were finished, a MIDI file's header, an MP3's first bytes.
bool looksWhole(const ustring& path, const Render_target& target)
{
    std::ifstream in(fs::path(toUtf8(path)), std::ios::binary);
    unsigned char head[kRenderWavHeaderBytes] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A file that is short or cannot be opened gives a smaller count, which each test below checks
    // before it trusts the bytes.
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    std::error_code failed;
    const std::uintmax_t size = fs::file_size(fs::path(toUtf8(path)), failed);
    if (failed)
        return false;
    // 14 bytes are a MIDI header chunk: tag 4, length 4, data 6. The tracks after it are not
    // examined.
    if (target.kind == kRenderMidi)
        return got >= 14 && std::equal(head, head + 4, "MThd");
    // Either an ID3 tag or a frame's sync, eleven set bits: 0xFF, then a byte such as 0xFB, whose
    // top three bits are set.
    if (target.format == kFormatMp3)
        return got >= 3 && (std::equal(head, head + 3, "ID3") || (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0));
    // The RIFF size leaves out its own first 8 bytes and the data size the whole header: with 1000
    // bytes of samples the file has 1044, and the fields must read 1036 and 1000. A chunk before
    // or after the data makes this false.
    return got == kRenderWavHeaderBytes && std::equal(head, head + 4, "RIFF") &&
           std::equal(head + 8, head + 12, "WAVE") && std::equal(head + 36, head + 40, "data") &&
           littleEndian32(head + 4) + 8u == size && littleEndian32(head + 40) + kRenderWavHeaderBytes == size;
}

// The index (from 1) of the play position's measure among the metapart's.
class Measure_counter {
public:
    // Copies the markers once, in list order; a marker's place in that order is its measure
    // number.
    explicit Measure_counter(Score_model& model)
    {
        const Core_packet_list& meta = model.metapart().packetList();
        for (const Core_packet_node* node = meta.firstNode(); node != meta.endNode(); node = node->m_next) {
            std::uint32_t marker = 0;
            if (node->m_packet.type() == PACKET_MARKER_POINT && node->m_packet.getUInt32(PROP_MARKER, marker) == 0)
                m_markers.push_back(marker);
        }
    }
    std::size_t count() const { return m_markers.size(); }
    // 0 means not found and cannot be mistaken for a measure, as counting starts at 1.
    std::size_t indexOf(std::uint32_t marker) const
    {
        for (std::size_t i = 0; i < m_markers.size(); ++i) {
            if (m_markers[i] == marker)
                return i + 1;
        }
        return 0;
    }

private:
    std::vector<std::uint32_t> m_markers;
};

// Waits for the render counter to move while the render runs; false when it
// never did (the render did not run). With progress, a line on stderr once
// the render has taken a while.
bool waitForRender(Ply_control& control, std::int32_t before, bool progress, std::chrono::milliseconds progress_after,
                   const ustring& out, const Measure_counter& measures)
{
    Progress_line line(progress, stderr, progress_after);
    // Either condition ends the wait, so a render that stops without moving the counter does not
    // hang the loop.
    while (control.renderStatus() == before && control.isRendering()) {
        std::this_thread::sleep_for(kPollInterval);
        const std::size_t at = progress ? measures.indexOf(control.currentPosition().m_marker) : 0;
        if (at != 0)
            line.show("rendering " + toUtf8(out) + ": measure " + std::to_string(at) + " of " +
                      std::to_string(measures.count()));
    }
    line.finish();
    // The counter is read afresh because it may have moved between the loop's two tests.
    return control.renderStatus() != before;
}

// Empty lines are dropped: "a\n\nb" adds "a" and "b".
void addLines(const ustring& text, std::vector<ustring>& lines)
{
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(u'\n', from);
        if (end == ustring::npos)
            end = text.size();
        if (end > from)
            lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
}

}  // namespace

// These endings must match those targetFor tells apart; one added here alone would be written as
// WAV.
bool isRenderPath(const ustring& out)
{
    return endsWithLower(out, u".wav") || endsWithLower(out, u".mp3") || endsWithLower(out, u".mid");
}

ustring renderResourcesFolder()
{
    const char* folder = std::getenv("SCRIVO_RESOURCES_FOLDER");
    // A variable set to nothing counts as not set.
    if (folder != nullptr && folder[0] != 0)
        return utf8StringToWide(folder);
    return appDataFolder();
}

void addRenderOutcome(const Ply_render_outcome& render, Convert_outcome& outcome)
{
    for (const ustring& text : render.result_names) {
        // The failure's own text is said once, as the message.
        if (!text.empty() && !(render.failed && text == render.error))
            outcome.m_warnings.push_back(text);
    }
    // Cancelling outranks failing. When neither holds the message stays untouched, which
    // renderScoreFile reads as success.
    if (render.cancelled)
        outcome.m_message = u"The render was cancelled.";
    else if (render.failed)
        outcome.m_message = render.error.empty() ? ustring(u"The render failed.") : render.error;
}

bool renderScoreFile(const ustring& in, const ustring& out, const Convert_options& options, Convert_outcome& outcome)
{
    outcome.m_file = out;
    Render_target target;
    if (!targetFor(out, options.bits, target, outcome.m_message))
        return false;
    if (options.rate != 44100 && options.rate != 48000) {
        outcome.m_message =
            utf8StringToWide("The sample rate is 44100 or 48000, not " + std::to_string(options.rate) + ".");
        return false;
    }

    // Declared before the engine guard, so it is destroyed after it and outlives the engine's use
    // of the score.
    Score_model model;
    if (!readScoreForConvert(in, model, outcome))
        return false;

    const fs::path resources(toUtf8(renderResourcesFolder()));
    const fs::path sounds = resources / "Sounds";
    if (!fs::exists(sounds / kCatalogueFile)) {
        outcome.m_file = utf8StringToWide(sounds.string());
        outcome.m_message = u"No sound library here: build the sound_library target (tools/make-sounds), or set "
                            u"SCRIVO_RESOURCES_FOLDER to a folder whose Sounds folder holds one.";
        return false;
    }

    // From here on a failure is about OUT again, whatever the reading left in this field.
    outcome.m_file = out;
    const File_state before_file = File_state::of(out);
    App_engine_settings settings;
    settings.data_folder = appDataFolder();
    settings.sound_folder = utf8StringToWide(sounds.string());
    settings.metronome_folder = utf8StringToWide((resources / "Metronome").string());
    settings.sample_rate = static_cast<float>(options.rate);
    App_engine_guard engine;
    if (!startAudioEngine(settings, outcome.m_message))
        return false;
    // The dispatcher is fetched only once the engine has started.
    Ply_control& control = *getDispatcher();

    // The reset goes first, so that the settings below are laid over it.
    control.resetPlayOptions();
    control.setEndMode(3, true);  // the end of an offline render
    // A MIDI file records what the links send: the sampler's instruments
    // then play through the MIDI export link.
    control.setMidiExportRouting(target.kind == kRenderMidi);
    control.loadBuiltinEffects(model);
    Ply_play_options play;
    if (!control.compileScore(model, play)) {
        outcome.m_file = in;
        outcome.m_message = u"The score could not be compiled for playback.";
        return false;
    }
    // Texts from a compile that succeeded are warnings, one for each line.
    addLines(play.message, outcome.m_warnings);

    // Read before the request: a short render could otherwise have moved the counter already, and
    // the wait would take it for one that never ran.
    const std::int32_t before = control.renderStatus();
    control.requestRender(Score_pos(), Score_pos(), target.kind, target.format, 0,
                          {Ply_render_item{out, kMasterTrack}});
    const Measure_counter measures(model);
    if (!waitForRender(control, before, options.progress, options.progress_after, out, measures)) {
        outcome.m_message = u"The render did not run.";
        return false;
    }
    addRenderOutcome(dispatcherInstance()->renderOutcome(), outcome);
    if (!outcome.m_message.empty())
        return false;
    // The engine's report alone is not enough: OUT must exist, differ from what stood there
    // before, and have a header that fits its kind. An older file left untouched fails the second
    // test, a WAV cut short the third.
    const File_state after_file = File_state::of(out);
    if (!after_file.exists || after_file.sameAs(before_file) || !looksWhole(out, target)) {
        if (outcome.m_message.empty())
            outcome.m_message = u"The render did not write the file.";
        return false;
    }
    return true;
}
