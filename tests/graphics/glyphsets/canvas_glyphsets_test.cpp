/*
 * Reads glyph set files into Canvas_glyphset records and checks the results, first with a small
 * file that the fixture writes into a temporary data folder, then with the built-in sets. The
 * fixture tests write packets, call readGlyphset with a staff space, a size and a document's
 * packets, and look glyphs up with glyphDefinition. Loaded sets are state shared by the whole
 * process, so tests call clearLoadedGlyphsets before relying on another file or folder. The last
 * test builds the built-in files anew and compares them byte for byte.
 */
#include "graphics/glyphsets/canvas_glyphsets.h"

#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "graphics/canvas_fonts.h"
#include "text/text_convert.h"
#include "tools/glyphset-gen/glyphset_build.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The numbers hold for a staff space of 5: read at 10, the font size 20 becomes 40 and a right
// extent of 13 becomes 26. The checks are EXPECT because ASSERT can't be used in a function that
// returns a value.
Core_packet glyphDefine(std::uint16_t id, const char16_t* text, float x_offset, float right_extent, bool small = false)
{
    Core_packet packet(PACKET_GLYPH_DEFINE);
    EXPECT_EQ(packet.setEnumCode(PROP_GLYPH_ID, id), kPacketOk);
    EXPECT_EQ(packet.setBool(PROP_SMALL_GLYPHSET, small), kPacketOk);
    EXPECT_EQ(packet.setString(PROP_FONT_FAMILY, u"Bravura"), kPacketOk);
    EXPECT_EQ(packet.setFloat(PROP_FONT_SIZE, 20), kPacketOk);
    EXPECT_EQ(packet.setString(PROP_GLYPH_TEXT, text), kPacketOk);
    EXPECT_EQ(packet.setFloat(PROP_X_OFFSET, x_offset), kPacketOk);
    EXPECT_EQ(packet.setFloat(PROP_RIGHT_EXTENT, right_extent), kPacketOk);
    return packet;
}

// A data folder of the test's own with a small "QelDidod.tpk".
class Glyphset_files : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder in effect is kept before it is replaced, and loaded sets are cleared after
        // the switch, so that nothing read from the former folder answers for this one.
        saved = appDataFolder();
        // The process id keeps test runs going on at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("scrivo-glyphsets-" + std::to_string(getpid()));
        fs::create_directories(folder / kGlyphsetsFolderName);
        setAppDataFolder(utf8StringToWide(folder.string()));
        clearLoadedGlyphsets();

        Core_packet_list list;
        // This packet has no small flag and counts for the normal record. The two values differ in
        // kind: the barline thickness scales with the staff space, the hairpin thickness stays as
        // written.
        Core_packet control(PACKET_GLYPHSET_CONTROL);
        EXPECT_EQ(control.setFloat(PROP_BARLINE_THICKNESS, 0.8f), kPacketOk);
        EXPECT_EQ(control.setFloat(PROP_HAIRPIN_THICKNESS, 1.5f), kPacketOk);
        list.pushBack(control);
        // Both definitions have id 3 and are told apart by the small flag alone; their different
        // texts show which one a read took.
        list.pushBack(glyphDefine(3, u"\ue050", 1.0f, 13.0f));
        list.pushBack(glyphDefine(3, u"\ue051", 0.0f, 6.0f, true));
        // A text style is no glyph: loadGlyphset hands it to its caller, and the tests count on
        // exactly one.
        Core_packet style(PACKET_TEXT_STYLE);
        EXPECT_EQ(style.setEnumCode(PROP_STYLE_ID, 2), kPacketOk);
        list.pushBack(style);
        Core_storage storage;
        // A fatal failure here skips the test body, but TearDown still runs and restores the
        // folder.
        ASSERT_TRUE(storage.writePacketFile(utf8StringToWide((folder / kGlyphsetsFolderName / "QelDidod.tpk").string()),
                                            kStorageFormatXml, list));
    }
    void TearDown() override
    {
        // Sets read from the temporary folder must go too, or the built-in tests in the same
        // process could meet them.
        clearLoadedGlyphsets();
        setAppDataFolder(saved);
        fs::remove_all(folder);
    }

    // The data folder in effect before SetUp, which TearDown puts back.
    ustring saved;
    fs::path folder;
};

