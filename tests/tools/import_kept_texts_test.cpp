// Texts a MusicXML file holds that the import keeps (lyrics, words, names,
// chord symbols and their formats): each fixture is imported and exported
// again and the export checked, then laid out and the objects checked.
#include "tests/tools/import_kept_marks.h"

using namespace kept_marks;

// An extender of the file comes back after its syllable's text, and one
// that a rest ends as well; the syllable without one gets none. On the page
// the first runs under the two notes after its syllable (to the one whose
// lyric only stops it), the second under the one note before the rest.
TEST(ImportKeptMarks, LyricExtendersSurviveAndRunUnderTheirNotes)
{
    const std::string text = exported("kept-lyric-extenders");
    constexpr const char* kExtendStart = "<extend type='start'/>";
    for (const char* held : {"<text>Ah</text>", "<text>long</text>"}) {
        const std::size_t at = text.find(held);
        ASSERT_NE(at, std::string::npos) << held;
        EXPECT_LT(text.find(kExtendStart, at), text.find("</lyric>", at)) << held;
    }
    const std::size_t so = text.find("<text>so</text>");
    ASSERT_NE(so, std::string::npos);
    EXPECT_GT(text.find(kExtendStart, so), text.find("</lyric>", so));
    EXPECT_EQ(text.find("<text></text>"), std::string::npos) << "a stop became a syllable";

    lookAtLayout("kept-lyric-extenders", [](Score_layout& layout) {
        std::vector<std::pair<float, float>> extenders;
        for (Score_system& system : layout.m_systems) {
            Score_pasteup_ctx ctx = system.staffContext(nullptr, layout, 0);
            for (const auto& connector : system.m_connectors) {
                auto* line = dynamic_cast<Score_con_melisma*>(connector.get());
                float x0 = 0.0f;
                float x1 = 0.0f;
                float y = 0.0f;
                if (line != nullptr && !line->m_word_continuation && line->endPoints(ctx, x0, x1, y))
                    extenders.emplace_back(x0, x1);
            }
        }
        std::vector<float> notes;
        for (const Kept_object& placed : keptObjects(layout, "notes"))
            notes.push_back(keptBounds(layout, placed).left);
        std::sort(notes.begin(), notes.end());
        std::sort(extenders.begin(), extenders.end());
        ASSERT_EQ(extenders.size(), 2u);
        ASSERT_EQ(notes.size(), 7u);
        // Under C, D and E; then under G and A, ending before B.
        EXPECT_GT(extenders[0].second, notes[2]);
        EXPECT_LT(extenders[0].second, notes[3]);
        EXPECT_GT(extenders[1].second, notes[5]);
        EXPECT_LT(extenders[1].second, notes[6]);
    });
}

// A verse named by no number ("iij") comes after the numbered ones, and a
// verse number under each other name is a verse of its own; elided
// syllables stay one syllable joined by U+203F, and come back as texts
// apart. On the page "iij" stands under verses 1 and 2, the two names of
// verse 2 one under the other, and verse 1 keeps its line.
TEST(ImportKeptMarks, LyricVersesByNumberAndNameAndElisionsSurvive)
{
    const std::string text = exported("kept-lyric-verses");
    const std::vector<std::pair<const char*, const char*>> verses = {
        {"one", "1"}, {"two", "2"}, {"three", "3"}, {"c", "3"}, {"p", "4"}, {"ref", "5"}, {"x", "1"}, {"d", "1"}};
    for (const auto& [syllable, verse] : verses) {
        SCOPED_TRACE(syllable);
        EXPECT_EQ(lyricHolding(text, syllable).rfind(std::string("<lyric number='") + verse + "'", 0), 0u)
            << lyricHolding(text, syllable);
    }
    const std::string elided = lyricHolding(text, "d");
    EXPECT_NE(elided.find("<elision>\u203F</elision>"), std::string::npos) << elided;
    EXPECT_LT(elided.find("<elision>"), elided.find("<text>e</text>")) << elided;

    lookAtLayout("kept-lyric-verses", [](Score_layout& layout) {
        std::map<std::string, std::pair<std::uint32_t, float>> shown;
        for (const Kept_object& placed : keptObjects(layout, "lyric")) {
            auto* lyric = dynamic_cast<Score_obj_lyric*>(placed.object);
            ASSERT_NE(lyric, nullptr);
            Score_pasteup_ctx ctx = placed.system->boxContext(nullptr, layout, *placed.frame, placed.staff);
            shown[toUtf8(lyric->m_text)] = {lyric->m_verse_num, lyric->anchorY(ctx)};
        }
        ASSERT_EQ(shown.size(), 9u);
        ASSERT_EQ(shown.count("d\u203Fe"), 1u);
        EXPECT_EQ(shown["three"].first, 3u);
        EXPECT_EQ(shown["p"].first, 4u);
        EXPECT_EQ(shown["ref"].first, 5u);
        EXPECT_LT(shown["three"].second, shown["two"].second);
        EXPECT_LT(shown["two"].second, shown["one"].second);
        EXPECT_LT(shown["ref"].second, shown["p"].second);
        EXPECT_EQ(shown["x"].second, shown["one"].second);
        EXPECT_EQ(shown["d\u203Fe"].second, shown["one"].second);
    });
}

