// Placement modes entered with the value the next click places (an
// accidental, an articulation, an attached audio file), and the mode
// predicates the cursor drawing and the placement actions ask.
#include "ui/state/ui_state.h"

#include "playback/dispatcher/ply_control.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"
#include "util/util_localization.h"

#include <filesystem>
#include <initializer_list>
#include <stdexcept>

namespace {

// Extensions of the audio files placed as objects, compared as stored.
bool isPlaceableAudio(const std::filesystem::path& path)
{
    const std::string extension = path.extension().string();
    return extension == ".wav" || extension == ".aif" || extension == ".aiff";
}

}  // namespace

void UI_state::enterPlacementMode(std::uint32_t code)
{
    if (m_modes.mode() == kModeDrumLibrary || m_modes.mode() == kModeStep)
        markChanged(UI_change::instrument_panels);
    enterMode(code);
}

void UI_state::enterAccidentalMode(std::int8_t accidental, std::int8_t quarter_tone, bool enter, bool force_natural)
{
    m_entry.setAccidental(accidental);
    m_entry.setAccdQuarter(quarter_tone);
    m_entry.setAccdForceNatural(force_natural);
    if (enter) {
        enterPlacementMode(kModeAccidental);
    } else {
        markChanged(UI_change::cursor);
        markChanged(UI_change::redraw);
    }
}

void UI_state::enterArticulationMode(std::int32_t articulation, bool enter)
{
    m_entry.setArticulation(articulation);
    if (enter) {
        enterPlacementMode(kModeArticulation);
    } else {
        markChanged(UI_change::cursor);
        markChanged(UI_change::redraw);
    }
}

bool UI_state::attachAudioFile(const Score_model& document, const std::vector<ustring>& paths, ustring& error)
{
    if (paths.empty())
        return false;
    const ustring& path = paths.front();
    const std::filesystem::path file(toUtf8(path));
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(file, code);
    if (code || !std::filesystem::exists(status)) {
        error = translate(u"The media file could not be found.", __FILE__);
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = translate(u"The path is not a regular file.", __FILE__);
        return false;
    }
    // A file the sampler cannot play is refused with its reason, so that
    // nothing is placed that would stay silent.
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher == nullptr || !dispatcher->loadAudioAttachment(path, error))
        return false;
    m_modes.setAttachedAudioPath(path);
    m_modes.setAttachedAudioName(utf8StringToWide(file.filename().string()));
    try {
        m_modes.setAttachedAudioRelative(makeRelativePath(path, document.filePath()));
    } catch (const std::runtime_error&) {
        m_modes.setAttachedAudioRelative(path);
    }
    if (isPlaceableAudio(file))
        enterPlacementMode(kModeAudioFile);
    return true;
}

bool UI_state::isSignatureForAllStaves() const
{
    return (m_modes.mode() == kModeTimeSignature && m_entry.meterAllStaffs()) ||
           (m_modes.mode() == kModeKeySignature && m_entry.keyAllStaffs());
}
