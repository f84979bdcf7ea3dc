// What a MusicXML file says that the score can hold comes back in the
// export: each fixture goes MusicXML -> score -> MusicXML through
// scrivo-convert's own functions, and the texts the file gave must be in
// the export again.
#include "score/layout/score_box.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score_obj/score_con_barline.h"
#include "score_obj/score_con_mbar_rest.h"
#include "score_obj/score_con_slur.h"
#include "score_obj/score_con_title.h"
#include "score_obj/score_con_tuplet.h"
#include "score_obj/score_obj_keysig.h"
#include "score_obj/score_obj_lyric.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_rest.h"
#include "score_obj/score_obj_timesig.h"
#include "tests/tools/score_round_trip_compare.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kEngraving = std::filesystem::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving";

// The fixture saved as a score and that score exported to MusicXML.
std::string exportedAgain(const std::string& name)
{
    Temp_folder folder;
    Convert_outcome outcome;
    EXPECT_TRUE(
        convertFile(Temp_folder::widePath(kEngraving / (name + ".musicxml")), folder.file("kept.scrivo"), outcome))
        << toUtf8(outcome.m_message);
    EXPECT_TRUE(convertFile(folder.file("kept.scrivo"), folder.file("kept.musicxml"), outcome))
        << toUtf8(outcome.m_message);
    return folder.read("kept.musicxml");
}

// What the fixture's page shows, pasted up for print as PDF export does.
struct Shown_page {
    std::vector<std::string> titles;  // staff titles, in system order
    std::vector<std::string> lyrics;
    std::size_t rests = 0;
    std::size_t hidden_rests = 0;
    std::vector<std::size_t> meter_groups;  // of each time signature drawn on the first staff
    std::vector<std::string> measure_lengths;  // of the first part, from its meters
    std::vector<std::vector<std::size_t>> key_signs;  // per staff index: the signs of each key drawn
    std::vector<std::vector<std::int32_t>> key_fifths;  // per staff index: the fifths of each key drawn
    std::vector<bool> tuplets;  // each tuplet drawn: whether it is marked incomplete
    std::vector<std::string> slurs;  // "v<voice> <start>-<end>", positions as marker:count/divis
    std::vector<std::size_t> heads;  // per staff index: the note heads its chords draw
    std::vector<std::size_t> accidentals;  // per staff index: the accidentals its chords draw
    std::vector<std::string> first_page_texts;
    std::vector<std::string> group_titles;  // "text: parts" of the layout's titles of several parts
    std::vector<std::int32_t> multirests;  // the measures each multi-measure rest drawn stands for
    std::vector<std::string> barlines;  // each barline drawn but a single one: "<kind> <marker>"
};

std::string placeText(const Score_pos& pos)
{
    Score_dur at(pos.m_count, pos.m_divis == 0 ? 1 : pos.m_divis);
    reduceDuration(at);
    return std::to_string(pos.m_marker) + ":" + std::to_string(at.m_count) + "/" + std::to_string(at.m_divis);
}

void readMeasureLengths(const Score_document& document, Shown_page& page)
{
    if (document.partsVector().empty())
        return;
    const Score_part_maps& maps = document.partsVector().front().maps();
    for (const std::uint32_t marker : round_trip::markers(document)) {
        Score_timesig timesig;
        if (maps.timesig_maps.empty() || !maps.timesigMap(1).valueAt(Score_pos(marker, 0, 1, 0), timesig))
            continue;
        Score_dur length = timesig.m_measure_length;
        reduceDuration(length);
        page.measure_lengths.push_back(std::to_string(length.m_count) + "/" + std::to_string(length.m_divis));
    }
}

