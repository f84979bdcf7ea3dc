// Marks a MusicXML file holds that the import keeps: each fixture (files
// named kept-*.musicxml) is imported and exported again, and the export is
// checked for what the file held; then it is laid out as for printing and
// the laid-out objects are checked for the mark.
#include "tests/tools/import_kept_marks.h"

using namespace kept_marks;

// A fermata over a right barline comes back on that barline, after the bar
// style and with its side, and is drawn at the bar's end: right of the
// measure's last note, over the staff for the upright one and under it for
// the inverted one.
TEST(ImportKeptMarks, BarlineFermatasSurviveAndStandAtTheBarsEnd)
{
    const std::string text = exported("kept-barline-fermatas");
    const std::string first = measureText(text, 1);
    const std::string second = measureText(text, 2);
    EXPECT_LT(first.find("<barline location='right'>"), first.find("<fermata type='upright'/>")) << first;
    const std::size_t inverted = second.find("<fermata type='inverted'/>");
    EXPECT_NE(inverted, std::string::npos) << second;
    EXPECT_LT(second.find("<bar-style>light-heavy</bar-style>"), inverted) << second;
    EXPECT_EQ(first.find("<notations>"), std::string::npos) << "a barline fermata went to a note: " << first;

    lookAtLayout("kept-barline-fermatas", [](Score_layout& layout) {
        const std::vector<Kept_object> pauses = keptObjects(layout, "pause");
        ASSERT_EQ(pauses.size(), 2u);
        for (std::size_t i = 0; i < pauses.size(); ++i) {
            SCOPED_TRACE(i);
            const TBounds pause = keptBounds(layout, pauses[i]);
            for (const Kept_object& notes : keptObjects(layout, "notes")) {
                if (notes.frame == pauses[i].frame) {
                    EXPECT_GT(pause.left, keptBounds(layout, notes).right);
                }
            }
            const float centre = pauses[i].system->m_staves[pauses[i].staff].m_center;
            if (i == 0)
                EXPECT_GT(pause.below, centre);
            else
                EXPECT_LT(pause.above, centre);
        }
    });
}

// A trill mark with a wavy line keeps its line to the note whose wavy line
// stops it, and the export writes the line's start and stop there; a trill
// mark alone stays a trill of one note. On the page the first trill runs
// from beat 1 to beat 3.
TEST(ImportKeptMarks, TrillWavyLinesSurviveToTheirStop)
{
    const std::string text = exported("kept-trill-lines");
    const std::string first = noteWithStep(text, "C");
    EXPECT_NE(first.find("<trill-mark/>"), std::string::npos) << first;
    EXPECT_NE(first.find("<wavy-line number='1' type='start'/>"), std::string::npos) << first;
    EXPECT_EQ(noteWithStep(text, "D").find("wavy-line"), std::string::npos) << noteWithStep(text, "D");
    EXPECT_NE(noteWithStep(text, "E").find("<wavy-line number='1' type='stop'/>"), std::string::npos)
        << noteWithStep(text, "E");
    EXPECT_EQ(noteWithStep(text, "F").find("wavy-line"), std::string::npos) << noteWithStep(text, "F");
    EXPECT_NE(noteWithStep(text, "G").find("<trill-mark/>"), std::string::npos) << noteWithStep(text, "G");

    lookAtLayout("kept-trill-lines", [](Score_layout& layout) {
        std::vector<const Score_connector*> trills;
        for (Score_system& system : layout.m_systems) {
            for (const auto& connector : system.m_connectors) {
                if (std::string(connector->typeName()) == "trill")
                    trills.push_back(connector.get());
            }
        }
        ASSERT_EQ(trills.size(), 2u);
        std::size_t lines = 0;
        for (const Score_connector* trill : trills) {
            const Score_pos& start = trill->m_start.cp_pos;
            const Score_pos& end = trill->m_end.cp_pos;
            if (start.m_marker != end.m_marker || start.m_count * end.m_divis == end.m_count * start.m_divis)
                continue;
            ++lines;
            EXPECT_EQ(start.m_count, 0u);
            EXPECT_EQ(std::uint64_t(end.m_count) * 2, std::uint64_t(end.m_divis)) << end.m_count << "/" << end.m_divis;
        }
        EXPECT_EQ(lines, 1u);
    });
}

// Dashes after "cresc." come back as the words and dashes of a crescendo
// line; other words with dashes, and brackets, as dashed brackets with
// their words (also words written after the bracket). On the page the
// first is a cresc. line with its text, the others technique lines with
// "rit.", "poco" and no text.
TEST(ImportKeptMarks, DashesAndBracketsSurviveAsTheirLines)
{
    const std::string text = exported("kept-extension-lines");
    const std::string first = measureText(text, 1);
    const std::size_t cresc = first.find("<words>cresc.</words>");
    ASSERT_NE(cresc, std::string::npos) << first;
    EXPECT_LT(cresc, first.find("<dashes type='start'")) << first;
    EXPECT_LT(first.find("<dashes type='start'"), first.find("<dashes type='stop'")) << first;
    EXPECT_EQ(first.find("<wedge"), std::string::npos) << first;
    const std::string second = measureText(text, 2);
    const std::size_t rit = second.find("<words>rit.</words>");
    ASSERT_NE(rit, std::string::npos) << second;
    const std::size_t bracket = second.find("<bracket type='start'");
    EXPECT_LT(rit, bracket) << second;
    const std::size_t poco = second.find("<words>poco</words>");
    EXPECT_LT(bracket, poco) << second;
    EXPECT_LT(poco, second.find("<bracket type='start'", bracket + 1)) << second;
    EXPECT_NE(second.find("<bracket type='stop'"), std::string::npos) << second;
    const std::string third = measureText(text, 3);
    EXPECT_LT(third.find("<bracket type='start'"), third.find("<bracket type='stop'")) << third;
    EXPECT_EQ(text.find("<words>rit.</words>", text.find("<words>rit.</words>") + 1), std::string::npos)
        << "rit. written twice";

    lookAtLayout("kept-extension-lines", [](Score_layout& layout) {
        std::vector<std::string> cresc_texts;
        std::vector<std::string> technique_texts;
        for (Score_system& system : layout.m_systems) {
            for (const auto& connector : system.m_connectors) {
                if (auto* line = dynamic_cast<Score_con_cresdim*>(connector.get()))
                    cresc_texts.push_back(toUtf8(line->m_text));
                if (auto* line = dynamic_cast<Score_con_guitartech*>(connector.get()))
                    technique_texts.push_back(toUtf8(line->m_text));
            }
        }
        std::sort(technique_texts.begin(), technique_texts.end());
        EXPECT_EQ(cresc_texts, std::vector<std::string>{"cresc."});
        EXPECT_EQ(technique_texts, (std::vector<std::string>{"", "poco", "rit."}));
    });
}