TEST_F(Glyphset_files, AGlyphWithoutADefinitionIsTheFallback)
{
    Canvas_glyphset set;
    readGlyphset(set, 5, false, kGlyphsetDefault, Core_packet_list());
    // The file defines id 3 but not 26, so this lookup gets the built-in fallback, a question
    // mark.
    const Canvas_glyph_define& glyph = glyphDefinition(set, 26);
    EXPECT_EQ(glyph.m_glyph_text, u"?");
    EXPECT_EQ(glyph.m_font.m_font_family, u"Times New Roman");
    EXPECT_EQ(glyph.m_font.m_font_size, 8);
    EXPECT_EQ(glyph.m_left_extent, 3);
    // Shows that the file was read, so the fallback above comes from the missing id and not from a
    // missing file.
    EXPECT_EQ(glyphDefinition(set, 3).m_glyph_text, u"\ue050");
}

TEST_F(Glyphset_files, ScalesByTheStaffSpaceAndKeepsUnscaledMetrics)
{
    Canvas_glyphset set;
    // A staff space of 10 is twice the 5 the file is written for, so scaled values double: the
    // barline goes from 0.8 to 1.6.
    readGlyphset(set, 10, false, kGlyphsetDefault, Core_packet_list());
    EXPECT_FLOAT_EQ(set.m_staffline_thickness, 1.0f) << "default 0.5, scaled";
    EXPECT_FLOAT_EQ(set.m_barline_thickness, 1.6f);
    EXPECT_FLOAT_EQ(set.m_empty_measure_width, 20.0f) << "not scaled";
    EXPECT_FLOAT_EQ(set.m_hairpin_thickness, 1.5f) << "not scaled";
    const Canvas_glyph_define& clef = glyphDefinition(set, 3);
    EXPECT_FLOAT_EQ(clef.m_font.m_font_size, 40.0f);
    EXPECT_FLOAT_EQ(clef.m_x_offset, 2.0f);
    EXPECT_FLOAT_EQ(clef.m_right_extent, 26.0f);
}

TEST_F(Glyphset_files, TheSmallRecordTakesOnlySmallPackets)
{
    Canvas_glyphset small;
    readGlyphset(small, 5, true, kGlyphsetDefault, Core_packet_list());
    EXPECT_EQ(glyphDefinition(small, 3).m_glyph_text, u"\ue051");
    // 0.5 is the default at a space of 5; a control packet wrongly applied to the small record
    // would give 0.8.
    EXPECT_FLOAT_EQ(small.m_barline_thickness, 0.5f) << "the control packet is for the normal record";
}

TEST_F(Glyphset_files, RecordsReadAheadAreTheRecordsALayoutReads)
{
    // Both sizes read ahead on threads of their own while a layout asks for them.
    for (int round = 0; round < 8; ++round) {
        // Clearing in each round makes the threads and the layout meet an unloaded set again;
        // otherwise only the first round would test loading.
        clearLoadedGlyphsets();
        std::thread normal([] { readGlyphsetRecordAhead(kGlyphsetDefault, false); });
        std::thread small([] { readGlyphsetRecordAhead(kGlyphsetDefault, true); });
        Canvas_glyphset set;
        Canvas_glyphset small_set;
        readGlyphset(set, 10, false, kGlyphsetDefault, Core_packet_list());
        readGlyphset(small_set, 10, true, kGlyphsetDefault, Core_packet_list());
        // Both threads must be joined before they go out of scope, since destroying a joinable
        // std::thread ends the process. It also keeps the next round's clearing from overlapping
        // these reads.
        normal.join();
        small.join();
        EXPECT_FLOAT_EQ(set.m_barline_thickness, 1.6f);
        EXPECT_FLOAT_EQ(glyphDefinition(set, 3).m_right_extent, 26.0f);
        EXPECT_EQ(glyphDefinition(small_set, 3).m_glyph_text, u"\ue051");
        EXPECT_FLOAT_EQ(small_set.m_barline_thickness, 1.0f) << "default 0.5, scaled";
    }
    readGlyphsetRecordAhead(4, false);  // an id without a file reads nothing
}