// Words in a direction with a dynamic ("molto" before an f, a boxed
// "subito" after a p) and an other-dynamics text come back as words; on
// the page each stands beside its dynamic on its line, "molto" ending left
// of the f and the boxed "subito" starting right of the p.
TEST(ImportKeptMarks, WordsBesideADynamicSurviveAsTextsBesideIt)
{
    const std::string text = exported("kept-words-beside-dynamics");
    EXPECT_NE(text.find(">molto</words>"), std::string::npos) << text;
    EXPECT_NE(text.find("enclosure='rectangle'>subito</words>"), std::string::npos) << text;
    EXPECT_NE(text.find(">sfzp</words>"), std::string::npos) << text;
    EXPECT_NE(text.find("<f/>"), std::string::npos);
    EXPECT_NE(text.find("<p/>"), std::string::npos);

    lookAtLayout("kept-words-beside-dynamics", [](Score_layout& layout) {
        std::map<std::string, TBounds> texts;
        std::map<std::string, std::int32_t> borders;
        for (const Kept_object& placed : keptObjects(layout, "text")) {
            auto* shown = dynamic_cast<Score_obj_basic*>(placed.object);
            ASSERT_NE(shown, nullptr);
            texts[toUtf8(shown->m_text)] = keptBounds(layout, placed);
            borders[toUtf8(shown->m_text)] = shown->m_text_border;
        }
        const std::vector<Kept_object> dynamics = keptObjects(layout, "dynamic");
        ASSERT_EQ(dynamics.size(), 2u);
        ASSERT_EQ(texts.size(), 3u);
        TBounds f = keptBounds(layout, dynamics[0]);
        TBounds p = keptBounds(layout, dynamics[1]);
        if (p.left < f.left)
            std::swap(f, p);
        const TBounds molto = texts["molto"];
        const TBounds subito = texts["subito"];
        EXPECT_LT(molto.right, f.left);
        EXPECT_GT(molto.right, f.left - 3.0f * layout.spaceSize()) << "beside, not far off";
        EXPECT_GT(subito.left, p.right);
        EXPECT_LT(subito.left, p.right + 3.0f * layout.spaceSize()) << "beside, not far off";
        // On the dynamic's line: the boxes overlap in height.
        EXPECT_TRUE(molto.below < f.above && f.below < molto.above);
        EXPECT_TRUE(subito.below < p.above && p.below < subito.above);
        EXPECT_NE(borders["subito"], borders["molto"]);
        EXPECT_EQ(texts.count("sfzp"), 1u);
    });
}

// A name given in the first measure's "print" and the first abbreviation a
// later "print" gives name the part: they come back in its part list, and
// the page titles the first system "Flute 1" and the second "Fl. 1".
TEST(ImportKeptMarks, NamesGivenInPrintSurvive)
{
    const std::string text = exported("kept-print-names");
    EXPECT_NE(text.find("<part-name-display><display-text>Flute 1</display-text></part-name-display>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<part-abbreviation>Fl. 1</part-abbreviation>"), std::string::npos) << text;

    Temp_folder folder;
    Convert_outcome outcome;
    ASSERT_TRUE(
        convertFile(Temp_folder::widePath(kKeptFolder / "kept-print-names.musicxml"), folder.file("out.pdf"), outcome))
        << toUtf8(outcome.m_message);
    std::string shown;
    ASSERT_TRUE(runTool({"pdftotext", (folder.path() / "out.pdf").string(), "-"}, shown));
    std::vector<std::string> titles;
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) {
        if (line == "Flute 1" || line == "Fl. 1" || line == "Flute")
            titles.push_back(line);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Flute 1", "Fl. 1"})) << shown;
}