// "cresc." and "dim." written after their dashes make the same lines as
// when written before them: they come back as words before dashes, and on
// the page as cresc./dim. lines with their texts; "poco" after dashes stays
// a technique line.
TEST(ImportKeptMarks, CrescendoWordsAfterTheirDashesSurviveAsTextLines)
{
    const std::string text = exported("kept-words-after-dashes");
    const std::string first = measureText(text, 1);
    for (const char* words : {"<words>cresc.</words>", "<words>dim.</words>"}) {
        SCOPED_TRACE(words);
        const std::size_t at = first.find(words);
        ASSERT_NE(at, std::string::npos) << first;
        const std::size_t dashes = first.find("<dashes type='start'", at);
        EXPECT_NE(dashes, std::string::npos) << first;
        EXPECT_NE(first.find("<dashes type='stop'", dashes), std::string::npos) << first;
    }
    EXPECT_EQ(first.find("<bracket"), std::string::npos) << first;
    const std::string second = measureText(text, 2);
    EXPECT_NE(second.find("<words>poco</words>"), std::string::npos) << second;
    EXPECT_NE(second.find("<bracket type='start'"), std::string::npos) << second;

    lookAtLayout("kept-words-after-dashes", [](Score_layout& layout) {
        std::vector<std::pair<std::string, std::int32_t>> lines;
        std::vector<std::string> technique_texts;
        for (Score_system& system : layout.m_systems) {
            for (const auto& connector : system.m_connectors) {
                if (auto* line = dynamic_cast<Score_con_cresdim*>(connector.get()))
                    lines.emplace_back(toUtf8(line->m_text), line->m_hairpin_dir);
                if (auto* line = dynamic_cast<Score_con_guitartech*>(connector.get()))
                    technique_texts.push_back(toUtf8(line->m_text));
            }
        }
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, (std::vector<std::pair<std::string, std::int32_t>>{{"cresc.", 1}, {"dim.", 2}}));
        EXPECT_EQ(technique_texts, std::vector<std::string>{"poco"});
    });
}

// Turns, mordents (short and long), plucking fingers, an open-string finger
// 0, taps, spiccato and fingernails come back as the marks they were, and an arpeggio keeps its direction.
// On the page each is an expression of its note (the 0 a fingering text),
// and the chord shows its downward arpeggio.
TEST(ImportKeptMarks, OrnamentsTechniquesAndArpeggioDirectionsSurvive)
{
    const std::string text = exported("kept-ornaments-techniques");
    const std::size_t second = text.find("<measure number='2'");
    ASSERT_NE(second, std::string::npos);
    const std::vector<std::tuple<const char*, std::size_t, const char*>> marks = {
        {"C", 0, "<turn"},      {"D", 0, "<mordent placement"}, {"E", 0, "<mordent long='yes'"},
        {"F", 0, ">i</pluck>"}, {"F", 0, ">0</fingering>"},     {"G", second, "<arpeggiate direction='down'/>"},
        {"A", second, "<tap"},  {"A", second, "<spiccato"},     {"B", text.find("<tap"), "<fingernails"}};
    for (const auto& [step, from, mark] : marks) {
        SCOPED_TRACE(mark);
        EXPECT_NE(noteWithStep(text, step, from).find(mark), std::string::npos) << noteWithStep(text, step, from);
    }

    lookAtLayout("kept-ornaments-techniques", [](Score_layout& layout) {
        EXPECT_EQ(keptObjects(layout, "expression").size(), 7u);
        std::size_t open_fingers = 0;
        for (const Kept_object& placed : keptObjects(layout, "text")) {
            if (toUtf8(dynamic_cast<Score_obj_basic*>(placed.object)->m_text) == "0")
                ++open_fingers;
        }
        EXPECT_EQ(open_fingers, 1u);
        std::size_t down = 0;
        for (const Kept_object& placed : keptObjects(layout, "notes")) {
            const auto* notes = dynamic_cast<const Score_obj_notes*>(placed.object);
            ASSERT_NE(notes, nullptr);
            if (notes->m_info.arpeggio == ENUM_ARPEGGIO_DOWN)
                ++down;
        }
        EXPECT_EQ(down, 1u);
    });
}