TEST_F(Glyphset_files, ADocumentDefinitionOverridesTheBuiltInOne)
{
    Core_packet_list document;
    // The document's definition has the id and the small flag of the file's clef, so the two
    // compete for one place.
    document.pushBack(glyphDefine(3, u"G", 0, 4));
    Canvas_glyphset set;
    readGlyphset(set, 5, false, kGlyphsetDefault, document);
    EXPECT_EQ(glyphDefinition(set, 3).m_glyph_text, u"G");
}

// The glyph set packets of a set file as a document holds its copy, read
// from the file; with a text, the normal clef's text changed to it.
Core_packet_list documentCopy(const fs::path& file, const char16_t* clef_text = nullptr)
{
    Core_packet_list read;
    Core_storage storage;
    EXPECT_TRUE(storage.readShippedPacketFile(utf8StringToWide(file.string()), read));
    Core_packet_list copy;
    for (std::size_t i = 0; i < read.count(); ++i) {
        Core_packet packet = read.packetAt(i);
        bool small = false;
        // A definition is changed only if its small flag can be read and is false. With the text
        // X, the normal clef changes and the small one keeps its own.
        if (clef_text != nullptr && packet.type() == PACKET_GLYPH_DEFINE &&
            packet.getBool(PROP_SMALL_GLYPHSET, small) == kPacketOk && !small) {
            EXPECT_EQ(packet.setString(PROP_GLYPH_TEXT, clef_text), kPacketOk);
        }
        // Text styles are left out, so of the fixture file's four packets the copy holds three:
        // the control packet and both clefs.
        if (packet.type() != PACKET_TEXT_STYLE)
            copy.pushBack(packet);
    }
    return copy;
}