void readPage(Score_layout& layout, Shown_page& page)
{
    if (!layout.m_pages.empty())
        for (const Score_page_text& text : layout.m_pages.front().m_texts)
            page.first_page_texts.push_back(toUtf8(text.m_text));
    for (const Score_staff_title& title : layout.m_staff_titles) {
        if (title.m_parts.size() < 2)
            continue;
        std::string parts;
        for (const std::int32_t part : title.m_parts)
            parts += " " + std::to_string(part);
        page.group_titles.push_back(toUtf8(title.m_text) + ":" + parts);
    }
    for (Score_system& system : layout.m_systems) {
        for (const std::unique_ptr<Score_connector>& connector : system.m_connectors) {
            if (const auto* title = dynamic_cast<const Score_con_title*>(connector.get()))
                page.titles.push_back(toUtf8(title->m_title_text));
            if (const auto* bar = dynamic_cast<const Score_con_barline*>(connector.get()); bar && !bar->m_single_bar) {
                // The print styles a barline may have, by code.
                static const char* const kStyles[] = {"",     "dotted", "dashed", "heavy", "heavy-light", "heavy-heavy",
                                                      "tick", "short",  "none"};
                const char* kind = bar->m_style != 0
                                       ? (bar->m_style < std::size(kStyles) ? kStyles[bar->m_style] : "unknown style")
                                   : bar->m_finalbar   ? "final"
                                   : bar->m_doublebar  ? "double"
                                   : bar->m_dashedbar  ? "dashed"
                                   : bar->m_repeat_end ? "repeat end"
                                                       : "repeat start";
                page.barlines.push_back(std::string(kind) + " " + std::to_string(bar->m_marker));
            }
            if (const auto* multirest = dynamic_cast<const Score_con_mbar_rest*>(connector.get()))
                page.multirests.push_back(multirest->m_measure_count);
            if (const auto* tuplet = dynamic_cast<const Score_con_tuplet*>(connector.get()))
                page.tuplets.push_back(tuplet->m_incomplete_tuplet);
            if (const auto* slur = dynamic_cast<const Score_con_slur*>(connector.get()))
                page.slurs.push_back("v" + std::to_string(slur->voice()) + " " + placeText(slur->m_start.cp_pos) + "-" +
                                     placeText(slur->m_end.cp_pos));
        }
        for (Score_frame& frame : system.m_frames)
            for (std::size_t k = 0; k < frame.m_boxes.size(); ++k)
                for (const std::unique_ptr<Score_object>& object : frame.m_boxes[k].m_objects) {
                    if (const auto* meter = dynamic_cast<const Score_obj_timesig*>(object.get()); meter && k == 0)
                        page.meter_groups.push_back(meter->m_timesigs.size());
                    if (auto* notes = dynamic_cast<Score_obj_notes*>(object.get())) {
                        if (page.heads.size() <= k) {
                            page.heads.resize(k + 1);
                            page.accidentals.resize(k + 1);
                        }
                        for (const TNoteobj_item& item : notes->m_items) {
                            page.heads[k] += item.item_type == kNoteItemHead ? 1 : 0;
                            page.accidentals[k] += item.item_type == kNoteItemAccidental ? 1 : 0;
                        }
                    }
                    if (const auto* key = dynamic_cast<const Score_obj_keysig*>(object.get())) {
                        if (page.key_signs.size() <= k)
                            page.key_signs.resize(k + 1);
                        page.key_signs[k].push_back(key->m_draw_items.size());
                        if (page.key_fifths.size() <= k)
                            page.key_fifths.resize(k + 1);
                        page.key_fifths[k].push_back(key->m_fifths);
                    }
                    if (const auto* lyric = dynamic_cast<const Score_obj_lyric*>(object.get()))
                        page.lyrics.push_back(toUtf8(lyric->m_text));
                    if (const auto* rest = dynamic_cast<const Score_obj_rest*>(object.get())) {
                        ++page.rests;
                        page.hidden_rests += rest->m_hidden ? 1 : 0;
                    }
                }
    }
}

// What the page of the score file at `path` shows.
Shown_page showFile(const ustring& path)
{
    Shown_page page;
    Score_model model;
    Convert_outcome outcome;
    EXPECT_TRUE(readScoreForConvert(path, model, outcome)) << toUtf8(outcome.m_message);
    readMeasureLengths(model, page);
    std::vector<ustring> warnings;
    const std::int32_t view = ensurePageView(model, warnings);
    EXPECT_GE(view, 0);
    if (view < 0)
        return page;
    ustring error;
    EXPECT_TRUE(pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error,
                                    [&](Canvas_output&, Score_layout& layout) { readPage(layout, page); }))
        << toUtf8(error);
    return page;
}