// An inverted mordent, string numbers without a fret, an open string (as
// the writer's open mark) and hammer-ons and pull-offs on a notation staff
// come back as the marks they were (a string with a fret is the
// tablature's, no mark). On the page the mordent and the
// string numbers are their glyphs over or under their notes, and each
// hammer-on or pull-off an arc from its start to its stop, with its letter:
// one arc only where the file writes a slur as well, and one from chord to
// chord.
TEST(ImportKeptMarks, InvertedMordentsStringNumbersAndHammerArcsSurvive)
{
    const std::string text = exported("kept-mordents-strings-hammers");
    const std::string second = measureText(text, 2);
    const std::string third = measureText(text, 3);
    const std::size_t second_at = text.find("<measure number='2'");
    ASSERT_NE(second_at, std::string::npos);
    const std::vector<std::tuple<std::string, const char*, bool>> marks = {
        {noteWithStep(text, "C"), "<inverted-mordent placement=\"above\"/>", true},
        {noteWithStep(text, "D"), ">2</string>", true},
        {noteWithStep(text, "D"), "<open", true},
        {noteWithStep(text, "E"), "<string placement=\"below\">3</string>", true},
        {noteWithStep(text, "F"), "<string", false},
        {noteWithStep(second, "G"), "<hammer-on type='start'>H</hammer-on>", true},
        {noteWithStep(second, "G"), "<slur type='start'", true},
        {noteWithStep(second, "A"), "<hammer-on type='stop'/>", true},
        {noteWithStep(second, "A"), "<pull-off type='start'>P</pull-off>", true},
        {noteWithStep(second, "G", second.find("<step>A</step>")), "<pull-off type='stop'/>", true},
        {noteWithStep(second, "B"), "<slur type='start'", true},
        {noteWithStep(third, "C"), "<hammer-on type='stop'/>", true},
        {noteWithStep(third, "C"), "<slur type='stop'", true},
    };
    for (const auto& [note, mark, present] : marks) {
        SCOPED_TRACE(mark);
        EXPECT_EQ(note.find(mark) != std::string::npos, present) << note;
    }
    // The file's own slur is the hammer-on's arc: B opens one slur only.
    const std::string b = noteWithStep(second, "B");
    EXPECT_EQ(b.find("<slur", b.find("<slur") + 1), std::string::npos) << b;

    lookAtLayout("kept-mordents-strings-hammers", [](Score_layout& layout) {
        std::multiset<std::int32_t> glyphs;
        for (const Kept_object& placed : keptObjects(layout, "expression"))
            glyphs.insert(dynamic_cast<Score_obj_basic*>(placed.object)->glyphId());
        EXPECT_EQ(glyphs.count(ENUM_GLYPH_ID_ORTR), 1u);
        EXPECT_EQ(glyphs.count(ENUM_GLYPH_ID_GTS2), 1u);
        EXPECT_EQ(glyphs.count(ENUM_GLYPH_ID_GTS3), 1u);
        EXPECT_EQ(glyphs.count(ENUM_GLYPH_ID_GTS1), 0u);
        EXPECT_EQ(glyphs.count(ENUM_GLYPH_ID_XCIR), 1u);
        // G to A and A to G in the second measure, B over the bar to C, and
        // one arc from the chord to the chord in the fourth.
        std::vector<std::string> arcs;
        for (Score_system& system : layout.m_systems) {
            for (const auto& connector : system.m_connectors) {
                const auto* slur = dynamic_cast<const Score_con_slur*>(connector.get());
                if (slur == nullptr)
                    continue;
                const Score_pos& start = slur->m_start.cp_pos;
                const Score_pos& end = slur->m_end.cp_pos;
                arcs.push_back(std::to_string(start.m_count * 4 / std::max<std::uint32_t>(start.m_divis, 1)) + "-" +
                               std::to_string(end.m_count * 4 / std::max<std::uint32_t>(end.m_divis, 1)) +
                               (end.m_marker == start.m_marker ? "" : " over the bar"));
            }
        }
        std::sort(arcs.begin(), arcs.end());
        EXPECT_EQ(arcs, (std::vector<std::string>{"0-1", "0-2", "1-2", "3-0 over the bar"}));
    });
}

// Let-ring notes get short ties that end at no note, and the export marks
// each of them, and no other note, as let ring. On the page each of the
// three has its tie leaving the head, a space and a half long; no "let
// ring" line is drawn.
TEST(ImportKeptMarks, LetRingSurvivesAsShortTiesThatEndAtNoNote)
{
    const std::string text = exported("kept-let-ring");
    for (const char* step : {"E", "G", "B"}) {
        EXPECT_NE(noteWithStep(text, step).find("<tied type='let-ring'/>"), std::string::npos) << step;
        EXPECT_EQ(noteWithStep(text, step).find("<tie "), std::string::npos) << step;
    }
    EXPECT_EQ(noteWithStep(text, "C").find("let-ring"), std::string::npos) << noteWithStep(text, "C");

    lookAtLayout("kept-let-ring", [](Score_layout& layout) {
        std::size_t lines = 0;
        std::vector<const Score_con_tie*> ties;
        for (Score_system& system : layout.m_systems) {
            for (const auto& connector : system.m_connectors) {
                if (dynamic_cast<const Score_con_guitartech*>(connector.get()) != nullptr)
                    ++lines;
                if (const auto* tie = dynamic_cast<const Score_con_tie*>(connector.get()))
                    ties.push_back(tie);
            }
        }
        EXPECT_EQ(lines, 0u);
        ASSERT_EQ(ties.size(), 3u);
        std::set<std::int32_t> starts;
        for (const Score_con_tie* tie : ties) {
            EXPECT_NE(tie->m_objnum_start, 0);
            EXPECT_EQ(tie->m_objnum_end, 0);
            EXPECT_FALSE(tie->m_tie_to_end);
            starts.insert(tie->m_objnum_start);
        }
        EXPECT_EQ(starts.size(), 3u);
    });
}

// A first ending of two numbers ("1, 2") over two measures and its last
// ending "3" come back with those numbers; on the page the first shows
// "1, 2." and the last "3.". A first ending whose empty number leaves the
// number to its text "1." keeps its last ending "2".
TEST(ImportKeptMarks, EndingsOfSeveralNumbersSurvive)
{
    const std::string text = exported("kept-endings");
    EXPECT_NE(measureText(text, 2).find("<ending type='start' number='1, 2'"), std::string::npos)
        << measureText(text, 2);
    EXPECT_NE(measureText(text, 3).find("<ending type='stop' number='1, 2'"), std::string::npos)
        << measureText(text, 3);
    EXPECT_NE(measureText(text, 4).find("<ending type='start' number='3'"), std::string::npos) << measureText(text, 4);
    EXPECT_NE(measureText(text, 6).find("<ending type='start' number='1'"), std::string::npos) << measureText(text, 6);
    EXPECT_NE(measureText(text, 7).find("<ending type='start' number='2'"), std::string::npos) << measureText(text, 7);

    lookAtLayout("kept-endings", [](Score_layout& layout) {
        std::vector<std::string> shown;
        for (Score_system& system : layout.m_systems) {
            for (const auto& connector : system.m_connectors) {
                if (const auto* ending = dynamic_cast<const Score_con_ending*>(connector.get()))
                    shown.push_back(toUtf8(ending->m_ending_text));
            }
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"1, 2.", "3.", "1.", "2."}));
    });
}

// A backward repeat played three times keeps its count, with no warning;
// on the page its barline shows "3" and a plain repeat shows no count.
TEST(ImportKeptMarks, RepeatTimesSurvive)
{
    Temp_folder folder;
    Convert_outcome outcome;
    ASSERT_TRUE(convertFile(Temp_folder::widePath(kKeptFolder / "kept-repeat-times.musicxml"),
                            folder.file("out.musicxml"), outcome))
        << toUtf8(outcome.m_message);
    EXPECT_TRUE(outcome.m_warnings.empty()) << toUtf8(outcome.m_warnings.front());
    const std::string text = folder.read("out.musicxml");
    EXPECT_NE(measureText(text, 2).find("<repeat direction='backward' times='3'/>"), std::string::npos)
        << measureText(text, 2);
    EXPECT_NE(measureText(text, 4).find("<repeat direction='backward'/>"), std::string::npos) << measureText(text, 4);

    lookAtLayout("kept-repeat-times", [](Score_layout& layout) {
        std::vector<std::string> counts;
        for (Score_system& system : layout.m_systems) {
            for (const auto& connector : system.m_connectors) {
                if (const auto* barline = dynamic_cast<const Score_con_barline*>(connector.get());
                    barline != nullptr && barline->m_repeat_end)
                    counts.push_back(toUtf8(barline->m_repeat_text));
            }
        }
        EXPECT_EQ(counts, (std::vector<std::string>{"3", ""}));
    });
}