TEST_F(Glyphset_files, RepeatedReadsMatchAFreshRead)
{
    // Reads of one set at other staff spaces, sizes and document packets
    // share work: each must still come out as a read from scratch.
    struct Case {
        float space;
        bool small;
        // Packets that go on top of the file's own; an empty list leaves the set as its file
        // defines it.
        Core_packet_list document;
    };
    const fs::path file = folder / kGlyphsetsFolderName / "QelDidod.tpk";
    // The order matters: fresh[4] below is the case with the changed clef. Case 3 repeats the
    // file's own definitions, so its result should equal case 0, though its document is not empty.
    const std::vector<Case> cases = {
        {5, false, Core_packet_list()}, {10, false, Core_packet_list()},      {5, true, Core_packet_list()},
        {5, false, documentCopy(file)}, {5, false, documentCopy(file, u"X")}, {7.5f, true, documentCopy(file)},
    };
    std::vector<Canvas_glyphset> fresh;
    for (const Case& c : cases) {
        // Clearing before each read leaves no earlier work to reuse, which makes these results the
        // standard for the reads below.
        clearLoadedGlyphsets();
        fresh.emplace_back();
        readGlyphset(fresh.back(), c.space, c.small, kGlyphsetDefault, c.document);
    }
    EXPECT_EQ(glyphDefinition(fresh[4], 3).m_glyph_text, u"X") << "a changed copy overrides";
    // Nothing is cleared from here on. The first round goes back through the cases in the reverse
    // of the order they were loaded in, and the second finds them all read before.
    for (int round = 0; round < 2; ++round) {
        // The index is unsigned, so it is compared before it is lowered: the body sees 5 down to 0
        // and the loop ends without a wrapped index being used.
        for (std::size_t i = cases.size(); i-- > 0;) {
            SCOPED_TRACE(testing::Message() << "case " << i << ", round " << round);
            Canvas_glyphset set;
            readGlyphset(set, cases[i].space, cases[i].small, kGlyphsetDefault, cases[i].document);
            const Canvas_glyph_define& clef = glyphDefinition(set, 3);
            const Canvas_glyph_define& expected = glyphDefinition(fresh[i], 3);
            // The comparisons are exact, not near: shared work must give the very same floats. In
            // case 5, for one, the small clef's right extent is 6 * 7.5 / 5 = 9 both times.
            EXPECT_EQ(clef.m_glyph_text, expected.m_glyph_text);
            EXPECT_EQ(clef.m_font.m_font_size, expected.m_font.m_font_size);
            EXPECT_EQ(clef.m_x_offset, expected.m_x_offset);
            EXPECT_EQ(clef.m_right_extent, expected.m_right_extent);
            EXPECT_EQ(glyphDefinition(set, 26).m_left_extent, 3) << "the fallback is not scaled";
            EXPECT_EQ(set.m_barline_thickness, fresh[i].m_barline_thickness);
            EXPECT_EQ(set.m_staffline_thickness, fresh[i].m_staffline_thickness);
            EXPECT_EQ(set.m_hairpin_thickness, fresh[i].m_hairpin_thickness);
            // Catches entries that an earlier read with other document packets would add or
            // remove, which comparing single glyphs would miss.
            EXPECT_EQ(set.m_glyphs.size(), fresh[i].m_glyphs.size());
        }
    }
}

TEST_F(Glyphset_files, SetsReadAtOneSpaceShareGlyphsUntilOneChanges)
{
    clearLoadedGlyphsets();
    Canvas_glyphset first;
    Canvas_glyphset second;
    readGlyphset(first, 5, false, kGlyphsetDefault, Core_packet_list());
    readGlyphset(second, 5, false, kGlyphsetDefault, Core_packet_list());
    // Equal results of shared() mean that both sets refer to one glyph table, not to two equal
    // ones.
    EXPECT_EQ(first.m_glyphs.shared(), second.m_glyphs.shared());
    const float size = glyphDefinition(first, 3).m_font.m_font_size;

    // Writing through the set first gives it a table of its own; without that step, the change
    // would show in the first set as well.
    second.m_glyphs[3].m_font.m_font_size = 2.0f * size;
    EXPECT_NE(first.m_glyphs.shared(), second.m_glyphs.shared());
    EXPECT_EQ(glyphDefinition(first, 3).m_font.m_font_size, size) << "the other set keeps its glyph";
    EXPECT_EQ(glyphDefinition(second, 3).m_font.m_font_size, 2.0f * size);

    Canvas_glyphset third;
    // Read without clearing in between, so this set comes from the loaded record and shows that
    // the record did not take the change.
    readGlyphset(third, 5, false, kGlyphsetDefault, Core_packet_list());
    EXPECT_EQ(glyphDefinition(third, 3).m_font.m_font_size, size) << "a change reaches no later read";
    Canvas_glyphset larger;
    // Scaling to another space must not work in place on the shared table, which is why the third
    // set is looked at again afterwards.
    readGlyphset(larger, 10, false, kGlyphsetDefault, Core_packet_list());
    EXPECT_EQ(glyphDefinition(larger, 3).m_font.m_font_size, 2.0f * size);
    EXPECT_EQ(glyphDefinition(third, 3).m_font.m_font_size, size);
}