Shown_page showFixture(const std::string& name)
{
    return showFile(Temp_folder::widePath(kEngraving / (name + ".musicxml")));
}

struct Kept_case {
    const char* fixture;
    std::vector<std::string> texts;  // each must be in the export, in this order
};

TEST(MusicXmlKept, WhatTheFileSaysComesBackInTheExport)
{
    useToolDataFolder();
    const Kept_case cases[] = {
        // The unslashed appoggiatura stays unslashed, the acciaccatura slashed.
        {"notes-grace-slash", {"<grace slash='no'/>", "<step>D</step>", "<grace slash='yes'/>", "<step>A</step>"}},
        // Unprinted names, rest and lyric stay in the file, unprinted.
        {"notes-unprinted",
         {"<part-name print-object='no'>Flute</part-name>",
          "<part-abbreviation print-object='no'>Fl.</part-abbreviation>", "<text>sung</text>",
          "<note print-object='no'>", "<rest/>", "<lyric number='1' print-object='no'>", "<text>unsung</text>"}},
        // The keyless horn writes no key again.
        {"notes-keyless-horn", {"<part id='P1'>", "<key><fifths>1</fifths>", "<part id='P2'>"}},
        // Each one-note tuplet opens and closes on its note, bracketed as the file asks.
        {"notes-one-note-tuplets",
         {"<tuplet type='start' number='1' bracket='yes'/>", "<tuplet type='stop' number='1'/>",
          "<tuplet type='start' number='1' bracket='yes'/>", "<tuplet type='stop' number='1'/>",
          "<tuplet type='start' number='1' bracket='yes'/>", "<tuplet type='stop' number='1'/>",
          "<measure number='2'"}},
        // Each voice's slur starts and stops on that voice's notes.
        {"notes-two-voice-slurs",
         {"<step>F</step>", "<octave>5</octave>", "<slur type='start' number='1'/>", "<step>C</step>",
          "<octave>4</octave>", "<slur type='start' number='2'/>", "<step>G</step>", "<slur type='stop' number='1'/>",
          "<step>F</step>", "<octave>4</octave>", "<slur type='stop' number='2'/>"}},
        // The chord notes of a third staff stay a chord in the part split off for it.
        {"notes-three-staff-chords",
         {"<staves>3</staves>", "<step>C</step>", "<octave>3</octave>", "<chord/>", "<step>E</step>",
          "<octave>2</octave>", "<step>A</step>", "<octave>2</octave>"}},
        // Display names and a name stating its key come back as the staves show them.
        {"notes-display-names",
         {"<part-name>Flute 1</part-name>", "<part-name-display><display-text>Flute I</display-text>",
          "<part-name>Piccolo Trumpet</part-name>",
          "<part-name-display><display-text>Piccolo Trumpet in A</display-text>", "<part-name>Clarinet</part-name>",
          "<part-name-display><display-text>Clarinet in B\u266D</display-text>"}},
        // The rights, and a credit the titles do not give, once each.
        {"notes-credits-rights",
         {"<work-title>Credits</work-title>", "<creator type='composer'>A. Composer</creator>",
          "<rights>Copyright 2026 Fixture Editions</rights>", "<credit page='1'>",
          "<credit-words justify='left' valign='top'>For the fixture makers</credit-words>", "</credit>",
          "<part-list>"}},
        // Named groups around the parts they group, the abbreviation with its name.
        {"notes-group-names",
         {"<part-group type='start' number='1'>", "<group-name>Woodwinds</group-name>",
          "<group-abbreviation>Ww.</group-abbreviation>", "<score-part id='P1'>", "<score-part id='P2'>",
          "<part-group type='stop' number='1'/>", "<part-group type='start' number='2'>",
          "<group-name>Strings</group-name>", "<score-part id='P3'>", "<score-part id='P4'>",
          "<part-group type='stop' number='2'/>", "<score-part id='P5'>", "</part-list>"}},
        // Parts of three and four staves whose names are not printed.
        {"notes-unprinted-split",
         {"<part-name print-object='no'>Organ</part-name>",
          "<part-abbreviation print-object='no'>Org.</part-abbreviation>",
          "<part-name print-object='no'>Marimba</part-name>", "</part-list>"}},
        // The naturals of the key before come back only where the file asked for them.
        {"notes-cancel-naturals",
         {"<key><fifths>3</fifths>", "<key><cancel>3</cancel><fifths>-2</fifths>", "<key><fifths>1</fifths>"}},
        // Each run of rests the file folds is folded again.
        {"notes-multirests",
         {"<measure number='1'", "<multiple-rest>4</multiple-rest>", "<measure number='2'", "<measure number='6'",
          "<multiple-rest>2</multiple-rest>", "<measure number='7'"}},
        // The run every part rests, written out in the full score, comes
        // back folded in each part, as the part layout shows it.
        {"notes-multirests-two-parts",
         {"<part id='P1'>", "<multiple-rest>4</multiple-rest>", "<measure number='2'", "<part id='P2'>",
          "<multiple-rest>4</multiple-rest>", "<measure number='2'"}},
        // The final barlines inside the piece and the last one; the dashed
        // barlines that end the first halves of split bars.
        {"notes-barline-styles",
         {"<bar-style>dotted</bar-style>", "<measure number='2'", "<bar-style>heavy</bar-style>", "<measure number='3'",
          "<bar-style>light-heavy</bar-style>", "<measure number='4'", "<bar-style>dashed</bar-style>",
          "<measure number='4.1'", "<measure number='5'", "<measure number='6'", "<bar-style>dashed</bar-style>",
          "<measure number='6.1'", "<measure number='7'", "<bar-style>none</bar-style>", "<measure number='7.1'",
          "<bar-style>light-heavy</bar-style>", "</part>"}},
        // Both fractions of a meter, and an additive one.
        {"notes-two-fraction-meter",
         {"<time><beats>3</beats><beat-type>8</beat-type><beats>2</beats><beat-type>4</beat-type></time>",
          "<time><beats>3+2</beats><beat-type>8</beat-type></time>"}},
        // Four and five strokes, and unmeasured tremolos, in the fixture's order.
        {"marks-tremolo-strokes",
         {"<tremolo>4</tremolo>", "<tremolo>5</tremolo>", "<tremolo>4</tremolo>", "<tremolo>5</tremolo>",
          "<tremolo>5</tremolo>", "<tremolo>3</tremolo>", "<tremolo type='unmeasured'>0</tremolo>",
          "<tremolo>4</tremolo>", "<tremolo type='unmeasured'>0</tremolo>", "<tremolo type='unmeasured'>0</tremolo>",
          "<tremolo type='unmeasured'>0</tremolo>", "<tremolo type='unmeasured'>0</tremolo>", "</part>"}},
        // Single-number meters stay single numbers; the fraction between them stays one.
        {"notes-single-number-meter",
         {"<time symbol='single-number'><beats>3</beats><beat-type>8</beat-type></time>",
          "<time><beats>2</beats><beat-type>4</beat-type></time>",
          "<time symbol='single-number'><beats>3+2</beats><beat-type>8</beat-type></time>"}},
    };
    for (const Kept_case& kept : cases) {
        SCOPED_TRACE(kept.fixture);
        const std::string text = exportedAgain(kept.fixture);
        std::size_t from = 0;
        for (const std::string& wanted : kept.texts) {
            const std::size_t at = text.find(wanted, from);
            EXPECT_NE(at, std::string::npos) << "missing after offset " << from << ": " << wanted << "\n" << text;
            if (at != std::string::npos)
                from = at + wanted.size();
        }
    }
}

