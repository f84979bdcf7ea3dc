// Attached audio files: where a score's file name may lead, which files are
// loaded, the check messages, and stopping attached voices.

#include "sampler_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace sampler_test;

// Builds a document folder with usable, unusable and misleading audio files, then checks how the
// sampler resolves, loads, shares, reports and stops attached audio. Each test makes items naming
// these files and hands them to the sampler, which writes the resolved path and the duration back
// into them. The files sit in the base rig's temporary folder, which must exist before the
// document folder is made in it and is removed with the rig.
struct Attached_rig : Sampler_rig {
    Attached_rig()
    {
        doc = folder / "doc";
        fs::create_directories(doc / "sub");
        fs::create_directories(doc / "dir.wav");
        Wav_tone tone;
        tone.with_inst = false;
        tone.frames = 4410;
        writeWav(doc / "take.wav", tone);
        writeWav(doc / "sub" / "inner.wav", tone);
        writeWav(folder / "outside.wav", tone);
        fs::create_symlink(folder / "outside.wav", doc / "link.wav");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // any test reads it.
        std::ofstream(doc / "notes.wav") << "not a wave file";
        sampler.setDocumentFolder(doc);
    }
    Ply_attached_audio_item item(const std::u16string& name) const
    {
        Ply_attached_audio_item it;
        it.row = static_cast<std::int32_t>(kRow);
        it.track_ref = kTrack;
        it.relative = true;
        it.relative_name = name;
        return it;
    }
    fs::path doc;
};

TEST(SamplerAttachedAudio, RelativeNamesResolveInsideTheDocumentFolderOnly)
{
    // Three outcomes are told apart: resolved and loaded, resolved but not loaded (notes.wav,
    // whose content is no wave), and neither. The link lies inside the folder but is refused
    // because its target lies outside.
    const struct {
        std::u16string name;
        const char* resolves_to;  // under the document folder; null: refused or absent
        bool loaded;
    } cases[] = {
        {u"take.wav", "take.wav", true},
        {u"sub/../take.wav", "take.wav", true},
        {u"sub\\inner.wav", "sub/inner.wav", true},
        {u"./sub/inner.wav", "sub/inner.wav", true},
        {u"../outside.wav", nullptr, false},
        {u"sub/../../outside.wav", nullptr, false},
        {u"link.wav", nullptr, false},
        {u"dir.wav", nullptr, false},
        {u"missing.wav", nullptr, false},
        {u"notes.wav", "notes.wav", false},
    };
    for (const auto& c : cases) {
        // A fresh rig for each case, so the count of attached files below reflects this one name.
        Attached_rig rig;
        std::vector<Ply_attached_audio_item> items{rig.item(c.name)};
        rig.sampler.setAudioAttachments(items);
        // Compared as text, so the result must be normalised: sub/../take.wav has to come back as
        // take.wav directly under the folder.
        const ustring expected = c.resolves_to ? utf8StringToWide((rig.doc / c.resolves_to).string()) : ustring();
        EXPECT_EQ(items[0].resolved_path, expected) << toUtf8(c.name);
        EXPECT_EQ(rig.sampler.attachedAudio().size(), c.loaded ? 1u : 0u) << toUtf8(c.name);
        EXPECT_EQ(items[0].duration_seconds > 0.0, c.loaded) << toUtf8(c.name);
    }
}

TEST(SamplerAttachedAudio, AnAbsolutePathIsUsedWhenNoRelativeNameIs)
{
    Attached_rig rig;
    Ply_attached_audio_item it = rig.item(u"");
    // The path below leads outside the document folder and is still accepted: the limit applies to
    // relative names.
    it.relative = false;
    it.absolute_path = utf8StringToWide((rig.folder / "outside.wav").string());
    std::vector<Ply_attached_audio_item> items{it};
    rig.sampler.setAudioAttachments(items);
    EXPECT_EQ(items[0].resolved_path, it.absolute_path);
    EXPECT_EQ(rig.sampler.attachedAudio().size(), 1u);
}

TEST(SamplerAttachedAudio, ItemsOfOneFileShareItsSample)
{
    Attached_rig rig;
    // Two spellings that resolve to one path, hence one entry, while both items still get their
    // duration: 4410 frames at 44100 Hz are 0.1 s.
    std::vector<Ply_attached_audio_item> items{rig.item(u"take.wav"), rig.item(u"sub/../take.wav")};
    rig.sampler.setAudioAttachments(items);
    ASSERT_EQ(rig.sampler.attachedAudio().size(), 1u);
    EXPECT_GE(rig.sampler.attachedAudio().begin()->second.sample_id, kAttachedAudioFirstId);
    EXPECT_DOUBLE_EQ(items[0].duration_seconds, 0.1);
    EXPECT_DOUBLE_EQ(items[1].duration_seconds, 0.1);
}

TEST(SamplerAttachedAudio, TheCheckSaysWhyAFileCannotBeAttached)
{
    Attached_rig rig;
    // A directory gives the same message as a missing file, success leaves the message empty, and
    // the text names the file without its folder.
    const struct {
        fs::path path;
        bool usable;
        const char* message;
    } cases[] = {
        {rig.doc / "take.wav", true, ""},
        {rig.doc / "missing.wav", false, "The attached file missing.wav could not be opened."},
        {rig.doc / "dir.wav", false, "The attached file dir.wav could not be opened."},
        {rig.doc / "notes.wav", false,
         "The attached file notes.wav could not be used. Attached audio must be a 16-bit, 44.1 kHz WAV file."},
    };
    for (const auto& c : cases) {
        ustring error;
        EXPECT_EQ(rig.sampler.loadAudioAttachment(utf8StringToWide(c.path.string()), error), c.usable) << c.path;
        EXPECT_EQ(toUtf8(error), c.message);
    }
}

TEST(SamplerAttachedAudio, StoppingAttachedAudioReleasesOnlyItsVoices)
{
    Attached_rig rig;
    rig.track(kTrack, 10);
    std::vector<Ply_attached_audio_item> items{rig.item(u"take.wav")};
    rig.sampler.setAudioAttachments(items);
    // Loads the sample ahead of the play call, so the first batch already has frames to read.
    rig.sampler.preloadAudioAttachment(items[0].resolved_path, true, 0);
    rig.sampler.playAudioAttachment(items[0], 0.0);
    rig.render();
    // Must hold before voice 0 is looked at.
    ASSERT_EQ(rig.sampler.activeVoiceCount(), 1u);
    EXPECT_TRUE(rig.sampler.activeVoice(0).attached_audio);
    EXPECT_EQ(rig.sampler.activeVoice(0).layer, 1);
    // The file is a ramp starting at 1, so a sounding voice cannot be silent at this frame.
    EXPECT_NE(rig.left()[50], 0.0f);
    // The file's 4410 frames would last over 17 batches of 256, so a voice gone after the second
    // batch was ended by this call and did not run out.
    rig.sampler.stopAudioAttachments();
    rig.render();
    EXPECT_EQ(rig.sampler.activeVoiceCount(), 0u) << "without an \"rs01\" envelope it ends after one batch";
}

}  // namespace
