#pragma once
// Conv_midi_tm_reader: Standard MIDI Files of formats 0 and 1 with metrical
// time division, and the program's own note-export files (".scrivex"),
// whose tracks carry "Korv" sequencer-specific events (track uuids, chord
// texts, packet lists) and name preset packages beside the file. The tracks
// become parts of type Sequence with exact "Sequence note" positions; the
// conductor events become the metapart. Nothing is quantized here.
// Used on the thread of the window that imports.

#include "convert/conv_base_reader.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "score_tools/score_chord_diagram.h"
#include "text/ustring.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class Core_byte_reader;
class Ply_drum_set;
class UI_instrument_entry;
class Util_markup;
namespace Core::Portable {
class ZipPackage;
}

// Limits of the reader, in one place.
inline constexpr std::uint32_t kMidiMaxChunkBytes = 100u * 1048576u;
inline constexpr std::int64_t kMidiMaxDelta = 0x1000000;
inline constexpr std::size_t kMidiMaxNumberBytes = 4;  // of a variable-length number
inline constexpr std::uint32_t kPresetMaxMetaInfoBytes = 100000;
inline constexpr std::uint32_t kPresetMaxDataBytes = 1000000;

struct Conv_midi_note {
    std::uint8_t m_channel = 0;  // 0..15
    std::uint8_t m_key = 0;  // 0..127
    float m_velocity = 0.0f;  // note-on velocity / 127
    std::int64_t m_start_tick = 0;
    std::int64_t m_end_tick = 0;
    std::int64_t m_length = 0;
};

struct Conv_midi_track {
    ustring m_name;  // the last track-name event
    ustring m_instrument_name;
    ustring m_program_name;  // in a note-export file, the preset package's relative path
    std::vector<std::uint8_t> m_uuid;  // 16 bytes or empty
    std::uint8_t m_running_status = 0x80;
    std::int64_t m_tick = 0;
    std::int64_t m_end_tick = 0;
    // Notes started and not yet ended, oldest first, by channel * 128 + key.
    std::map<std::uint16_t, std::deque<Conv_midi_note>> m_open_notes;
    std::vector<Conv_midi_note> m_notes;  // in the order they ended
    std::uint8_t m_program = 0;  // 1 + the first program change; 0 none
    std::uint8_t m_channel = 0;  // the channel of a format 0 record
    bool m_end_of_track = false;
    std::uint32_t m_plugin_id = 0;
    std::vector<std::uint8_t> m_preset_chunk;
    std::vector<float> m_preset_parameters;
    Core_packet_list m_packets;  // carried by "Korv" kinds 4 and 5
};

struct Conv_midi_key_sig {
    std::int64_t m_tick = 0;
    std::int32_t m_tonic = 2;  // "Tonic" code
    std::int32_t m_mode = 1;  // "Tonic mode" code
};

struct Conv_midi_time_sig {
    std::int64_t m_tick = 0;
    std::int32_t m_numerator = 4;
    std::int32_t m_denominator = 4;
    std::int32_t m_clocks = 24;  // MIDI clocks per metronome click
    std::int32_t m_thirty_seconds = 8;  // notated 32nd notes per MIDI quarter note
    std::int64_t m_measure_ticks = 0;
    std::int64_t m_whole_ticks = 0;
};

struct Conv_midi_marker {
    std::int64_t m_tick = 0;
    std::string m_text;  // the file's bytes
};

struct Conv_midi_chord {
    std::int64_t m_tick = 0;
    ustring m_text;
    TChord_diagram m_chord;
};

struct Conv_midi_tempo {
    std::int64_t m_tick = 0;
    double m_bpm = 120.0;
};

struct Conv_preset_info {
    std::string m_class_id;
    std::string m_class_name;
    std::string m_category;
    std::string m_subcategory;
    std::string m_vendor;
    std::string m_device_name;
    std::string m_device_uid;
    std::string m_slot_uid;
    std::string m_data_mime_type;
    std::string m_data_file;
    std::vector<std::uint8_t> m_data;
};

class Conv_midi_tm_reader : public Conv_base_reader {
public:
    Conv_midi_tm_reader() = default;