TEST(MusicXmlKept, UnprintedNamesRestsAndLyricsStayOffThePage)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-unprinted");
    ASSERT_FALSE(page.titles.empty());
    for (const std::string& title : page.titles)
        EXPECT_EQ(title, "");
    // Parts of three and four staves show no name either.
    const Shown_page split = showFixture("notes-unprinted-split");
    EXPECT_GE(split.titles.size(), 2u);
    for (const std::string& title : split.titles)
        EXPECT_EQ(title, "");
    EXPECT_EQ(page.lyrics, std::vector<std::string>{"sung"});
    EXPECT_EQ(page.hidden_rests, 1u);
}

// The named groups, a display name as it is shown, are staff titles of the
// layout over the parts they group, drawn before the staves' own names.
TEST(MusicXmlKept, GroupNamesAreStaffTitlesOfTheirPartsInTheLayout)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-group-names");
    EXPECT_EQ(page.group_titles, (std::vector<std::string>{"Woodwinds: 1 2", "Strings: 3 4"}));
    EXPECT_EQ(page.titles,
              (std::vector<std::string>{"Woodwinds", "Strings", "Flute", "Oboe", "Violin", "Viola", "Piano"}));
}

TEST(MusicXmlKept, AMeterOfTwoFractionsDrawsBothAndHoldsItsNotes)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-two-fraction-meter");
    // 3/8 beside 2/4, then one group 3+2 over 8.
    EXPECT_EQ(page.meter_groups, (std::vector<std::size_t>{2, 1}));
    EXPECT_EQ(page.measure_lengths, (std::vector<std::string>{"7/8", "7/8", "5/8"}));
}