// A new system at measure 2 and a new page at measure 3 come back as the
// same "print" breaks, and the page layout breaks there: measures 1 and 2
// each on a system of page 1, measures 3 and 4 together on page 2.
TEST(ImportKeptMarks, SystemAndPageBreaksSurvive)
{
    const std::string text = exported("kept-breaks");
    EXPECT_NE(measureText(text, 2).find("<print new-system='yes'/>"), std::string::npos) << measureText(text, 2);
    EXPECT_NE(measureText(text, 3).find("<print new-page='yes'/>"), std::string::npos) << measureText(text, 3);
    EXPECT_EQ(measureText(text, 4).find("<print"), std::string::npos) << measureText(text, 4);

    lookAtLayout("kept-breaks", [](Score_layout& layout) {
        // Each system as its page and its measures' markers.
        std::vector<std::tuple<std::size_t, std::int32_t, std::int32_t>> systems;
        for (std::size_t page = 0; page < layout.m_pages.size(); ++page) {
            for (const Score_page_system_info& info : layout.m_pages[page].m_systems) {
                const Score_system& system = layout.m_systems.at(std::size_t(info.m_system_idx));
                systems.emplace_back(page, system.m_first_marker, system.m_last_marker);
            }
        }
        ASSERT_EQ(systems.size(), 3u);
        const auto& [page1, first1, last1] = systems[0];
        const auto& [page2, first2, last2] = systems[1];
        const auto& [page3, first3, last3] = systems[2];
        EXPECT_EQ(std::vector<std::size_t>({page1, page2, page3}), std::vector<std::size_t>({0, 0, 1}));
        EXPECT_EQ(first1, last1);
        EXPECT_EQ(first2, last2);
        EXPECT_LT(last1, first2);
        EXPECT_LT(last2, first3);
        EXPECT_LT(first3, last3);
    });
}

// Mutes put on and taken off come back as string mutes; on the page they
// are the expressions "con sord." and "senza sord.".
TEST(ImportKeptMarks, StringMutesSurvive)
{
    const std::string text = exported("kept-string-mutes");
    EXPECT_LT(text.find("<string-mute type='on'/>"), text.find("<string-mute type='off'/>")) << text;
    EXPECT_NE(text.find("<string-mute type='off'/>"), std::string::npos) << text;

    lookAtLayout("kept-string-mutes", [](Score_layout& layout) {
        std::vector<std::pair<float, std::string>> shown;
        for (const Kept_object& placed : keptObjects(layout, "expression")) {
            const auto* mark = dynamic_cast<const Score_obj_expression*>(placed.object);
            ASSERT_NE(mark, nullptr);
            shown.emplace_back(keptBounds(layout, placed).left, toUtf8(mark->m_text));
        }
        std::sort(shown.begin(), shown.end());
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].second, "con sord.");
        EXPECT_EQ(shown[1].second, "senza sord.");
    });
}

// A harp's pedal diagram comes back with each string's step and alteration
// in its order; on the page it is one harp tuning of those seven letters.
TEST(ImportKeptMarks, HarpPedalsSurviveAsTheHarpTuning)
{
    const std::string text = exported("kept-harp-pedals");
    const std::size_t pedals = text.find("<harp-pedals>");
    ASSERT_NE(pedals, std::string::npos) << text;
    std::string steps;
    for (std::size_t at = text.find("<pedal-step>", pedals); at != std::string::npos;
         at = text.find("<pedal-step>", at + 1)) {
        steps += text[at + 12];
        steps += text.substr(text.find("<pedal-alter>", at) + 13,
                             text.find("</pedal-alter>", at) - text.find("<pedal-alter>", at) - 13);
        steps += ' ';
    }
    EXPECT_EQ(steps, "D0 C1 B-1 E0 F1 G0 A-1 ");

    lookAtLayout("kept-harp-pedals", [](Score_layout& layout) {
        const std::vector<Kept_object> tunings = keptObjects(layout, "harp tuning");
        ASSERT_EQ(tunings.size(), 1u);
        const auto* tuning = dynamic_cast<const Score_obj_harptuning*>(tunings[0].object);
        ASSERT_NE(tuning, nullptr);
        std::string letters;
        for (const auto& shown : tuning->m_pitch_display)
            letters += char(shown.m_pitch_letter);
        EXPECT_EQ(letters, "DCBEFGA");
    });
}

// Slash notation of the measure style comes back as stemless slash heads
// on the notes of its measures only, and is drawn so; a staff-line count
// the staff cannot change to, a hidden staff line and a beat repeat are
// told, each once.
TEST(ImportKeptMarks, SlashNotationSurvivesAndStaffLineChangesAreTold)
{
    Temp_folder folder;
    Convert_outcome outcome;
    ASSERT_TRUE(convertFile(Temp_folder::widePath(kKeptFolder / "kept-staff-lines-slashes.musicxml"),
                            folder.file("out.musicxml"), outcome))
        << toUtf8(outcome.m_message);
    std::vector<std::string> warnings;
    for (const ustring& warning : outcome.m_warnings)
        warnings.push_back(toUtf8(warning));
    EXPECT_EQ(warnings, (std::vector<std::string>{"MusicXML: 1 change to a staff of 3 lines was not drawn (the staff "
                                                  "keeps its first line count)",
                                                  "MusicXML: 1 hidden staff line is drawn",
                                                  "MusicXML: 1 <beat-repeat> element was not imported"}));
    const std::string text = folder.read("out.musicxml");
    const std::string slashed = measureText(text, 3);
    std::size_t heads = 0;
    for (std::size_t at = slashed.find("<notehead>slash</notehead>"); at != std::string::npos;
         at = slashed.find("<notehead>slash</notehead>", at + 1))
        ++heads;
    EXPECT_EQ(heads, 4u) << slashed;
    EXPECT_NE(slashed.find("<stem>none</stem>"), std::string::npos) << slashed;
    for (const std::size_t plain : {1u, 2u, 4u})
        EXPECT_EQ(measureText(text, plain).find("slash"), std::string::npos) << measureText(text, plain);

    lookAtLayout("kept-staff-lines-slashes", [](Score_layout& layout) {
        std::vector<std::pair<float, bool>> chords;
        for (const Kept_object& placed : keptObjects(layout, "notes")) {
            const auto* notes = dynamic_cast<const Score_obj_notes*>(placed.object);
            ASSERT_NE(notes, nullptr);
            chords.emplace_back(keptBounds(layout, placed).left, notes->m_info.has(Notes_flag::ShowAsRhythm) &&
                                                                     notes->m_info.has(Notes_flag::StemHidden));
        }
        std::sort(chords.begin(), chords.end());
        std::vector<bool> slashes;
        for (const auto& [x, slash] : chords)
            slashes.push_back(slash);
        EXPECT_EQ(slashes, (std::vector<bool>{false, false, true, true, true, true, false}));
    });
}

