/*
 * Turns the chord packets of a file into diagram records, keeps one guitar and one ukulele library
 * for the whole process, and searches them for a chord. readEntry checks and converts a single
 * packet; readChordlibEntry reduces its result to a bool, while readChordLibrary logs the reason
 * and goes on with the next packet. The two library getters share one once-flag, so whichever runs
 * first reads both files. The find functions copy the matching records out.
 */
#include "score_tools/chord_library.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "score/records/score_tab_tuning.h"
#include "score/values/key_spelling.h"
#include "util/app_data_folder.h"
#include "util/log.h"

#include <mutex>

namespace {

// Frets a diagram may name; beyond them no common fretboard reaches.
constexpr std::int8_t kHighestFret = 24;

enum class Entry_result { accepted, other_type, length_mismatch, no_root, no_strings, bad_string, bad_fret };

// One flag covers both libraries, so they are first filled together.
struct Libraries {
    std::once_flag m_read;
    Chord_library m_guitar;
    Chord_library m_ukulele;
};

Libraries& libraries()
{
    static Libraries instance;
    return instance;
}

// The record is built in a local and moved to chord only at the end, so a refused packet leaves
// chord as it was. checkStatus can also throw, which readChordLibrary catches.
Entry_result readEntry(const Score_tab_tuning& tuning, const Core_packet& packet, TChord_diagram& chord)
{
    if (packet.type() != PACKET_CHORD_SYMBOL)
        return Entry_result::other_type;
    std::vector<std::int8_t> frets, fingerings;
    std::vector<std::uint8_t> strings;
    packet.checkStatus(packet.getInt8Vector(PROP_CHORDLIB_TAB, frets), PROP_CHORDLIB_TAB);
    packet.checkStatus(packet.getUInt8Vector(PROP_TAB_STRINGS, strings), PROP_TAB_STRINGS);
    packet.checkStatus(packet.getInt8Vector(PROP_CHORD_FINGERINGS, fingerings), PROP_CHORD_FINGERINGS);
    // The three lists run in parallel: entry i of each describes the same string, so the loop
    // below can index all of them by the size of one.
    if (frets.size() != strings.size() || frets.size() != fingerings.size())
        return Entry_result::length_mismatch;
    if (frets.empty())
        return Entry_result::no_strings;

    TChord_diagram record;
    // Several reads share this variable. It is copied only after a read that succeeded; otherwise
    // the root's code could end up as the flavor or the bass.
    std::uint16_t code = 0;
    if (packet.checkStatus(packet.getEnumCode(PROP_CHORD_ROOT, code), PROP_CHORD_ROOT) != kPacketOk)
        return Entry_result::no_root;
    record.m_root = code;
    if (packet.checkStatus(packet.getEnumCode(PROP_CHORD_FLAVOR, code), PROP_CHORD_FLAVOR) == kPacketOk)
        record.m_flavor = code;
    std::vector<std::uint8_t> extensions;
    packet.checkStatus(packet.getUInt8Vector(PROP_CHORD_EXTENSIONS, extensions), PROP_CHORD_EXTENSIONS);
    for (std::uint8_t e : extensions)
        record.m_extensions.push_back(e);
    if (packet.checkStatus(packet.getEnumCode(PROP_CHORD_OVER, code), PROP_CHORD_OVER) == kPacketOk) {
        record.m_over = code;
        record.m_has_over = true;
    }

    for (std::size_t i = 0; i < frets.size(); ++i) {
        // String numbers run from firstString() to stringCount(), both included. One string
        // outside that range refuses the whole entry, not just the string.
        if (strings[i] < tuning.firstString() || strings[i] > tuning.stringCount())
            return Entry_result::bad_string;
        TChord_diagram_string s;
        s.m_tabstring = strings[i];
        s.m_fingering = fingerings[i];
        // A muted string sounds nothing, whatever fret it names.
        if (s.m_fingering != kChordFingerMuted) {
            // Tested as a signed value, before the cast below could turn -1 into 255. Fret 0 and
            // fret 24 both pass.
            if (frets[i] < 0 || frets[i] > kHighestFret)
                return Entry_result::bad_fret;
            s.m_fret = static_cast<std::uint8_t>(frets[i]);
            // The pitch is spelled in the major key of the root whatever the flavor, so m_root
            // must be set before this loop.
            s.m_pitch = tuning.fretPitch(frets[i], strings[i], 0, false, record.m_root, kModeMajor).toCode();
        }
        record.m_diagram_strings.push_back(s);
    }
    chord = std::move(record);
    return Entry_result::accepted;
}

// Null for accepted, other_type and length_mismatch; readChordLibrary writes no log line for
// these.
const char16_t* problemText(Entry_result result)
{
    switch (result) {
    case Entry_result::no_root:
        return u"has no root";
    case Entry_result::no_strings:
        return u"has no strings";
    case Entry_result::bad_string:
        return u"names a string the tuning does not have";
    case Entry_result::bad_fret:
        return u"names a fret outside 0 to 24";
    default:
        return nullptr;
    }
}

// The result of the read is not passed on: a file that cannot be read shows up as a log line and
// an empty library.
void loadLibrary(Chord_library& library, const char16_t* file, bool ukulele)
{
    Score_tab_tuning tuning;
    if (ukulele)
        tuning.setStandardUkuleleTuning();
    else
        tuning.setStandardGuitarTuning();
    readChordLibrary(library, tuning, appDataPath(kChordLibraryFolder, file));
}

}  // namespace