TEST(MusicXmlKept, ATransposingPartWithoutAKeyShowsNone)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-keyless-horn");
    ASSERT_EQ(page.key_signs.size(), 2u);
    ASSERT_FALSE(page.key_signs[0].empty());
    EXPECT_EQ(page.key_signs[0].front(), 1u);  // the flute's sharp
    for (const std::size_t signs : page.key_signs[1])
        EXPECT_EQ(signs, 0u);
    // The horn's own key gives a keyless violin beside it none.
    const Shown_page both = showFixture("notes-keyless-parts");
    for (const std::vector<std::size_t>& staff : both.key_signs)
        for (const std::size_t signs : staff)
            EXPECT_EQ(signs, 0u);
    // The export writes the keyless parts no key but C.
    for (const char* fixture : {"notes-keyless-horn", "notes-keyless-parts"}) {
        SCOPED_TRACE(fixture);
        const std::string text = exportedAgain(fixture);
        const std::size_t horn =
            text.find(fixture == std::string("notes-keyless-horn") ? "<part id='P2'>" : "<part id='P1'>");
        ASSERT_NE(horn, std::string::npos);
        for (std::size_t at = text.find("<fifths>", horn); at != std::string::npos; at = text.find("<fifths>", at + 1))
            EXPECT_EQ(text.compare(at, 18, "<fifths>0</fifths>"), 0) << text.substr(at, 40);
    }
}

