// The files a bounce writes: numbered output names, the target lists of the
// master, the buses and the instruments, duplicates, names from outside text
// kept inside the folder, and the session file's path.
#include "ui-guis/console/ui_bounce.h"

#include "score/tracks/score_instruments.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_text_helpers.h"
#include "tests/support/score_packets_builder.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Checks the panel's naming rules against a real temporary folder, so a name that is already taken
// is an actual entry on disk. The fixture points a panel with the base name Score at an empty
// folder and can build a score whose parts play chosen instruments. A test sets the format, base
// name or target choice, asks the panel for a name or a target list, and compares whole paths as
// text. No render is started, so the only files present are those a test creates itself.
class BounceFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name is part of the folder's name, so tests of this suite do not meet
        // each other's files.
        m_folder = fs::temp_directory_path() /
                   ("bounce_files_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left: an old Score.wav would turn the expected
        // Score.wav into Score (1).wav.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_panel.setFolder(folder());
        m_panel.setBaseName(u"Score");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    ustring folder() const { return utf8StringToWide(m_folder.string()); }
    ustring in(const ustring& name) const { return folder() + u"/" + name; }
    // The stream is a temporary that closes at the end of the statement, so the file is on disk
    // when this returns.
    void touch(const char* name) { std::ofstream(m_folder / name) << "x"; }

    // One part per abbreviation, in order, each playing its own instrument.
    Score_document& scoreWithInstruments(const std::vector<const char16_t*>& abbreviations)
    {
        m_builder.measure();
        for (const char16_t* abbreviation : abbreviations) {
            Score_instrument instrument;
            // Id and track name are the same for all the instruments here; only the abbreviation
            // differs, so the file names in the expected lists can come from nothing else.
            instrument.m_instrument_id = 1;
            instrument.updateBaseId();
            instrument.m_track_name = wideToUnits(u"Violin");
            instrument.m_track_abbr = wideToUnits(abbreviation);
            // The reference handed back by the document goes into the part's use packet; that
            // packet is what links the part to its instrument.
            const std::uint32_t ref = addInstrument(m_builder.m_document, instrument, 0);
            Core_packet use;
            makeUseInstrumentPacket(use, static_cast<std::int32_t>(ref));
            m_builder.addPart(u"Part", {{}}, 1, {use});
        }
        return m_builder.finish();
    }

    std::vector<ustring> paths(const std::vector<Ply_render_item>& targets) const
    {
        std::vector<ustring> out;
        for (const Ply_render_item& target : targets)
            out.push_back(target.path);
        return out;
    }

    fs::path m_folder;
    UI_bounce m_panel;
    Score_packets_builder m_builder{nullptr};
};

TEST_F(BounceFiles, ExtensionsByFormat)
{
    // Format 0 matches none of the four formats and yields an empty extension, so the plain name
    // is then Score without a dot.
    const std::pair<std::int32_t, const char16_t*> cases[] = {
        {kBounceWav16, u".wav"}, {kBounceWav24, u".wav"}, {kBounceWav32, u".wav"}, {kBounceMp3, u".mp3"}, {0, u""}};
    for (const auto& [format, extension] : cases) {
        m_panel.setFormat(format);
        EXPECT_EQ(m_panel.extension(), extension) << format;
        // The extension is a character pointer, and two pointers cannot be added; wrapping it in a
        // ustring makes this a concatenation.
        EXPECT_EQ(m_panel.plainFileName(), u"Score" + ustring(extension)) << format;
    }
}

TEST_F(BounceFiles, TheAutomaticNameSkipsWhatExists)
{
    m_panel.setFormat(kBounceWav24);
    EXPECT_EQ(m_panel.fileName(), u"Score.wav");
    touch("Score.wav");
    touch("Score (1).wav");
    // Score.wav and Score (1).wav are both taken, so the first free number is 2.
    EXPECT_EQ(m_panel.fileName(), u"Score (2).wav");
    EXPECT_EQ(m_panel.fullPath(), in(u"Score (2).wav"));
    // A folder counts as taken too; a missing folder gives the plain name.
    fs::create_directory(m_folder / "Score (2).wav");
    EXPECT_EQ(m_panel.fileName(), u"Score (3).wav");
    m_panel.setFolder(folder() + u"/missing");
    EXPECT_EQ(m_panel.fileName(), u"Score.wav");
}

TEST_F(BounceFiles, TargetListsByChoice)
{
    // "Vln." loses its final dot and so collides with "Vln": the two become Vln (1) and Vln (2),
    // while Vc stays alone and gets no number.
    Score_document& document = scoreWithInstruments({u"Vln.", u"Vln", u"Vc."});
    struct Case {
        std::int32_t choice;
        std::vector<ustring> names;
    };
    const std::vector<ustring> instruments = {in(u"Score - Vln (1).wav"), in(u"Score - Vln (2).wav"),
                                              in(u"Score - Vc.wav")};
    // The plugin channel stands between two buses of the same name. It must be left out of the bus
    // list without disturbing the order or numbering of the two Drums.
    Score_channel busA, busB, aux;
    busA.m_track_ref = 200;
    busA.m_track_name = wideToUnits(u"Drums");
    busB.m_track_ref = 201;
    busB.m_track_name = wideToUnits(u"Drums");
    aux.m_track_ref = 300;
    aux.m_track_name = wideToUnits(u"Synth");
    aux.m_channel_source = kChannelSourcePlugin;
    document.trackTables().m_channels = {busA, aux, busB};
    for (const Case& c : {Case{kBounceMaster, {in(u"Score.wav")}},
                          Case{kBounceBuses, {in(u"Score - Drums (1).wav"), in(u"Score - Drums (2).wav")}},
                          Case{kBounceAllInstruments, instruments}, Case{kBounceSession, instruments}, Case{0, {}}}) {
        m_panel.m_targets_choice = c.choice;
        // The list starts with a stale entry because collectTargets must replace the contents, not
        // append. Choice 0 shows it best: it has no targets, and the list must still come back
        // empty.
        std::vector<Ply_render_item> targets = {{u"left over", 1}};
        m_panel.collectTargets(document, targets);
        EXPECT_EQ(paths(targets), c.names) << c.choice;
        // For choice 0 this also fixes the empty case: a list without targets counts as inside the
        // folder.
        EXPECT_TRUE(UI_bounce::targetsInsideFolder(folder(), targets)) << c.choice;
    }
    m_panel.m_targets_choice = kBounceBuses;
    std::vector<Ply_render_item> targets;
    m_panel.collectTargets(document, targets);
    ASSERT_EQ(targets.size(), 2u);
    // Each target carries its bus's track reference, so two buses with equal names stay
    // distinguishable; the plugin channel's 300 does not appear.
    EXPECT_EQ(targets[0].value, 200);
    EXPECT_EQ(targets[1].value, 201);
}