bool readChordlibEntry(const Score_tab_tuning& tuning, const Core_packet& packet, TChord_diagram& chord)
{
    return readEntry(tuning, packet, chord) == Entry_result::accepted;
}

bool readChordLibrary(Chord_library& library, const Score_tab_tuning& tuning, const ustring& path)
{
    library.clear();
    Core_storage storage;
    Core_packet_list packets;
    if (!storage.readShippedPacketFile(path, packets)) {
        logMessage(kLogErrors, u"Error: cannot read the chord library %s: %s", path.c_str(),
                   storage.errorText().c_str());
        return false;
    }
    // Counts every packet from 1, also those of other types, so the number in a log line is the
    // packet's place in the file.
    std::int32_t n = 0;
    for (const Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next) {
        ++n;
        TChord_diagram chord;
        Entry_result result = Entry_result::other_type;
        // The try block stands inside the loop so that a packet that throws costs only itself; the
        // entries after it are still read.
        try {
            result = readEntry(tuning, node->m_packet, chord);
        } catch (const Core_packet_error& error) {
            logMessage(kLogErrors, u"Error: chord library %s entry %d cannot be read (%S)", path.c_str(), n,
                       error.what());
            continue;
        }
        if (result == Entry_result::accepted)
            library.push_back(std::move(chord));
        else if (const char16_t* problem = problemText(result))
            logMessage(kLogErrors, u"Error: chord library %s entry %d %s", path.c_str(), n, problem);
    }
    // True means that the file was read. Some or all of its entries may still have been refused.
    return true;
}

namespace {

void readBothLibraries(Libraries& l)
{
    loadLibrary(l.m_guitar, kGuitarChordsFile, false);
    loadLibrary(l.m_ukulele, kUkuleleChordsFile, true);
}

const Libraries& readLibraries()
{
    Libraries& l = libraries();
    // Threads that arrive during the first read wait here until both libraries are filled. If the
    // read throws, the flag stays unset and the next call tries again.
    std::call_once(l.m_read, [&l] { readBothLibraries(l); });
    return l;
}

}  // namespace

void loadChordLibraries()
{
    Libraries& l = libraries();
    bool read = false;
    // The local flag tells whether this very call did the first read. If it did, reading again
    // below would be wasted; if not, the libraries were filled earlier and are now refreshed.
    // Going through m_read also keeps a later getter from reading the files once more.
    std::call_once(l.m_read, [&l, &read] {
        readBothLibraries(l);
        read = true;
    });
    if (!read)
        readBothLibraries(l);
}

// The reference stays valid across loadChordLibraries, but its elements are replaced there, so
// pointers and iterators to them do not survive a reload.
const Chord_library& guitarChordLibrary()
{
    return readLibraries().m_guitar;
}

const Chord_library& ukuleleChordLibrary()
{
    return readLibraries().m_ukulele;
}

// out must not be the library itself, since it is emptied before the search.
void findChordDiagrams(const Chord_library& library, const TChord_diagram& chord, std::vector<TChord_diagram>& out)
{
    out.clear();
    for (const TChord_diagram& entry : library) {
        // A chord without a bass keeps a leftover m_over; only a given bass counts.
        const bool sameBass =
            entry.m_has_over == chord.m_has_over && (!chord.m_has_over || entry.m_over == chord.m_over);
        // Extensions compare as whole vectors, so {2, 5} does not match {5, 2}.
        if (entry.m_root == chord.m_root && entry.m_flavor == chord.m_flavor &&
            entry.m_extensions == chord.m_extensions && sameBass)
            out.push_back(entry);
    }
}

void findGuitarDiagrams(const TChord_diagram& chord, std::vector<TChord_diagram>& out)
{
    findChordDiagrams(guitarChordLibrary(), chord, out);
}

void findUkuleleDiagrams(const TChord_diagram& chord, std::vector<TChord_diagram>& out)
{
    findChordDiagrams(ukuleleChordLibrary(), chord, out);
}
