// A long compressed part through scrivo-convert: more MusicXML than the
// compressed form once took, more slurs than a part has region ids, more
// hairpins than that one after the other.
#include "tests/framework/zip_writer.h"
#include "tests/tools/convert_run.h"
#include "tests/tools/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kMeasures = 2100;
constexpr int kSlursPerMeasure = 16;  // on 32nd notes: 33,600 slurs, 833 more than the 32,767 ids
constexpr int kHairpinMeasures = 8200;  // one hairpin on each of four quarters: 32,800 hairpins
constexpr std::size_t kOldScoreCap = 50000000;

std::string note(const char* step, const char* type, const std::string& notations)
{
    return std::string("<note><pitch><step>") + step +
           "</step><octave>4</octave></pitch><duration>1</duration>"
           "<voice>1</voice><type>" +
           type + "</type>" + notations + "</note>";
}

std::string slur(const char* type)
{
    return std::string("<notations><slur type=\"") + type + "\"/></notations>";
}

std::string wedge(const char* type)
{
    return std::string("<direction><direction-type><wedge type=\"") + type + "\"/></direction-type></direction>";
}

// One part of measures whose body is the same; white space after the root
// takes the text past the old cap.
std::string longScore(int measures, int divisions, const std::string& body)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><score-partwise version=\"3.1\"><part-list>"
                      "<score-part id=\"P1\"><part-name>Oboe</part-name></score-part></part-list><part id=\"P1\">";
    for (int i = 1; i <= measures; ++i) {
        xml += "<measure number=\"" + std::to_string(i) + "\">";
        if (i == 1)
            xml += "<attributes><divisions>" + std::to_string(divisions) +
                   "</divisions><time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign>"
                   "<line>2</line></clef></attributes>";
        xml += body + "</measure>";
    }
    xml += "</part></score-partwise>";
    xml.append(kOldScoreCap + 1 - std::min(xml.size(), kOldScoreCap), '\n');
    return xml;
}

void writeMxl(const fs::path& path, const std::string& xml)
{
    const std::string bytes =
        testzip::makeZip({{"META-INF/container.xml",
                           "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"score.xml\" "
                           "media-type=\"application/vnd.recordare.musicxml+xml\"/></rootfiles></container>"},
                          {"score.xml", xml}})
            .bytes;
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LongPartConvert : public ::testing::Test {
protected:
    std::vector<std::pair<std::string, std::string>> environment() const
    {
        return {{"HOME", (m_folder.path() / "home").string()},
                {"XDG_CONFIG_HOME", (m_folder.path() / "home" / "config").string()}};
    }
    Temp_folder m_folder;
};

// Slurs one after the other take the ids of those that ended before: every
// one is in the export, and --strict finds nothing dropped.
TEST_F(LongPartConvert, SlursPastTheIdRangeAreAllKept)
{
    std::string body;
    for (int i = 0; i < kSlursPerMeasure; ++i)
        body += note("C", "32nd", slur("start")) + note("D", "32nd", slur("stop"));
    writeMxl(m_folder.path() / "long.mxl", longScore(kMeasures, 8, body));
    const std::string in = (m_folder.path() / "long.mxl").string();
    const std::string out = (m_folder.path() / "long.xml").string();

    const Convert_run run = runConvertTool({"--strict", in, out}, environment());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("dropped"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("erroneous"), std::string::npos) << run.errors;
    // Start and stop of each.
    EXPECT_EQ(count(readText(out), "<slur "), std::size_t(2 * kSlursPerMeasure * kMeasures));
}

// Hairpins over rests, which the MusicXML export leaves out: the score file
// shows that every one is kept and that the document check pairs them all.
TEST_F(LongPartConvert, HairpinsOneAfterTheOtherAreAllKept)
{
    const std::string rest = "<note><rest/><duration>1</duration><voice>1</voice><type>quarter</type></note>";
    std::string body;
    for (int i = 0; i < 4; ++i)
        body += wedge("crescendo") + rest + wedge("stop");
    writeMxl(m_folder.path() / "hairpins.mxl", longScore(kHairpinMeasures, 1, body));
    const std::string out = (m_folder.path() / "hairpins.xml.scrivo").string();
    const Convert_run run =
        runConvertTool({"--strict", (m_folder.path() / "hairpins.mxl").string(), out}, environment());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("dropped"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("erroneous"), std::string::npos) << run.errors;
    // Start and end of each, in the score file's XML form.
    EXPECT_EQ(count(readText(out), "<packet type=\"HPIN\""), std::size_t(2 * 4 * kHairpinMeasures));
}

}  // namespace