// Named quarter-tone accidentals, and a quarter-tone alteration that names
// none, draw the glyphs they name (the reversed flat, the sharp of one
// stroke, the reversed and plain flat, the sharp of three strokes); an
// arrowed accidental of an alteration the file also names is told. A file
// naming only arrowed ones keeps the glyph set's arrows, and tells nothing.
TEST(ImportKeptMarks, NamedQuarterToneAccidentalsDrawTheirGlyphs)
{
    struct Case {
        const char* fixture;
        std::vector<std::u16string> glyphs;  // each accidental's text, in order
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"kept-quarter-tones",
         {u"\uE280", u"\uE282", u"\uE281", u"\uE283", u"\uE280", u"\uE280"},
         {"MusicXML: 1 'natural-down' accidental is drawn as the named quarter-tone accidental of its alteration"}},
        {"kept-quarter-tone-arrows", {u"\uE273", u"\uE272"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Score_model model;
        Convert_outcome outcome;
        ASSERT_TRUE(readScoreForConvert(Temp_folder::widePath(kKeptFolder / (std::string(c.fixture) + ".musicxml")),
                                        model, outcome));
        std::vector<std::string> warnings;
        for (const ustring& warning : outcome.m_warnings)
            warnings.push_back(toUtf8(warning));
        EXPECT_EQ(warnings, c.warnings);
        lookAtLayout(c.fixture, [&](Score_layout& layout) {
            std::vector<std::pair<float, std::u16string>> shown;
            for (const Kept_object& placed : keptObjects(layout, "notes")) {
                const auto* notes = dynamic_cast<const Score_obj_notes*>(placed.object);
                ASSERT_NE(notes, nullptr);
                for (const TNoteobj_item& item : notes->m_items) {
                    if (item.item_type != kNoteItemAccidental)
                        continue;
                    const Canvas_glyph_define& glyph = layout.glyph(item.glyph_id, false);
                    shown.emplace_back(keptBounds(layout, placed).left, glyph.m_glyph_text);
                }
            }
            std::sort(shown.begin(), shown.end());
            std::vector<std::u16string> glyphs;
            for (const auto& [x, text] : shown)
                glyphs.push_back(text);
            EXPECT_EQ(glyphs, c.glyphs);
        });
    }
    // The export names each as the file did.
    const std::string text = exported("kept-quarter-tones");
    std::size_t from = 0;
    for (const char* name : {"quarter-flat", "quarter-sharp", "three-quarters-flat", "three-quarters-sharp"}) {
        const std::size_t at = text.find(std::string("<accidental>") + name + "</accidental>", from);
        EXPECT_NE(at, std::string::npos) << name << "\n" << text;
        from = at == std::string::npos ? from : at;
    }
}

// How a tuplet is shown comes back with its group: a bracketed beamed
// triplet with its ratio, one without a number, the file's own number on
// the beam's side of a group whose stems point down (the heads' side by
// default), and an unbeamed group below its notes without its bracket. On
// the page each tuplet shows just that.
TEST(ImportKeptMarks, TupletBracketsNumbersAndSidesSurvive)
{
    const std::string text = exported("kept-tuplet-display");
    std::vector<std::string> starts;
    for (std::size_t at = text.find("<tuplet type='start'"); at != std::string::npos;
         at = text.find("<tuplet type='start'", at + 1))
        starts.push_back(text.substr(at, text.find('\n', at) - at));
    const std::vector<std::string> expected = {
        "<tuplet type='start' number='1' bracket='yes' show-number='both'/>",
        "<tuplet type='start' number='1' show-number='none'/>",
        "<tuplet type='start' number='1' placement='below'><tuplet-actual><tuplet-number>6</tuplet-number>"
        "</tuplet-actual></tuplet>",
        "<tuplet type='start' number='1' bracket='no' placement='below'/>",
    };
    EXPECT_EQ(starts, expected) << text;

    lookAtLayout("kept-tuplet-display", [](Score_layout& layout) {
        std::vector<const Score_con_tuplet*> tuplets;
        for (Score_system& system : layout.m_systems)
            for (const auto& connector : system.m_connectors)
                if (const auto* tuplet = dynamic_cast<const Score_con_tuplet*>(connector.get()))
                    tuplets.push_back(tuplet);
        ASSERT_EQ(tuplets.size(), 4u);
        std::sort(tuplets.begin(), tuplets.end(), [](const Score_con_tuplet* a, const Score_con_tuplet* b) {
            return std::tie(a->m_start.cp_nframe, a->m_start.cp_nobj) <
                   std::tie(b->m_start.cp_nframe, b->m_start.cp_nobj);
        });
        struct Shown {
            const char* text;
            bool bracket;
            bool above;
        };
        const Shown shown[] = {{"3:2", true, true}, {"", false, true}, {"6", false, false}, {"3", false, false}};
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(toUtf8(tuplets[i]->m_tuplet_text), shown[i].text);
            EXPECT_EQ(tuplets[i]->hasBracket(), shown[i].bracket);
            EXPECT_EQ(tuplets[i]->m_conn_above, shown[i].above);
        }
    });
}

