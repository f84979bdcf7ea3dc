#pragma once
// The MIDI file writer of a recorded run: groups what the links recorded
// into one track per instrument and writes a format-1 Standard MIDI File at
// 192 ticks per quarter note with a conductor track in front. Given the
// document, the tracks also carry the score's packet lists in "Korv"
// sequencer-specific events (the note-export file, ".scrivex").
//
// Lives for one render, on the dispatcher thread. The file is built in
// memory and saved through a temporary file that replaces the target only
// when complete, so a failed write leaves an existing file as it was.

#include "core/core_storage.h"
#include "playback/dispatcher/ply_link_records.h"
#include "score_tools/score_channel.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class Ply_link;
class Score_document;
class Score_part;

// One change of the conductor track; exactly one of its kinds is set.
struct Ply_conductor_entry {
    double score_time = 0.0;  // whole notes
    // Seconds per whole note; greater than 0 only for a tempo entry.
    double tempo = 0.0;
    // Both greater than 0 only for a time-signature entry.
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 0;
    bool key_flag = false;
    std::int32_t key = 0;  // "Tonic" code
    std::int32_t mode = 0;  // "Tonic mode" code
};

class Ply_midi_writer {
public:
    // The sink through which a packet chunk is serialised into memory.
    class ScrivexWriter final : public Core_storage::IWriter {
    public:
        explicit ScrivexWriter(Ply_midi_writer& writer) : m_writer(writer) {}
        bool write(const void* bytes, std::size_t length) override;
        const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
        Ply_midi_writer& midiWriter() const { return m_writer; }

    private:
        Ply_midi_writer& m_writer;
        std::vector<std::uint8_t> m_bytes;
    };

    struct Track_record {
        Score_instrument instrument;
        // 1-based; 0 none.
        std::uint8_t program = 0;
        // In time order.
        std::vector<Ply_recorded_message> events;
    };

    static constexpr std::uint32_t kDivision = 192;

    Ply_midi_writer() = default;

    void setInstrumentOrder(const std::vector<Score_instrument>& instruments) { m_order = instruments; }
    void setConductor(const std::vector<Ply_conductor_entry>& entries) { m_conductor = entries; }
    // A track record per track of the link's recorded messages that the
    // link has a channel for; messages of other tracks are dropped.
    void collectLink(std::uint32_t document_id, const Ply_link& link);

    // The whole file. False, with out untouched, when a packet list of the
    // document cannot be serialised.
    bool buildFile(const Score_document* document, std::vector<std::uint8_t>& out);
    // buildFile, then the bytes replace path's file. False when either fails;
    // the file at path is then as it was.
    bool writeFile(const std::filesystem::path& path, const Score_document* document);

    std::uint32_t division() const { return kDivision; }
    const std::vector<Track_record>& trackRecords() const { return m_tracks; }

private:
    void writeConductor(std::vector<std::uint8_t>& out, const Score_document* document);
    // several_ports: the track names its port ("MIDI bus", from 0).
    void writePartTrack(std::vector<std::uint8_t>& out, const Track_record& record, const Score_document* document,
                        const Score_part* part, bool several_ports);
    void writePacketEvent(std::vector<std::uint8_t>& out, const Score_part& part, bool metapart);

    std::vector<Score_instrument> m_order;
    std::vector<Ply_conductor_entry> m_conductor;
    std::vector<Track_record> m_tracks;
    Core_storage m_storage;
};

// The program byte of an instrument: its own, else its list entry's, else 1.
// The track plays it on every channel its messages use (its own without).
std::uint8_t midiProgramOf(const Score_instrument& instrument);