TEST_F(Glyphset_files, ASetReadAgainAfterClearingSeesItsNewFile)
{
    Canvas_glyphset set;
    // This read loads the old file, so the later check can't pass merely because the set was never
    // loaded.
    readGlyphset(set, 5, false, kGlyphsetDefault, Core_packet_list());
    ASSERT_EQ(glyphDefinition(set, 3).m_glyph_text, u"\ue050");
    Core_packet_list list;
    list.pushBack(glyphDefine(3, u"\ue052", 1.0f, 13.0f));
    Core_storage storage;
    ASSERT_TRUE(storage.writePacketFile(utf8StringToWide((folder / kGlyphsetsFolderName / "QelDidod.tpk").string()),
                                        kStorageFormatXml, list));
    clearLoadedGlyphsets();
    // The same set object is read into again, so the new clef must also replace what the object
    // held.
    readGlyphset(set, 5, false, kGlyphsetDefault, Core_packet_list());
    EXPECT_EQ(glyphDefinition(set, 3).m_glyph_text, u"\ue052");
}

TEST_F(Glyphset_files, ASetsOwnFallbackScalesAtEverySpace)
{
    // The record is read once and scaled per staff space: the fallback the
    // set defines scales with it, whichever space was read first.
    Core_packet_list list;
    // The new file replaces the fixture's and defines nothing but the fallback, so looking up id
    // 26 must end there and not at the built-in question mark.
    list.pushBack(glyphDefine(kGlyphFallbackId, u"\ue0a4", 1.0f, 13.0f));
    Core_storage storage;
    ASSERT_TRUE(storage.writePacketFile(utf8StringToWide((folder / kGlyphsetsFolderName / "QelDidod.tpk").string()),
                                        kStorageFormatXml, list));
    clearLoadedGlyphsets();
    // At 2.5 the font size is 20 * 2.5 / 5 = 10, the offset 0.5 and the extent 6.5. These values
    // are exact in a float, so plain equality holds.
    for (const float space : {5.0f, 10.0f, 2.5f}) {
        SCOPED_TRACE(space);
        Canvas_glyphset set;
        readGlyphset(set, space, false, kGlyphsetDefault, Core_packet_list());
        const Canvas_glyph_define& fallback = glyphDefinition(set, 26);
        EXPECT_EQ(fallback.m_glyph_text, u"\ue0a4");
        EXPECT_EQ(fallback.m_font.m_font_size, 20.0f * space / 5.0f);
        EXPECT_EQ(fallback.m_x_offset, space / 5.0f);
        EXPECT_EQ(fallback.m_right_extent, 13.0f * space / 5.0f);
    }
}

TEST_F(Glyphset_files, LoadsTextStylesAndRefusesIdsWithoutAFile)
{
    Core_packet_list styles;
    EXPECT_TRUE(loadGlyphset(kGlyphsetDidod, styles));
    ASSERT_EQ(styles.count(), 1u);
    EXPECT_EQ(styles.packetAt(0).type(), PACKET_TEXT_STYLE);
    Core_packet_list none;
    // Id 4 has no file name and is refused. The Jazz id below has one, but the fixture writes no
    // such file: that succeeds and adds no styles.
    EXPECT_FALSE(loadGlyphset(4, none));
    EXPECT_EQ(none.count(), 0u);
    EXPECT_TRUE(loadGlyphset(kGlyphsetJazz, none)) << "a missing file is no error";
    EXPECT_EQ(none.count(), 0u);
}