// A glissando shows the file's text and none where the file gives none,
// and its export writes that text and its line type back.
TEST(ImportKeptMarks, GlissandoTextsSurviveAsTheFileWritesThem)
{
    const std::string text = exported("kept-glissando-texts");
    EXPECT_NE(noteWithStep(text, "C").find("<glissando type='start' line-type='wavy'>up</glissando>"),
              std::string::npos)
        << text;
    EXPECT_NE(noteWithStep(text, "E").find("<glissando type='start'/>"), std::string::npos) << text;

    lookAtLayout("kept-glissando-texts", [](Score_layout& layout) {
        std::vector<std::string> texts;
        for (Score_system& system : layout.m_systems)
            for (const auto& connector : system.m_connectors)
                if (const auto* gliss = dynamic_cast<const Score_con_gliss*>(connector.get()))
                    texts.push_back(toUtf8(gliss->m_text));
        EXPECT_EQ(texts, (std::vector<std::string>{"up", ""}));
    });
}

namespace {

// The score file laid out for print, its layout handed to `look`; a step that
// fails is a test failure.
void layOutForPrint(const ustring& path, const std::function<void(Score_layout&)>& look)
{
    useToolDataFolder();
    Score_model model;
    Convert_outcome outcome;
    if (!readScoreForConvert(path, model, outcome)) {
        ADD_FAILURE() << toUtf8(outcome.m_message);
        return;
    }
    std::vector<ustring> warnings;
    const std::int32_t view = ensurePageView(model, warnings);
    ustring error;
    EXPECT_TRUE(pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error,
                                    [&](Canvas_output&, Score_layout& layout) { look(layout); }))
        << toUtf8(error);
}

// How a bracket line on the page looks: its stroke and each end's hook.
struct Bracket_look {
    std::uint16_t type;
    std::uint16_t start_hook;
    std::uint16_t end_hook;
    float end_length;  // staff spaces; 0: the default
    bool above;
    bool operator==(const Bracket_look&) const = default;
};

void PrintTo(const Bracket_look& look, std::ostream* out)
{
    *out << "{type " << look.type << ", hooks " << look.start_hook << "/" << look.end_hook << ", length "
         << look.end_length << (look.above ? ", above}" : ", below}");
}

// The technique lines of the score file, in the order they start.
std::vector<Bracket_look> bracketLooks(const ustring& path)
{
    std::vector<std::pair<Score_pos, Bracket_look>> found;
    layOutForPrint(path, [&](Score_layout& layout) {
        for (Score_system& system : layout.m_systems)
            for (const auto& connector : system.m_connectors)
                if (auto* line = dynamic_cast<Score_con_guitartech*>(connector.get()))
                    found.push_back({line->m_pair_start,
                                     {line->m_line_type, line->m_start_hook, line->m_end_hook, line->m_end_hook_length,
                                      line->m_conn_above}});
    });
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Bracket_look> looks;
    for (const auto& [start, look] : found)
        looks.push_back(look);
    return looks;
}

}  // namespace

// Solid, dashed, dotted and wavy brackets with their hooks up, down, none
// and an arrow are imported without a warning, written back as the file had
// them, and keep their look through a second import and through the score
// file saved (binary and XML) and opened again.
TEST(ImportKeptMarks, BracketLinesKeepTheirLineTypeAndHooks)
{
    const std::vector<Bracket_look> expected = {
        {ENUM_LINE_TYPE_SOLID, ENUM_LINE_HOOK_DOWN, ENUM_LINE_HOOK_UP, 0.0f, true},
        {ENUM_LINE_TYPE_DASHED, ENUM_LINE_HOOK_NONE, ENUM_LINE_HOOK_NONE, 0.0f, true},
        {ENUM_LINE_TYPE_DOTTED, ENUM_LINE_HOOK_UP, ENUM_LINE_HOOK_UP, 1.5f, false},
        {ENUM_LINE_TYPE_WAVY, ENUM_LINE_HOOK_NONE, ENUM_LINE_HOOK_ARROW, 0.0f, true},
    };
    const fs::path fixture = kKeptFolder / "marks-bracket-lines.musicxml";
    EXPECT_EQ(bracketLooks(Temp_folder::widePath(fixture)), expected) << "imported";

    Temp_folder folder;
    std::vector<ustring> forms;
    ASSERT_NO_FATAL_FAILURE(writeKeptForms(folder, fixture, forms));
    for (const ustring& out : forms)
        EXPECT_EQ(bracketLooks(out), expected) << toUtf8(out);

    const std::string text = folder.read("out.musicxml");
    const struct {
        std::size_t measure;
        const char* start;
        const char* stop;
    } written[] = {
        {1, "line-end='down' line-type='solid'/>", "line-end='up'/>"},
        {2, "line-end='none' line-type='dashed'/>", "line-end='none'/>"},
        {3, "line-end='up' line-type='dotted'/>", "line-end='up' end-length='15'/>"},
        {4, "line-end='none' line-type='wavy'/>", "line-end='arrow'/>"},
    };
    for (const auto& w : written) {
        SCOPED_TRACE(w.measure);
        const std::string measure = measureText(text, w.measure);
        for (const auto& [type, ending] : {std::pair{"start", w.start}, std::pair{"stop", w.stop}}) {
            const std::size_t at = measure.find(std::string("<bracket type='") + type + "'");
            ASSERT_NE(at, std::string::npos) << measure;
            const std::string element = measure.substr(at, measure.find("/>", at) + 2 - at);
            EXPECT_TRUE(element.ends_with(ending)) << element;
        }
    }
}

namespace {

// The braces and brackets of the first system, from left to right: the
// type's name and the staves each joins.
std::vector<std::string> groupMarks(const ustring& path)
{
    std::vector<std::tuple<float, std::uint32_t, std::string>> found;
    const auto add = [&](float indent, std::uint32_t first, std::uint32_t last, const char* type) {
        found.emplace_back(indent, first, std::string(type) + " " + std::to_string(first) + "-" + std::to_string(last));
    };
    layOutForPrint(path, [&](Score_layout& layout) {
        ASSERT_FALSE(layout.m_systems.empty());
        for (const auto& connector : layout.m_systems.front().m_connectors) {
            if (auto* brace = dynamic_cast<Score_con_brace*>(connector.get()))
                add(brace->m_indent, brace->m_first_staff_idx, brace->m_final_staff_idx, brace->typeName());
            if (auto* bracket = dynamic_cast<Score_con_bracket*>(connector.get()))
                add(bracket->m_indent, bracket->m_first_staff_idx, bracket->m_final_staff_idx, bracket->typeName());
        }
    });
    std::sort(found.begin(), found.end());
    std::vector<std::string> marks;
    for (const auto& [indent, first, mark] : found)
        marks.push_back(mark);
    return marks;
}

}  // namespace