// A name printed where the part changes instrument names the new
// instrument: its change label reads it, and the export prints it there; a
// name printed where no instrument changes is told as not imported.
TEST(ImportKeptMarks, ANamePrintedAtAnInstrumentChangeNamesTheNewInstrument)
{
    const std::string text = exported("kept-instrument-change-name");
    const std::size_t second = text.find("<measure number='2'");
    ASSERT_NE(second, std::string::npos) << text;
    const std::size_t named =
        text.find("<part-name-display><display-text>Flugelhorn in B\u266D</display-text></part-name-display>");
    EXPECT_GT(named, second) << text;
    EXPECT_LT(named, text.find("<measure number='3'")) << text;

    Temp_folder folder;
    Convert_outcome outcome;
    ASSERT_TRUE(convertFile(Temp_folder::widePath(kKeptFolder / "kept-instrument-change-name.musicxml"),
                            folder.file("out.pdf"), outcome))
        << toUtf8(outcome.m_message);
    std::vector<std::string> warnings;
    for (const ustring& warning : outcome.m_warnings)
        warnings.push_back(toUtf8(warning));
    EXPECT_EQ(warnings, std::vector<std::string>{"MusicXML: 1 <part-name-display> element was not imported"});
    std::string shown;
    ASSERT_TRUE(runTool({"pdftotext", "-raw", (folder.path() / "out.pdf").string(), "-"}, shown));
    EXPECT_NE(shown.find("Flugelhorn in B\u266D"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Soprano Cornet in Eb"), shown.rfind("Soprano Cornet in Eb")) << shown;
}

// A chord's added sharp eleventh, a power chord, a major eleventh and an
// augmented sixth come back with their degree, kind and text; on the page
// each shows what the file names after its root.
TEST(ImportKeptMarks, ChordSymbolDegreesAndKindsSurvive)
{
    const std::string text = exported("kept-chord-symbols");
    const std::size_t sharp11 = text.find("<degree-value>11</degree-value>");
    ASSERT_NE(sharp11, std::string::npos) << text;
    EXPECT_EQ(text.find("<degree-alter>1</degree-alter>", sharp11), text.find("<degree-alter>", sharp11));
    EXPECT_NE(text.find(">power</kind>"), std::string::npos) << text;
    EXPECT_NE(text.find("text='maj11'"), std::string::npos) << text;
    EXPECT_NE(text.find("text='Ger+6'>other</kind>"), std::string::npos) << text;

    lookAtLayout("kept-chord-symbols", [](Score_layout& layout) {
        std::vector<std::pair<float, std::string>> shown;
        for (const Kept_object& placed : keptObjects(layout, "chordsym")) {
            const auto* chord = dynamic_cast<const Score_obj_chordsym*>(placed.object);
            ASSERT_NE(chord, nullptr);
            shown.emplace_back(keptBounds(layout, placed).left,
                               toUtf8(chord->m_root_letter) + "|" + toUtf8(chord->m_chord.m_label));
        }
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> names;
        for (const auto& [x, name] : shown)
            names.push_back(name);
        EXPECT_EQ(names, (std::vector<std::string>{"C|maj7 #11", "G|5", "F|maj11", "A|Ger+6"}));
    });
}

// Words and rehearsal marks keep the file's font size, weight and style
// and their enclosures, on the page and in the export; a colour, an
// enclosure the score has no frame for and the style of words a dashed line
// takes (its mark has no font) are told.
TEST(ImportKeptMarks, TextFormatsAndEnclosuresSurvive)
{
    Temp_folder folder;
    Convert_outcome outcome;
    ASSERT_TRUE(convertFile(Temp_folder::widePath(kKeptFolder / "kept-text-formats.musicxml"),
                            folder.file("out.musicxml"), outcome))
        << toUtf8(outcome.m_message);
    std::vector<std::string> warnings;
    for (const ustring& warning : outcome.m_warnings)
        warnings.push_back(toUtf8(warning));
    EXPECT_EQ(warnings, (std::vector<std::string>{"MusicXML: 1 <words> colour is drawn black",
                                                  "MusicXML: 1 <note> colour is drawn black",
                                                  "MusicXML: 1 'diamond' enclosure is drawn as its text's usual frame",
                                                  "MusicXML: 1 <words> font size, weight or style was not imported"}));
    const std::string text = folder.read("out.musicxml");
    for (const char* kept : {"font-size='20' font-weight='bold'>loud</words>",
                             "enclosure='circle' font-size='10' font-style='italic'>softly</words>",
                             "<rehearsal enclosure='circle'>A</rehearsal>", "<rehearsal enclosure='none'>B</rehearsal>",
                             "'>plain</words>"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;

    lookAtLayout("kept-text-formats", [](Score_layout& layout) {
        std::map<std::string, std::string> shown;  // text: border, variant and size
        for (const char* type : {"text", "rehearsal"}) {
            for (const Kept_object& placed : keptObjects(layout, type)) {
                const auto* mark = dynamic_cast<const Score_obj_basic*>(placed.object);
                ASSERT_NE(mark, nullptr);
                std::ostringstream look;
                look << mark->m_text_border << " '" << toUtf8(mark->m_fontspec.m_font_variant) << "' "
                     << mark->m_fontspec.m_font_size;
                shown[toUtf8(mark->m_text)] = look.str();
            }
        }
        const std::map<std::string, std::string> wanted = {{"loud", "1 'Bold' 20"},
                                                           {"softly", "3 'Italic' 10"},
                                                           {"plain", "1 '' 0"},
                                                           {"A", "3 '' 0"},
                                                           {"B", "1 '' 0"}};
        EXPECT_EQ(shown, wanted);
    });
}

// A chord's added second, its subtracted third, inversions, no chord and
// the major ninth in the style of the major seventh are shown as the file
// names them, and come back in the export; a degree no extension spells and
// the subtracted third's sound are told.
TEST(ImportKeptMarks, ChordSymbolDegreesInversionsAndNoChordSurvive)
{
    Temp_folder folder;
    Convert_outcome outcome;
    ASSERT_TRUE(convertFile(Temp_folder::widePath(kKeptFolder / "kept-chord-degrees.musicxml"),
                            folder.file("out.musicxml"), outcome))
        << toUtf8(outcome.m_message);
    std::vector<std::string> warnings;
    for (const ustring& warning : outcome.m_warnings)
        warnings.push_back(toUtf8(warning));
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"MusicXML: 1 subtracted chord degree is shown but still sounds in playback",
                                        "MusicXML: 1 chord degree 'add 4' was not imported"}));
    const std::string text = folder.read("out.musicxml");
    std::size_t from = 0;
    for (const char* kept : {"<degree-value>2</degree-value>", "text='7(no3)'", "<bass-step>E</bass-step>",
                             "<bass-step>C</bass-step>", "<kind text='N.C.'>none</kind>",
                             "text='maj9'>major-ninth</kind>", ">major-seventh</kind>", ">minor-seventh</kind>"}) {
        const std::size_t at = text.find(kept, from);
        EXPECT_NE(at, std::string::npos) << kept << "\n" << text;
        from = at == std::string::npos ? from : at;
    }

    lookAtLayout("kept-chord-degrees", [](Score_layout& layout) {
        std::vector<std::pair<float, std::string>> shown;
        for (const Kept_object& placed : keptObjects(layout, "chordsym")) {
            const auto* chord = dynamic_cast<const Score_obj_chordsym*>(placed.object);
            ASSERT_NE(chord, nullptr);
            std::string name = toUtf8(chord->m_root_letter) + "|" + toUtf8(chord->m_chord.m_label);
            if (chord->m_chord.m_has_over)
                name += "/" + toUtf8(chord->m_over_letter);
            shown.emplace_back(keptBounds(layout, placed).left, name);
        }
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> names;
        for (const auto& [x, name] : shown)
            names.push_back(name);
        EXPECT_EQ(names,
                  (std::vector<std::string>{"G|2", "C|7(no3)", "C|/E", "D|m7/C", "|N.C.", "F|maj9", "B|maj7", "A|m7"}));
    });
}
