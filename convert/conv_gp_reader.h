#pragma once
// Conv_gp_reader: a Guitar Zuv 3, 4 or 5 file becomes a score: layouts with
// title texts, a metapart of measures, signatures, tempos, repeats and
// endings, and one part per guitar or bass track from its first voice, with
// notes, rests, tuplets, graces, ties, slides, bends, technique regions,
// hammer-on slurs, expressions and arpeggios. The three subclasses differ
// only in the file layer they own. Used on the thread of the window that
// imports.

#include "convert/conv_base_reader.h"
#include "convert/file_gp_song.h"
#include "convert/file_reader_gp.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "score/values/score_dur.h"
#include "text/ustring.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>

// Measure markers of the metapart and the parts: the first, and the step.
inline constexpr std::uint32_t kGpFirstMeasureMarker = 100;
inline constexpr std::uint32_t kGpMeasureMarkerStep = 10;

class Conv_gp_reader : public Conv_base_reader {
public:
    // Without a file layer every read fails.
    explicit Conv_gp_reader(std::unique_ptr<File_reader_gp> file_reader);

    ustring formatName() const override;
    bool acceptsExtension(ustring_view extension) const override;
    void reset() override;
    bool read(Score_document& document, const ustring& path) override;
    // What read does once the file is open: the file layer's read, then the
    // conversion. The stream is opened for binary reading and closed by the caller.
    bool readStream(Score_document& document, std::FILE* stream);

    // ---- the steps of the import (conv_gp_reader.cpp)
    void addLayouts(Score_document& document, std::uint32_t track_count);
    void addTitleTexts(Score_document& document, const Core_packet& layout);
    bool buildMetapart(Score_document& document);
    // False when the track is left out: not a guitar or bass, or no tuning.
    bool convertTrack(Score_document& document, const File_gp_track& track);  // conv_gp_track.cpp
    // Warns that the track is left out, and why, and counts it dropped.
    void leaveOutTrack(const File_gp_track& track, const char16_t* reason);  // conv_gp_track.cpp
    // One "Bend" packet into out, or none for bend type 10 without points.
    void convertBend(const File_gp_bend& bend, const Score_dur& position, double duration, std::uint16_t pitch_code,
                     Core_packet_list& out) const;  // conv_gp_packets.cpp

    // The "Tonic" and "Tonic mode" codes in force at each measure index.
    std::map<int, int> m_tonic_by_measure;
    std::map<int, int> m_mode_by_measure;
    Core_packet m_document_packet;

private:
    std::unique_ptr<File_reader_gp> m_file_reader;
    std::unique_ptr<File_gp_song> m_song;
};

class Conv_gp3_reader : public Conv_gp_reader {
public:
    Conv_gp3_reader() : Conv_gp_reader(std::make_unique<File_reader_gp3>()) {}
};

class Conv_gp4_reader : public Conv_gp_reader {
public:
    Conv_gp4_reader() : Conv_gp_reader(std::make_unique<File_reader_gp4>()) {}
};

class Conv_gp5_reader : public Conv_gp_reader {
public:
    Conv_gp5_reader() : Conv_gp_reader(std::make_unique<File_reader_gp5>()) {}
};

// ---- packet makers (conv_gp_packets.cpp)

// A "Time signature" of one numerator and one denominator.
Core_packet makeGpTimeSignature(std::uint32_t numerator, std::uint32_t denominator);
// A "Guitar technique" region end (technique an enum code) at position.
void addTechniqueRegion(Core_packet_list& out, std::uint16_t technique, bool start, std::uint16_t region,
                        const Score_dur& position);
// A hammer-on "Slur" end at position, on voice 1.
void addHammerSlur(Core_packet_list& out, bool start, std::uint16_t region, const Score_dur& position);
// An "Expression" above the staff at position.
void addGpExpression(Core_packet_list& out, ustring_view ident, const Score_dur& position);
// "Specific count" and "Specific divis".
void setGpPosition(Core_packet& packet, const Score_dur& position);