// Written keys of seven sharps and seven flats in B-flat, E-flat, A and F
// parts. The staff shows the sounding key moved by the transposition, so
// each written key is stored as the sounding key that moves back to it; a
// sounding key no tonic spells (B double flat major for seven flats in B
// flat, E-flat parts: ten flats) is shown as its equal, told by the import.
// The A part's seven sharps sound as A sharp major, the horn's seven flats
// as F flat major, the B-flat part's seven flats in minor as G flat minor.
// Every note keeps its written pitch (C sharp, C flat), on the page and in
// the export.
TEST(MusicXmlKept, TransposingPartsShowTheirWrittenKeysOfSevenSharpsOrFlats)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-transposed-seven-keys");
    EXPECT_EQ(page.key_fifths, (std::vector<std::vector<std::int32_t>>{{7, 5, -7}, {5, 7}, {7, -7}, {-7, 7}}));
    // Only the C flats in the keys shown as their five-sharp equals need a flat.
    EXPECT_EQ(page.accidentals, (std::vector<std::size_t>{1, 1, 0, 0}));
    const std::string text = exportedAgain("notes-transposed-seven-keys");
    const std::vector<std::pair<const char*, std::vector<std::string>>> parts = {
        {"<part id='P1'>", {"7", "1.0", "5", "-1.0", "-7", "-1.0"}},
        {"<part id='P2'>", {"5", "-1.0", "7", "1.0", "1.0"}},
        {"<part id='P3'>", {"7", "1.0", "-7", "-1.0", "-1.0"}},
        {"<part id='P4'>", {"-7", "-1.0", "7", "1.0", "1.0"}}};
    for (const auto& [part, written] : parts) {
        SCOPED_TRACE(part);
        std::size_t at = text.find(part);
        ASSERT_NE(at, std::string::npos);
        const std::size_t end = text.find("</part>", at);
        // The fifths of each key and the alteration of each note, in order.
        std::vector<std::string> found;
        for (at = text.find('<', at); at < end; at = text.find('<', at + 1)) {
            for (const std::string tag : {"fifths", "alter"}) {
                if (text.compare(at, tag.size() + 2, "<" + tag + ">") == 0) {
                    const std::size_t from = at + tag.size() + 2;
                    found.push_back(text.substr(from, text.find('<', from) - from));
                }
            }
        }
        EXPECT_EQ(found, written);
    }
    EXPECT_NE(text.find("<key><fifths>-7</fifths><mode>minor</mode></key>"), std::string::npos);
    Score_model model;
    Convert_outcome outcome;
    ASSERT_TRUE(readScoreForConvert(Temp_folder::widePath(kEngraving / "notes-transposed-seven-keys.musicxml"), model,
                                    outcome));
    std::vector<std::string> told;
    for (const ustring& line : outcome.m_warnings)
        if (toUtf8(line).find("written key") != std::string::npos)
            told.push_back(toUtf8(line));
    EXPECT_EQ(told,
              (std::vector<std::string>{"MusicXML: part P1: a written key of -7 fifths is shown as its equal of 5",
                                        "MusicXML: part P2: a written key of -7 fifths is shown as its equal of 5"}));
}

TEST(MusicXmlKept, AKeyThatCancelsDrawsTheNaturalsOfTheKeyBefore)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-cancel-naturals");
    // Three sharps; three naturals and two flats; one sharp alone.
    EXPECT_EQ(page.key_signs, (std::vector<std::vector<std::size_t>>{{3, 5, 1}}));
}

TEST(MusicXmlKept, MultiMeasureRestsOfAOnePartFileAreDrawnFolded)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-multirests");
    EXPECT_EQ(page.multirests, (std::vector<std::int32_t>{4, 2}));
    EXPECT_EQ(page.rests, 0u);  // no measure of the runs shows its own rest
}

TEST(MusicXmlKept, AFullScoreOfSeveralPartsWritesOutTheRunsItsPartsFold)
{
    // The full score shows every measure of a run that all its parts rest
    // (the part layout folds it, and the export writes it folded).
    useToolDataFolder();
    const Shown_page page = showFixture("notes-multirests-two-parts");
    EXPECT_TRUE(page.multirests.empty());
    EXPECT_EQ(page.rests, 8u);
}

// Barlines inside the piece are drawn in the styles the file gives; what the
// score does not draw so is told, each kind once.
TEST(MusicXmlKept, BarlineStylesAreDrawnOrTold)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-barline-styles");
    // Each barline with the marker of the measure it ends: bar 1 dotted, bar
    // 2 heavy, the light-heavy barline of bar 3 a final barline, the halves
    // of the split bars 4 and 6 parted by dashed ones, those of bar 7 by
    // none, the last final.
    EXPECT_EQ(page.barlines, (std::vector<std::string>{"dotted 100", "heavy 120", "final 140", "dashed 160",
                                                       "dashed 220", "none 260", "final 280"}));
    Score_model model;
    Convert_outcome outcome;
    ASSERT_TRUE(
        readScoreForConvert(Temp_folder::widePath(kEngraving / "notes-barline-styles.musicxml"), model, outcome));
    std::vector<std::string> told;
    for (const ustring& line : outcome.m_warnings)
        told.push_back(toUtf8(line));
    EXPECT_EQ(told,
              (std::vector<std::string>{"MusicXML: 1 barline between the halves of a split measure is drawn dashed",
                                        "MusicXML: 1 barline inside a measure was not drawn in its place"}));
}