TEST_F(BounceFiles, NoInstrumentInThePartsGivesNoTargets)
{
    Score_document& document = scoreWithInstruments({});
    for (std::int32_t choice : {kBounceAllInstruments, kBounceSession}) {
        m_panel.m_targets_choice = choice;
        std::vector<Ply_render_item> targets;
        m_panel.collectTargets(document, targets);
        EXPECT_TRUE(targets.empty());
    }
}

TEST_F(BounceFiles, DuplicatesAreNumberedInOrderAndSinglesKeepTheirNames)
{
    // The three equal Vln paths at positions 1, 3 and 4 get the numbers 1, 2 and 3, and Vc keeps
    // its name. In "/m.d/Score" the only dot belongs to the folder, so the number goes to the end
    // and not before ".d".
    std::vector<Ply_render_item> targets = {{u"/m/Score - Vln.wav", 1}, {u"/m/Score - Vc.wav", 2},
                                            {u"/m/Score - Vln.wav", 3}, {u"/m/Score - Vln.wav", 4},
                                            {u"/m.d/Score", 5},         {u"/m.d/Score", 6}};
    UI_bounce::numberDuplicateTargets(targets);
    EXPECT_EQ(paths(targets),
              (std::vector<ustring>{u"/m/Score - Vln (1).wav", u"/m/Score - Vc.wav", u"/m/Score - Vln (2).wav",
                                    u"/m/Score - Vln (3).wav", u"/m.d/Score (1)", u"/m.d/Score (2)"}));
    // Renaming must leave the value with its entry, since the value says which track the file is
    // for.
    EXPECT_EQ(targets[2].value, 3);
}

TEST_F(BounceFiles, NamesFromTheScoreStayInsideTheFolder)
{
    // Slashes are removed and one final dot is dropped: "../x" gives "..x", "a/b" gives "ab" and
    // ".." gives ".". With the extension the last one ends in "..wav".
    Score_document& document = scoreWithInstruments({u"../x", u"a/b", u".."});
    m_panel.setBaseName(u"../../up");
    m_panel.m_targets_choice = kBounceAllInstruments;
    std::vector<Ply_render_item> targets;
    m_panel.collectTargets(document, targets);
    EXPECT_EQ(paths(targets),
              (std::vector<ustring>{in(u"....up - ..x.wav"), in(u"....up - ab.wav"), in(u"....up - ..wav")}));
    EXPECT_TRUE(UI_bounce::targetsInsideFolder(folder(), targets));
    // The NUL is appended on its own because a ustring made from a literal ends at the first NUL,
    // which would leave just "a" to test.
    ustring withNul = u"a";
    withNul += u'\0';
    withNul += u"b";
    m_panel.setBaseName(withNul);
    EXPECT_EQ(m_panel.m_base_name, u"ab");

    struct Case {
        ustring path;
        bool inside;
    };
    // The path must be the folder, one separator and a real file name. The last case shares the
    // folder's text as a prefix but names a sibling folder, so comparing prefixes without the
    // separator would wrongly accept it.
    for (const Case& c :
         {Case{in(u"Score.wav"), true}, Case{in(u".."), false}, Case{in(u"."), false}, Case{in(u""), false},
          Case{in(u"a/b.wav"), false}, Case{u"/elsewhere/Score.wav", false}, Case{folder() + u"x/Score.wav", false}}) {
        EXPECT_EQ(UI_bounce::targetsInsideFolder(folder(), {{c.path, 100}}), c.inside) << toUtf8(c.path);
    }
}

TEST_F(BounceFiles, TheSessionFileTakesTheMasterNameWithItsOwnExtension)
{
    m_panel.setFormat(kBounceMp3);
    EXPECT_EQ(m_panel.sessionPath(), in(u"Score.tapelog"));
    // Without a format the name has no extension, so the only dot in the path is the one in
    // "my.dir". Cutting at the last dot of the whole path would damage the folder.
    m_panel.setFormat(0);
    m_panel.setFolder(folder() + u"/my.dir");
    EXPECT_EQ(m_panel.sessionPath(), folder() + u"/my.dir/Score.tapelog");
    // With no format set, ".2" is taken for the extension and replaced, so Take.2 becomes
    // Take.tapelog.
    m_panel.setBaseName(u"Take.2");
    EXPECT_EQ(m_panel.sessionPath(), folder() + u"/my.dir/Take.tapelog");
}

}  // namespace
