// Placement modes entered with their value, the attached audio file, and
// the mode predicates.
#include "ui/state/ui_state.h"

#include "score/model/score_model.h"
#include "tests/playback/quiet_control.h"
#include "tests/ui/temp_data_folder.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

// A fresh state is put in step entry and takes an accidental without leaving that mode. A table
// then enters articulation mode from four starting modes, and finally the first state is sent into
// accidental mode after all.
TEST(UiStatePlacement, AccidentalAndArticulationStoreTheirValues)
{
    UI_state state;
    state.setUIMode(kModeStep);
    // Both flags are cleared after setUIMode, so the checks below see only what
    // enterAccidentalMode raises.
    state.clearChange(UI_change::instrument_panels);
    state.clearChange(UI_change::cursor);
    // The values -1 and 1 come back as accidental and accdQuarter, and the last argument comes
    // back as accdForceNatural. With these arguments step entry stays the mode, so the cursor flag
    // is raised but instrument_panels is not.
    state.enterAccidentalMode(-1, 1, false, true);
    EXPECT_EQ(state.modes().mode(), kModeStep);
    EXPECT_FALSE(state.pendingChanges().has(UI_change::instrument_panels));
    EXPECT_TRUE(state.pendingChanges().has(UI_change::cursor));
    EXPECT_EQ(state.entry().accidental(), -1);
    EXPECT_EQ(state.entry().accdQuarter(), 1);
    EXPECT_TRUE(state.entry().accdForceNatural());

    const struct {
        const char* what;
        std::uint32_t from;
        // True where the old mode is step entry or the drum library: leaving either raises
        // instrument_panels. Coming from select, or already being in articulation, does not,
        // though the other five flags are raised in each row.
        bool instrument_update;
    } cases[] = {
        {"from step entry", kModeStep, true},
        {"from the drum library", kModeDrumLibrary, true},
        {"from select", kModeSelect, false},
        {"already in articulation", kModeArticulation, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI_state s;
        s.modes().setMode(c.from);
        // Staff 3 is put in the invalid set beforehand, so finding the set empty afterwards proves
        // that entering the mode cleared it.
        s.pointer().setCursorInvalidStaffs({3});
        s.enterArticulationMode(7, true);
        EXPECT_EQ(s.modes().mode(), kModeArticulation);
        EXPECT_EQ(s.entry().articulation(), 7);
        EXPECT_EQ(s.pendingChanges().has(UI_change::instrument_panels), c.instrument_update);
        EXPECT_TRUE(s.pendingChanges().has(UI_change::mode));
        EXPECT_TRUE(s.pendingChanges().has(UI_change::cursor));
        EXPECT_TRUE(s.pendingChanges().has(UI_change::redraw));
        EXPECT_TRUE(s.pendingChanges().has(UI_change::toolbar));
        EXPECT_TRUE(s.pendingChanges().has(UI_change::input_areas));
        EXPECT_TRUE(s.pointer().cursorInvalidStaffs().empty());
    }
    // This state is still in step entry. With the last two arguments swapped to true and false the
    // mode does change, and instrument_panels, cleared at the top and not raised since, is now
    // pending.
    state.enterAccidentalMode(1, 0, true, false);
    EXPECT_EQ(state.modes().mode(), kModeAccidental);
    EXPECT_TRUE(state.pendingChanges().has(UI_change::instrument_panels));
}

// The table checks note entry mode by mode, and the steps after it check the two predicates that
// depend on one mode or on a flag chosen by the mode.
TEST(UiStatePlacement, ModePredicatesReadTheMode)
{
    const struct {
        std::uint32_t mode;
        bool note_entry;
    } cases[] = {
        {kModeBarline, false},    {kModeNote, true},          {kModeTabNote, true},
        {kModeMeasureRest, true}, {kModeOctaveSecond, false}, {kModeSelect, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        UI_state state;
        state.modes().setMode(c.mode);
        EXPECT_EQ(state.modes().isNoteEntryMode(), c.note_entry);
        // No row holds kModeHairpinSecond, so the answer is false throughout; the true case
        // follows the loop.
        EXPECT_FALSE(state.modes().isHairpinSecondClick());
    }

    UI_state state;
    state.modes().setMode(kModeHairpinSecond);
    EXPECT_TRUE(state.modes().isHairpinSecondClick());

    // The mode decides which flag is read: the meter flag here, the key flag under
    // kModeKeySignature. The two are set to opposite values, so reading the wrong one would fail
    // the first check.
    state.modes().setMode(kModeTimeSignature);
    state.entry().setMeterAllStaffs(true);
    state.entry().setKeyAllStaffs(false);
    EXPECT_TRUE(state.isSignatureForAllStaves());
    state.entry().setMeterAllStaffs(false);
    EXPECT_FALSE(state.isSignatureForAllStaves());
    // Both flags are false at this point. Setting only the key flag then turns the answer true
    // while the meter flag stays false.
    state.modes().setMode(kModeKeySignature);
    EXPECT_FALSE(state.isSignatureForAllStaves());
    state.entry().setKeyAllStaffs(true);
    EXPECT_TRUE(state.isSignatureForAllStaves());
}

// Takes 16-bit 44.1 kHz WAV files only, as the sampler does.
class Wav_only_control : public Quiet_control {
public:
    // Stands in for the playback engine: it accepts or refuses from the file's first bytes alone.
    // The error text is written only on refusal, so an accepted file leaves the caller's string as
    // it was.
    bool loadAudioAttachment(const ustring& path, ustring& error) override
    {
        ++m_calls;
        // The 36 bytes reach just past the bit depth at offsets 34 and 35. The zero fill matters
        // for a short or unopened file: fields that were not read stay 0 and fail the comparison.
        char header[36] = {};
        std::ifstream(toUtf8(path), std::ios::binary).read(header, sizeof header);
        std::uint32_t rate = 0;
        std::uint16_t bits = 0;
        std::memcpy(&rate, header + 24, 4);
        std::memcpy(&bits, header + 34, 2);
        if (std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0 && rate == 44100 &&
            bits == 16)
            return true;
        error = u"Attached audio must be a 16-bit, 44.1 kHz WAV file.";
        return false;
    }
    // Lets a test tell a refusal by the engine (1) from one made before the engine was asked (0).
    int m_calls = 0;
};

// Writes a 44-byte mono header with no samples. The size, byte rate and block align fields stay 0,
// which suffices because Wav_only_control looks only at the two tags, the rate and the bit depth.
void writeWavHeader(const std::filesystem::path& path, std::uint32_t rate)
{
    char header[44] = {};
    std::memcpy(header, "RIFF", 4);
    // Fills two fields at once: the form type at offset 8 and the chunk name, with its trailing
    // space, at offset 12.
    std::memcpy(header + 8, "WAVEfmt ", 8);
    const std::uint32_t fmt_size = 16;
    const std::uint16_t format = 1, channels = 1, bits = 16;
    std::memcpy(header + 16, &fmt_size, 4);
    std::memcpy(header + 20, &format, 2);
    std::memcpy(header + 22, &channels, 2);
    std::memcpy(header + 24, &rate, 4);
    std::memcpy(header + 34, &bits, 2);
    std::memcpy(header + 36, "data", 4);
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the function returns.
    std::ofstream(path, std::ios::binary).write(header, sizeof header);
}

using UiStateAttachedAudio = Temp_data_folder_test;

TEST_F(UiStateAttachedAudio, OnlyAFileTheEngineTakesIsAttached)
{
    Wav_only_control control;
    // The registered pointer refers to a local object, so it has to be replaced before this test
    // returns.
    registerDispatcher(&control);
    const std::filesystem::path folder = m_folder / "score";
    std::filesystem::create_directories(folder / "takes");
    // A folder whose name ends in .wav shows that the extension alone does not get a path to the
    // engine.
    std::filesystem::create_directories(folder / "folder.wav");
    writeWavHeader(folder / "takes" / "good.wav", 44100);
    writeWavHeader(folder / "takes" / "LOUD.WAV", 44100);
    writeWavHeader(folder / "takes" / "fast.wav", 48000);
    // An AIFF file starts with its FORM chunk.
    std::ofstream(folder / "takes" / "song.aiff", std::ios::binary) << "FORM\0\0\0\x2e"
                                                                       "AIFFCOMM";
    Score_model document;
    const std::string score_path = (folder / "piece.scrivo").string();
    // The score lies in the parent of "takes", which is why the relative path checked later is
    // "takes/good.wav".
    document.setFilePath(utf8StringToWide(score_path).c_str());
    const auto wide = [&](const std::filesystem::path& p) { return utf8StringToWide(p.string()); };

    const struct {
        const char* what;
        std::filesystem::path path;
        bool taken;
        // Separate from taken: LOUD.WAV is attached, yet the mode stays kModeSelect.
        bool placement;
        const char16_t* error;
        int calls;
    } cases[] = {
        {"a 16-bit 44.1 kHz WAV file", folder / "takes" / "good.wav", true, true, u"", 1},
        {"an upper-case extension", folder / "takes" / "LOUD.WAV", true, false, u"", 1},
        {"a 48 kHz WAV file", folder / "takes" / "fast.wav", false, false,
         u"Attached audio must be a 16-bit, 44.1 kHz WAV file.", 1},
        {"an AIFF file", folder / "takes" / "song.aiff", false, false,
         u"Attached audio must be a 16-bit, 44.1 kHz WAV file.", 1},
        {"a missing file", folder / "takes" / "none.wav", false, false, u"The media file could not be found.", 0},
        {"a folder", folder / "folder.wav", false, false, u"The path is not a regular file.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The control outlives the rows, so its count is reset for each one.
        control.m_calls = 0;
        UI_state state;
        ustring error;
        // Two paths are passed, and the stored path must be the first; the second names nothing
        // that gets attached.
        EXPECT_EQ(state.attachAudioFile(document, {wide(c.path), u"/ignored.wav"}, error), c.taken);
        EXPECT_EQ(toUtf8(error), toUtf8(c.error));
        EXPECT_EQ(control.m_calls, c.calls);
        EXPECT_EQ(state.modes().mode(), c.placement ? kModeAudioFile : kModeSelect);
        if (c.taken) {
            EXPECT_EQ(state.modes().attachedAudioPath(), wide(c.path));
            EXPECT_EQ(state.modes().attachedAudioName(), wide(c.path.filename()));
            EXPECT_EQ(toUtf8(state.modes().attachedAudioRelative()), "takes/" + c.path.filename().string());
        } else {
            EXPECT_TRUE(state.modes().attachedAudioPath().empty());
        }
    }
    UI_state state;
    ustring error;
    // An empty path list is refused even while an engine is registered.
    EXPECT_FALSE(state.attachAudioFile(document, {}, error));
    registerDispatcher(nullptr);
    // Without a playback engine nothing can take the file.
    EXPECT_FALSE(state.attachAudioFile(document, {wide(folder / "takes" / "good.wav")}, error));
    EXPECT_EQ(state.modes().mode(), kModeSelect);
}

}  // namespace