// A bracket inside a bracket is imported as its sub-bracket, and a brace
// around two pianos as a brace outside their own: both without a warning,
// written back as the part groups they came from, and kept through the score
// file saved (binary and XML) and opened again.
TEST(ImportKeptMarks, NestedBracketsAndAnOuterBraceSurviveTheScoreFile)
{
    const std::vector<std::string> expected = {"brace 3-6", "brace 3-4", "brace 5-6", "sub-bracket 0-1", "bracket 0-2"};
    const fs::path fixture = kKeptFolder / "marks-groups-sub-bracket.musicxml";
    EXPECT_EQ(groupMarks(Temp_folder::widePath(fixture)), expected) << "imported";
    Temp_folder folder;
    std::vector<ustring> forms;
    ASSERT_NO_FATAL_FAILURE(writeKeptForms(folder, fixture, forms));
    for (const ustring& out : forms)
        EXPECT_EQ(groupMarks(out), expected) << toUtf8(out);
    const std::string text = folder.read("out.musicxml");
    const std::string list = text.substr(0, text.find("</part-list>"));
    std::vector<std::string> groups;
    for (std::size_t at = list.find("<group-"); at != std::string::npos; at = list.find("<group-", at + 1))
        groups.push_back(list.substr(at, list.find('\n', at) - at));
    EXPECT_EQ(groups,
              (std::vector<std::string>{"<group-symbol>bracket</group-symbol>", "<group-barline>yes</group-barline>",
                                        "<group-symbol>bracket</group-symbol>", "<group-symbol>brace</group-symbol>"}));
}

namespace {

// The barline runs of the first system: the staves each joins, and "between"
// for a run drawn only between its staves.
std::vector<std::string> barlineRunsShown(const ustring& path)
{
    std::vector<std::string> runs;
    layOutForPrint(path, [&](Score_layout& layout) {
        ASSERT_FALSE(layout.m_systems.empty());
        for (const Barline_run& run : barlineRuns(layout.m_systems.front(), layout.m_show_barlines))
            runs.push_back(std::to_string(run.first_staff) + "-" + std::to_string(run.last_staff) +
                           (run.between_staves ? " between" : ""));
    });
    return runs;
}

}  // namespace

