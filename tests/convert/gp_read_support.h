#pragma once
// Reading gp_file_writer.h's fixtures back through the Guitar Zuv readers.
#include "convert/file_reader_gp.h"
#include "core/core_property_ids.h"
#include "tests/convert/gp_sample_songs.h"
#include "text/text_convert.h"

#include <cstdio>
#include <memory>

namespace gp_test {

inline std::unique_ptr<File_reader_gp> readerFor(int version)
{
    if (version == 3)
        return std::make_unique<File_reader_gp3>();
    if (version == 4)
        return std::make_unique<File_reader_gp4>();
    return std::make_unique<File_reader_gp5>();
}

// Through a real stream, as the importer hands it over.
inline bool readBytes(File_reader_gp& reader, const Bytes& bytes, File_gp_song& song)
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        return false;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    const bool ok = reader.read(file, song);
    std::fclose(file);
    return ok;
}

inline bool readBytes(int version, const Bytes& bytes, File_gp_song& song)
{
    return readBytes(*readerFor(version), bytes, song);
}

inline ustring tonicOf(const Core_packet& key)
{
    std::uint32_t tonic = 0;
    key.getEnum(PROP_TONIC, tonic);
    return fourCharCodeToText(tonic);
}

// A song with one beat in the first measure of its one track.
inline Song oneBeat(const Beat& beat)
{
    Song song;
    song.beats = {{{beat}}};
    return song;
}

inline Song oneNote(const Note& note)
{
    Beat beat;
    beat.notes = {note};
    return oneBeat(beat);
}

inline const File_gp_beat& firstBeat(const File_gp_song& song)
{
    return *song.m_tracks.at(0)->m_first_voice.at(0)->m_beats.at(0);
}

inline const File_gp_note& firstNote(const File_gp_song& song)
{
    return *firstBeat(song).m_notes.at(0);
}

}  // namespace gp_test