    ustring formatName() const override { return u"MIDI file"; }
    bool acceptsExtension(ustring_view extension) const override;
    bool hasImportOptions() const override { return true; }
    void reset() override;
    void setImportOptions(bool use_sequencer_staves, const Conv_import_options& options) override;
    bool needsTranscription() const override { return true; }
    bool read(Score_document& document, const ustring& path) override;

    // The decoding and assembly over a file's bytes, the folder beside it
    // for presets; what read does once the file is in memory.
    bool readBytes(Score_document& document, const std::vector<std::uint8_t>& bytes,
                   const std::filesystem::path& folder);

    // ---- decoding (conv_midi_tm_reader.cpp)
    bool readHeader(Core_byte_reader& file);
    void readTrack(const std::vector<std::uint8_t>& chunk, Conv_midi_track& track);
    std::size_t readMetaEvent(const std::vector<std::uint8_t>& chunk, std::size_t at, Conv_midi_track& track);
    std::size_t readChannelEvent(const std::vector<std::uint8_t>& chunk, std::size_t at, Conv_midi_track& track,
                                 bool running);
    void addMarker(std::int64_t tick, std::string text);
    void readTrackUuid(Core_byte_reader& payload, Conv_midi_track& track);
    void readChordText(Core_byte_reader& payload, const Conv_midi_track& track);
    void readKorvPayload(const std::uint8_t* data, std::size_t size, Conv_midi_track& track);

    // ---- presets (conv_midi_presets.cpp)
    void readPresetForTrack(Conv_midi_track& track, const std::filesystem::path& folder);
    void readPresetPackage(Conv_midi_track& track, const std::filesystem::path& package);
    bool readPresetMetaInfo(Core::Portable::ZipPackage& zip, Conv_preset_info& info);
    bool parsePresetMetaInfo(Util_markup& markup, Conv_preset_info& info);

    // ---- assembly (conv_midi_assembly.cpp)
    void addPageTexts(Score_document& document, std::uint32_t track_count);
    void makePart(Score_document& document, Conv_midi_track& track);
    void setupInstrument(UI_instrument_entry& entry, Score_document& document, const Conv_midi_track& track,
                         Score_part& part);
    void writeSequenceNotes(Score_document& document, const Conv_midi_track& track, Score_part& part);
    void makePartFromPackets(Score_document& document, const Conv_midi_track& track, Score_part& part);
    void buildMetapart(Score_document& document);
    double tickToRtime(std::int64_t tick) const;

    Core_packet m_doc_settings;
    std::uint16_t m_format = 0;
    std::uint16_t m_track_count = 0;
    std::uint16_t m_division = 0;
    std::vector<Conv_midi_key_sig> m_key_sigs;
    std::vector<Conv_midi_time_sig> m_time_sigs;
    std::vector<Conv_midi_marker> m_markers;
    std::vector<Conv_midi_chord> m_chords;
    std::vector<Conv_midi_tempo> m_tempos;
    std::vector<Conv_midi_track> m_tracks;
    bool m_use_sequencer_staves = false;
    Conv_import_options m_options;
    bool m_is_scrivex = false;
    // Notes whose note-off came on their note-on's tick, given one tick so
    // that they make a note, over the file's tracks.
    std::size_t m_lengthened_notes = 0;
    // Notes of a length shorter than a 128th note (but not of none): the
    // notation cannot keep so short a length, and they are counted as lost.
    std::size_t m_very_short_notes = 0;

private:
    // The first pass over a format 0 chunk, and every format 1 chunk, feed
    // the conductor lists.
    bool m_conductor_pass = true;

    // One warning each, with their counts, for the notes the read lengthened,
    // those too short for the notation and those it leaves out for want of
    // a note-off.
    void warnAboutNotes();

    // Stores the translated message; the first one stays for m_error.
    void setMessage(const char16_t* text);
    void timeSignature(std::int64_t tick, const std::uint8_t* data);
    void keySignature(std::int64_t tick, const std::uint8_t* data);
};

// The name without a leading "2016-03-01 " date.
ustring stripDatePrefix(const ustring& name);