// Two brackets that overlap each keep the parts the file gives them (the
// second as a sub-bracket) and their barlines joined as each asks, and a
// Mensurstrich group its barlines between the staves: on the page, through the MusicXML written back and the score
// file saved and opened again, without a warning.
TEST(ImportKeptMarks, OverlappingBracketsAndMensurstrichSurviveTheScoreFile)
{
    struct Case {
        const char* fixture;
        std::vector<std::string> marks;
        std::vector<std::string> runs;
        std::vector<std::string> written;  // the part-list's group lines
    };
    const Case cases[] = {
        {"marks-groups-overlap",
         {"sub-bracket 1-3", "bracket 0-2"},
         {"0-2", "3-3"},
         {"<part-group type='start' number='1'>", "<group-symbol>bracket</group-symbol>",
          "<group-barline>yes</group-barline>", "<part-group type='start' number='2'>",
          "<group-symbol>bracket</group-symbol>", "<part-group type='stop' number='1'/>",
          "<part-group type='stop' number='2'/>"}},
        {"marks-groups-overlap-joined",
         {"sub-bracket 1-3", "bracket 0-2"},
         {"0-3"},
         {"<part-group type='start' number='1'>", "<group-symbol>bracket</group-symbol>",
          "<group-barline>yes</group-barline>", "<part-group type='start' number='2'>",
          "<group-symbol>bracket</group-symbol>", "<group-barline>yes</group-barline>",
          "<part-group type='stop' number='1'/>", "<part-group type='stop' number='2'/>"}},
        {"marks-groups-mensurstrich",
         {"bracket 0-2"},
         {"0-2 between", "3-3"},
         {"<part-group type='start' number='1'>", "<group-symbol>bracket</group-symbol>",
          "<group-barline>Mensurstrich</group-barline>", "<part-group type='stop' number='1'/>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const fs::path file = kKeptFolder / (std::string(c.fixture) + ".musicxml");
        const ustring fixture = Temp_folder::widePath(file);
        EXPECT_EQ(groupMarks(fixture), c.marks) << "imported";
        EXPECT_EQ(barlineRunsShown(fixture), c.runs) << "imported";
        Temp_folder folder;
        std::vector<ustring> forms;
        ASSERT_NO_FATAL_FAILURE(writeKeptForms(folder, file, forms));
        for (const ustring& out : forms) {
            EXPECT_EQ(groupMarks(out), c.marks) << toUtf8(out);
            EXPECT_EQ(barlineRunsShown(out), c.runs) << toUtf8(out);
        }
        const std::string text = folder.read("out.musicxml");
        const std::string list = text.substr(0, text.find("</part-list>"));
        std::vector<std::string> written;
        for (std::size_t at = list.find("<"); at != std::string::npos; at = list.find("<", at + 1)) {
            const std::string line = list.substr(at, list.find('\n', at) - at);
            if (line.starts_with("<part-group") || line.starts_with("<group-"))
                written.push_back(line);
        }
        EXPECT_EQ(written, c.written);
    }
}

namespace {

// Each ending's text and the bars it spans, numbered from 1 in page order.
std::vector<std::string> endingSpans(const ustring& path)
{
    std::vector<std::string> spans;
    layOutForPrint(path, [&](Score_layout& layout) {
        std::vector<std::uint32_t> markers;
        for (const Score_system& system : layout.m_systems)
            for (const Score_frame& frame : system.m_frames)
                if (frame.m_is_measure)
                    markers.push_back(static_cast<std::uint32_t>(frame.m_marker));
        const auto bar = [&](std::uint32_t marker) {
            const auto at = std::find(markers.begin(), markers.end(), marker);
            return at == markers.end() ? std::string("?") : std::to_string(at - markers.begin() + 1);
        };
        for (const Score_system& system : layout.m_systems)
            for (const auto& connector : system.m_connectors)
                if (const auto* ending = dynamic_cast<const Score_con_ending*>(connector.get()))
                    spans.push_back(toUtf8(ending->m_ending_text) + " " + bar(ending->m_start.cp_pos.m_marker) + "-" +
                                    bar(ending->m_end.cp_pos.m_marker));
    });
    return spans;
}

}  // namespace

// A last ending over bars 4 and 5 spans both on the page, without a
// warning, and keeps them through the MusicXML written back (its start on
// bar 4, its discontinue on bar 5) and the score file saved and opened again.
TEST(ImportKeptMarks, ALastEndingOfTwoBarsSpansBoth)
{
    const std::vector<std::string> expected = {"1. 2-3", "2. 4-5"};
    const fs::path fixture = kKeptFolder / "kept-last-ending-long.musicxml";
    EXPECT_EQ(endingSpans(Temp_folder::widePath(fixture)), expected) << "imported";
    Temp_folder folder;
    std::vector<ustring> forms;
    ASSERT_NO_FATAL_FAILURE(writeKeptForms(folder, fixture, forms));
    for (const ustring& out : forms)
        EXPECT_EQ(endingSpans(out), expected) << toUtf8(out);
    const std::string text = folder.read("out.musicxml");
    EXPECT_NE(measureText(text, 4).find("<ending type='start' number='2'"), std::string::npos) << measureText(text, 4);
    EXPECT_EQ(measureText(text, 4).find("discontinue"), std::string::npos) << measureText(text, 4);
    EXPECT_NE(measureText(text, 5).find("<ending type='discontinue' number='2'"), std::string::npos)
        << measureText(text, 5);
}

namespace {

// The head glyph ids of the score file's notes, in the order of the page.
std::vector<int> headGlyphs(const ustring& path)
{
    std::vector<int> heads;
    layOutForPrint(path, [&](Score_layout& layout) {
        for (const Kept_object& placed : keptObjects(layout, "notes"))
            if (const auto* notes = dynamic_cast<const Score_obj_notes*>(placed.object))
                for (const TNoteobj_item& item : notes->m_items)
                    if (item.item_type == kNoteItemHead)
                        heads.push_back(item.glyph_id);
    });
    return heads;
}

}  // namespace

// Square, cross, inverted-triangle, headless and unfilled heads are imported
// without a warning, written back as the file has them, and keep their glyphs
// through a second import and the score file saved and opened again.
TEST(ImportKeptMarks, HeadShapesAndUnfilledHeadsKeepTheirGlyphs)
{
    // Glyph ids: square, cross, inverted triangle, circled x; the open normal,
    // square and triangle heads, none; the open square and diamond halves.
    const std::vector<int> expected = {237, 241, 32, 30, 25, 238, 239, 1, 238, 38};
    const fs::path fixture = kKeptFolder / "notes-head-shapes.musicxml";
    EXPECT_EQ(headGlyphs(Temp_folder::widePath(fixture)), expected) << "imported";

    Temp_folder folder;
    std::vector<ustring> forms;
    ASSERT_NO_FATAL_FAILURE(writeKeptForms(folder, fixture, forms));
    for (const ustring& out : forms)
        EXPECT_EQ(headGlyphs(out), expected) << toUtf8(out);

    const std::string text = folder.read("out.musicxml");
    std::vector<std::string> written;
    for (std::size_t at = text.find("<notehead"); at != std::string::npos; at = text.find("<notehead", at + 1))
        written.push_back(text.substr(at, text.find("</notehead>", at) - at));
    EXPECT_EQ(written,
              (std::vector<std::string>{"<notehead>square", "<notehead>cross", "<notehead>inverted triangle",
                                        "<notehead>circle-x", "<notehead filled='no'>normal",
                                        "<notehead filled='no'>square", "<notehead filled='no'>triangle",
                                        "<notehead>none", "<notehead>square", "<notehead filled='no'>diamond"}));
}

namespace {

// The line types of the score file's slurs and glissandos, in the order of the page.
std::vector<std::pair<std::string, std::uint16_t>> lineTypes(const ustring& path)
{
    std::vector<std::pair<std::string, std::uint16_t>> types;
    layOutForPrint(path, [&](Score_layout& layout) {
        for (Score_system& system : layout.m_systems)
            for (const auto& connector : system.m_connectors) {
                if (const auto* slur = dynamic_cast<Score_con_slur*>(connector.get()))
                    types.emplace_back("slur", slur->m_line_type);
                if (const auto* gliss = dynamic_cast<Score_con_gliss*>(connector.get()))
                    types.emplace_back("gliss", gliss->m_line_type);
            }
    });
    std::sort(types.begin(), types.end());
    return types;
}

}  // namespace

// Dashed and dotted slurs and dashed, dotted and wavy glissandos are imported
// without a warning, written back as the file has them, and keep their lines
// through a second import and the score file saved and opened again.
TEST(ImportKeptMarks, SlurAndGlissandoLineTypesSurvive)
{
    const std::vector<std::pair<std::string, std::uint16_t>> expected = {
        {"gliss", ENUM_LINE_TYPE_DASHED}, {"gliss", ENUM_LINE_TYPE_DOTTED}, {"gliss", ENUM_LINE_TYPE_WAVY},
        {"slur", ENUM_LINE_TYPE_DASHED},  {"slur", ENUM_LINE_TYPE_DOTTED},
    };
    const fs::path fixture = kKeptFolder / "marks-line-types.musicxml";
    EXPECT_EQ(lineTypes(Temp_folder::widePath(fixture)), expected) << "imported";

    Temp_folder folder;
    std::vector<ustring> forms;
    ASSERT_NO_FATAL_FAILURE(writeKeptForms(folder, fixture, forms));
    for (const ustring& out : forms)
        EXPECT_EQ(lineTypes(out), expected) << toUtf8(out);

    const std::string text = folder.read("out.musicxml");
    EXPECT_NE(measureText(text, 1).find("<slur type='start' number='1' line-type='dashed'/>"), std::string::npos);
    EXPECT_NE(measureText(text, 2).find("<slur type='start' number='1' line-type='dotted'/>"), std::string::npos);
    EXPECT_NE(measureText(text, 3).find("<glissando type='start' line-type='wavy'>up</glissando>"), std::string::npos);
    EXPECT_NE(measureText(text, 4).find("<glissando type='start' line-type='dashed'"), std::string::npos);
    EXPECT_NE(measureText(text, 4).find("<glissando type='start' line-type='dotted'"), std::string::npos);
}