TEST_F(Glyphset_files, ConcurrentReadersSeeOneLoadedSet)
{
    // Window threads read while others load on first use: the map is guarded.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        // The thread number is captured by value because the loop goes on changing it; the counter
        // can be a reference because it outlives the joined threads.
        threads.emplace_back([&wrong, t] {
            for (int round = 0; round < 40; ++round) {
                Core_packet_list styles;
                // In any round, neighbouring threads ask for different ids, so two sets are loaded
                // and read at the same time. Both ids lead to the fixture's file and expect the
                // same clef.
                const std::int32_t id = (t + round) % 2 == 0 ? kGlyphsetDefault : kGlyphsetDidod;
                if (!loadGlyphset(id, styles) || styles.count() != 1)
                    ++wrong;
                Canvas_glyphset set;
                readGlyphset(set, 5, false, id, Core_packet_list());
                if (glyphDefinition(set, 3).m_glyph_text != u"\ue050")
                    ++wrong;
                // Thread 0 clears in rounds 0, 10, 20 and 30, so loading happens again while the
                // others are reading. A set already read must stay usable after that.
                if (t == 0 && round % 10 == 0)
                    clearLoadedGlyphsets();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(BuiltinGlyphsets, MapEveryGlyphToTheMusicFont)
{
    // These tests have no fixture and use the process's own data folder; clearing first drops
    // whatever an earlier test loaded.
    clearLoadedGlyphsets();
    ASSERT_EQ(loadAllGlyphsets(), 3) << "resources/Glyphsets holds the built-in sets";
    for (std::int32_t id : {kGlyphsetDefault, kGlyphsetDidod, kGlyphsetJazz}) {
        Canvas_glyphset set;
        readGlyphset(set, 5, false, id, Core_packet_list());
        EXPECT_EQ(set.m_glyphs.size(), 241u) << "every id but the fallback, plus the fallback";
        const Canvas_glyph_define& clef = glyphDefinition(set, 3);
        EXPECT_EQ(clef.m_font.m_font_family, u"Bravura");
        EXPECT_EQ(clef.m_glyph_text, u"\ue050");
        // At a space of 5 the staff is 20 high, so the clef must reach more than a staff's height
        // above its origin.
        EXPECT_GT(clef.m_above_extent, 20);
        // Id 1 has a definition with an empty text; if it were left out, the lookup would give the
        // fallback and draw something.
        EXPECT_EQ(glyphDefinition(set, 1).m_glyph_text, u"") << "None draws nothing";
        Core_packet_list styles;
        ASSERT_TRUE(loadGlyphset(id, styles));
        EXPECT_EQ(styles.count(), 35u);
    }
    clearLoadedGlyphsets();
}

TEST(BuiltinGlyphsets, TheSmallSetDrawsGraceAndCueNotesAtTwoThirdsSize)
{
    clearLoadedGlyphsets();
    ASSERT_EQ(loadAllGlyphsets(), 3);
    for (std::int32_t id : {kGlyphsetDidod, kGlyphsetJazz}) {
        Canvas_glyphset full;
        Canvas_glyphset small;
        readGlyphset(full, 5, false, id, Core_packet_list());
        readGlyphset(small, 5, true, id, Core_packet_list());
        // Heads, a flag, an accidental and a rest.
        for (std::int32_t glyph : {24, 25, 26, 73, 49, 43}) {
            SCOPED_TRACE(glyph);
            const Canvas_glyph_define& big = glyphDefinition(full, glyph);
            const Canvas_glyph_define& shrunk = glyphDefinition(small, glyph);
            EXPECT_EQ(shrunk.m_glyph_text, big.m_glyph_text);
            // The built-in small size is 0.65 of the full one, checked as a ratio, so a font size
            // of 20 would become 13.
            EXPECT_NEAR(shrunk.m_font.m_font_size / big.m_font.m_font_size, 0.65, 0.01);
            EXPECT_NEAR(shrunk.m_x_to_right, 0.65f * big.m_x_to_right, 0.01f);
        }
        EXPECT_NEAR(small.m_beam_thickness, 0.65f * full.m_beam_thickness, 0.01f);
        // A third flag and each further one stand a beam step from the next.
        EXPECT_NEAR(full.m_flag_extension, 0.75f * 5, 0.01f);
        EXPECT_NEAR(small.m_flag_extension, 0.65f * full.m_flag_extension, 0.01f);
        // Stems are the exception: they keep their full thickness in the small set.
        EXPECT_FLOAT_EQ(small.m_stem_thickness, full.m_stem_thickness);
    }
    clearLoadedGlyphsets();
}

TEST(BuiltinGlyphsets, TimeSignatureDigitsStandOnTheirOrigin)
{
    // A lower digit is placed by lowering it by its own height, so a digit
    // is raised by a space and its extents run from its origin up two.
    clearLoadedGlyphsets();
    ASSERT_EQ(loadAllGlyphsets(), 3);
    Canvas_glyphset set;
    readGlyphset(set, 5, false, kGlyphsetDefault, Core_packet_list());
    // Ten ids, one for each digit. At a space of 5, the offset of 5 is one space and the above
    // extent of 10 is two.
    for (std::int32_t id = 81; id <= 90; ++id) {
        SCOPED_TRACE(id);
        const Canvas_glyph_define& digit = glyphDefinition(set, id);
        EXPECT_FLOAT_EQ(digit.m_y_offset, 5.0f);
        EXPECT_NEAR(digit.m_below_extent, 0.0f, 0.3f);
        EXPECT_NEAR(digit.m_above_extent, 10.0f, 0.3f);
    }
    const Canvas_glyph_define& plus = glyphDefinition(set, 92);
    EXPECT_FLOAT_EQ(plus.m_y_offset, 0.0f) << "the plus between groups stays on the middle line";
    const Canvas_glyph_define& upper_plus = glyphDefinition(set, 91);
    EXPECT_FLOAT_EQ(upper_plus.m_y_offset, 5.0f) << "the plus between counts stands in their row";
    EXPECT_NEAR(upper_plus.m_below_extent, 0.0f, 0.3f);
    clearLoadedGlyphsets();
}

TEST(BuiltinGlyphsets, SpacingMetricsAreStaffSpacesOfEngravedMusic)
{
    // The spacing reads the table, the first-note room and the closing room
    // in staff spaces: a quarter gets about 3.5, each doubling of a value
    // about 1.4 times more room, never in proportion.
    clearLoadedGlyphsets();
    ASSERT_EQ(loadAllGlyphsets(), 3);
    for (std::int32_t id : {kGlyphsetDidod, kGlyphsetJazz}) {
        SCOPED_TRACE(id);
        Canvas_glyphset set;
        readGlyphset(set, 5, false, id, Core_packet_list());
        const std::vector<float>& table = set.m_spacing_table;
        // The size is asserted because the entries are read by index below. They run from long to
        // short, each for half the value before it: 0 is the whole, 2 the quarter.
        ASSERT_EQ(table.size(), 6u);
        EXPECT_NEAR(table[0], 6.5f, 0.5f) << "whole";
        EXPECT_NEAR(table[2], 3.5f, 0.1f) << "quarter";
        for (std::size_t i = 0; i + 1 < table.size(); ++i) {
            // Room in proportion to the value would give a ratio of 2. From 6.5 to 3.5 in two
            // steps is about 1.36 a step, well within the limits.
            EXPECT_GT(table[i] / table[i + 1], 1.1f) << i;
            EXPECT_LT(table[i] / table[i + 1], 1.6f) << i;
        }
        EXPECT_GE(set.m_meas_start_space, 1.0f);
        EXPECT_LE(set.m_meas_start_space, 1.5f);
        EXPECT_LE(set.m_meas_end_space, 1.0f);
        EXPECT_GE(set.m_empty_measure_width, 3.0f);
        EXPECT_LE(set.m_empty_measure_width, 8.0f);
    }
    clearLoadedGlyphsets();
}

TEST(BuiltinGlyphsets, WholeRestHangsFromTheLineAboveItsOrigin)
{
    // Drawn at the middle line's degree, the whole rest hangs from the
    // fourth line; the half rest sits on its origin's line.
    clearLoadedGlyphsets();
    ASSERT_EQ(loadAllGlyphsets(), 3);
    Canvas_glyphset set;
    readGlyphset(set, 5, false, kGlyphsetDidod, Core_packet_list());
    const Canvas_glyph_define& whole = glyphDefinition(set, 40);
    // Raised by one space and reaching one space above its origin, the rest's top touches the next
    // line up.
    EXPECT_FLOAT_EQ(whole.m_y_offset, 5.0f);
    EXPECT_NEAR(whole.m_above_extent, 5.0f, 0.3f);
    const Canvas_glyph_define& half = glyphDefinition(set, 41);
    EXPECT_FLOAT_EQ(half.m_y_offset, 0.0f);
    // Nothing reaches below the origin, so the half rest stands on its line.
    EXPECT_NEAR(half.m_below_extent, 0.0f, 0.3f);
    clearLoadedGlyphsets();
}

TEST(BuiltinGlyphsets, SlashedHeadsAreHeadsStruckThroughNotRhythmSlashes)
{
    // A slashed head keeps its plain head's size (a slash reaches a little
    // past it); a rhythm slash is two spaces tall and far wider.
    clearLoadedGlyphsets();
    ASSERT_EQ(loadAllGlyphsets(), 3);
    Canvas_glyphset set;
    readGlyphset(set, 5, false, kGlyphsetDidod, Core_packet_list());
    // Each slashed head is paired with the plain head of the same shape, whose width it must
    // nearly keep.
    const struct {
        std::int32_t slashed, plain;
    } heads[] = {{33, 23}, {34, 24}, {35, 25}, {36, 26}};
    for (const auto& head : heads) {
        SCOPED_TRACE(head.slashed);
        const Canvas_glyph_define& slashed = glyphDefinition(set, head.slashed);
        const Canvas_glyph_define& plain = glyphDefinition(set, head.plain);
        EXPECT_NE(slashed.m_glyph_text, plain.m_glyph_text);
        // The sum is the full height; fabs makes it right for a below extent of either sign. The
        // limit is 7.5, between a head of about 5 and a rhythm slash of 10.
        EXPECT_LT(slashed.m_above_extent + std::fabs(slashed.m_below_extent), 1.5f * 5) << "taller than a head";
        EXPECT_NEAR(slashed.m_x_to_right, plain.m_x_to_right, 0.5f * 5) << "not the width of its head";
        for (std::int32_t rhythm = 179; rhythm <= 181; ++rhythm)
            EXPECT_NE(slashed.m_glyph_text, glyphDefinition(set, rhythm).m_glyph_text) << "a rhythm slash";
    }
    clearLoadedGlyphsets();
}

TEST(BuiltinGlyphsets, AreWhatTheGeneratorWrites)
{
    const fs::path bravura = fs::path(SCRIVO_SOURCE_DIR) / ".cache/npm/node_modules/@vexflow-fonts/bravura";
    ASSERT_TRUE(fs::exists(bravura / "metadata.json")) << "run tools/setup to fetch the music font";
    const fs::path out = fs::temp_directory_path() / ("scrivo-glyphset-gen-" + std::to_string(getpid()));
    fs::create_directories(out);
    std::string error;
    // The generator writes into a temporary folder, so the built-in files are only read here.
    ASSERT_TRUE(buildGlyphsetFiles(bravura / "metadata.json", bravura / "bravura.otf", out, error)) << error;
    for (const char* name : {"QelDidod.tpk", "QelJazz.tpk"}) {
        // Binary mode and whole contents make this a comparison of bytes, in which a changed line
        // end counts too.
        auto read = [](const fs::path& path) {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        EXPECT_EQ(read(out / name), read(fs::path(SCRIVO_SOURCE_DIR) / "resources/Glyphsets" / name))
            << name << " was edited by hand or not rebuilt (cmake --build <dir> --target glyphsets)";
    }
    fs::remove_all(out);
}

}  // namespace
