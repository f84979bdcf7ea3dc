#pragma once
// Font matches kept between runs: what fontconfig answered for each request
// (the matched pattern as fontconfig writes it), in a file of the user's cache
// folder, with a stamp of everything the answers depend on: the environment
// fontconfig reads, fontconfig's version, every configuration file and font
// folder it used (and the user configuration it would read were it there), the
// program's own font files and the font files answered. A run whose stamp is
// the same reads its answers from the file and never parses fontconfig's
// configuration; any difference throws the whole file away. Only
// platform/graphics includes this. Not thread-safe: the caller holds
// fontMutex.

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::gfx {

class Font_answers {
public:
    // What a match with these answers depends on, besides the request.
    struct Stamp {
        std::vector<std::string> lines;
        bool operator==(const Stamp&) const = default;
    };

    // One answer: the matched file and the whole pattern; both empty when
    // fontconfig had no face for the request.
    struct Answer {
        std::string file;
        std::string pattern;
    };

    // The stamp of the current environment with the live configuration
    // (files and folders it read) and the program's font files; taken when
    // the configuration is read.
    static Stamp stampOf(FcConfig* config, const std::vector<std::filesystem::path>& program_fonts);

    // The cache file of this program with these font files in the user's
    // cache folder; empty when there is no cache folder. Copies of a program
    // whose font files lie elsewhere (builds, installs) keep files apart
    // rather than throw each other's away.
    static std::filesystem::path defaultFile(const std::vector<std::filesystem::path>& program_fonts);

    // Reads the file; true when it is whole and its stamp still holds for the
    // program's font files given. Anything else leaves no answers.
    bool load(const std::filesystem::path& file, const std::vector<std::filesystem::path>& program_fonts);
    // Replaces the file through a temporary one beside it (a cache: a lost
    // file costs one slow run, so nothing is synced), the stamp joined by the
    // answered font files. False when it could not.
    bool save(const std::filesystem::path& file, const Stamp& stamp) const;

    // The kept match of the request: true with a pattern the caller owns,
    // null for an answer of no face; false when none is kept (or it does not
    // read).
    bool match(const std::string& key, FcPattern*& match) const;
    // Reads every kept pattern now (on a thread with time to spare), so that
    // later answers cost no parsing.
    void parseAll();
    // Keeps the matched pattern (null for no face). False, keeping nothing,
    // when the pattern does not read back with the same values from its text
    // or the file holds as many answers as it may.
    bool add(const std::string& key, FcPattern* match);
    bool empty() const { return m_keys.empty(); }
    void clear();
    // The files the answers name, each once.
    std::vector<std::string> answeredFiles() const;

    // A matched pattern read back from an answer; null for an answer of no
    // face or a text fontconfig does not read.
    static FcPattern* patternOf(const Answer& answer);

private:
    // Many requests (characters above all) share an answer: each is kept once.
    std::size_t indexOf(Answer answer);

    std::map<std::string, std::size_t> m_keys;
    std::vector<Answer> m_patterns;
    std::map<std::string, std::size_t> m_pattern_index;
    struct Pattern_release {
        void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
    };
    // By index; empty until parseAll.
    std::vector<std::unique_ptr<FcPattern, Pattern_release>> m_parsed;
};

// Whether this process has read fontconfig's configuration (rather than
// answered every match from kept answers). Any thread.
bool fontConfigurationRead();

}  // namespace platform::gfx