// Each barline is drawn in the style the file gives, the closing one too,
// and an invisible one, where it joins a bar to its second half, is not:
// imported without a warning, written back, and saved and opened again.
TEST(MusicXmlKept, BarlineStylesInsideThePieceAreDrawnAsTheFileGives)
{
    useToolDataFolder();
    const std::vector<std::string> drawn = {"dotted 100",      "dashed 120",      "heavy 140",
                                            "heavy-light 160", "heavy-heavy 180", "tick 200",
                                            "short 220",       "none 240",        "heavy-heavy 280"};
    const std::filesystem::path fixture = kEngraving / "marks-barline-looks.musicxml";
    EXPECT_EQ(showFile(Temp_folder::widePath(fixture)).barlines, drawn);
    Temp_folder folder;
    for (const char* out : {"out.musicxml", "out.scrivo"}) {
        SCOPED_TRACE(out);
        Convert_outcome outcome;
        ASSERT_TRUE(convertFile(Temp_folder::widePath(fixture), folder.file(out), outcome))
            << toUtf8(outcome.m_message);
        EXPECT_TRUE(outcome.m_warnings.empty()) << toUtf8(outcome.m_warnings.front());
        EXPECT_EQ(showFile(folder.file(out)).barlines, drawn);
    }
    const std::string text = folder.read("out.musicxml");
    std::size_t at = 0;
    for (const char* style :
         {"dotted", "dashed", "heavy", "heavy-light", "heavy-heavy", "tick", "short", "none", "heavy-heavy"}) {
        at = text.find(std::string("<bar-style>") + style + "</bar-style>", at);
        EXPECT_NE(at, std::string::npos) << style << " not written in its place";
    }
}

TEST(MusicXmlKept, AOneNoteTupletIsDrawnOverItsNote)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-one-note-tuplets");
    // Three complete tuplets, one per dotted quarter; none in the plain bar.
    EXPECT_EQ(page.tuplets, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(page.measure_lengths, (std::vector<std::string>{"3/4", "3/4"}));
}

TEST(MusicXmlKept, SlursOfOneNumberInTwoVoicesStayInTheirVoices)
{
    useToolDataFolder();
    Shown_page page = showFixture("notes-two-voice-slurs");
    std::sort(page.slurs.begin(), page.slurs.end());
    // Voice 1 from its second quarter to the next bar's first, voice 2
    // from its first quarter to the next bar's second.
    EXPECT_EQ(page.slurs, (std::vector<std::string>{"v1 100:1/4-120:0/1", "v2 100:0/1-120:1/4"}));
}

TEST(MusicXmlKept, ChordNotesOfAThirdStaffStandOnItsStaff)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-three-staff-chords");
    // The third staff: the chord's C3 and E2, then the half note A2.
    ASSERT_EQ(page.heads.size(), 3u);
    EXPECT_EQ(page.heads[2], 3u);
}

TEST(MusicXmlKept, StaffTitlesShowTheNamesAsTheFilePrintsThem)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-display-names");
    ASSERT_GE(page.titles.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(page.titles.begin(), page.titles.begin() + 3),
              (std::vector<std::string>{"Flute I", "Piccolo Trumpet in A", "Clarinet in B\u266D"}));
}

TEST(MusicXmlKept, StaffTitlesAddNoKeyToTheNamesTheFileWrites)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-names-no-key");
    ASSERT_GE(page.titles.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(page.titles.begin(), page.titles.begin() + 4),
              (std::vector<std::string>{"Clarinet", "Bass Clarinet", "Trumpet", "Horn in F"}));
}

TEST(MusicXmlKept, CreditsAndRightsStandOnTheFirstPageOnce)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-credits-rights");
    // The title credit repeats the work title; the second page's credit is
    // not of the first page.
    EXPECT_EQ(page.first_page_texts,
              (std::vector<std::string>{"Credits", "A. Composer", "Copyright 2026 Fixture Editions",
                                        "For the fixture makers"}));
    const std::string text = exportedAgain("notes-credits-rights");
    EXPECT_EQ(text.find("<credit-words", text.find("For the fixture makers") + 1), std::string::npos) << text;
}

}  // namespace
