#pragma once
// Tracks: every sound-producing or sound-carrying strand of a score. An
// instrument plays a part's notes through a playback link; a channel is the
// master, a bus, or a strip fed by a plug-in or ReWire source. Both are plain
// values read from and written to their packets ("Instrument", "Channel");
// each thread works on its own copies.
//
// Track references: 100 the master, 200..232 the buses, 300..428 channels fed
// by a plug-in or ReWire source, 9999 the instruments the program makes up
// itself; any other value names an instrument.

#include "core/core_enum_codes.h"
#include "score/values/score_pitch.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Core_packet;

inline constexpr std::uint32_t kMasterTrackRef = 100;
inline constexpr std::uint32_t kFirstBusRef = 200;
inline constexpr std::uint32_t kLastBusRef = 232;
inline constexpr std::uint32_t kFirstSourceChannelRef = 300;
inline constexpr std::uint32_t kLastSourceChannelRef = 428;
inline constexpr std::uint32_t kMadeUpInstrumentRef = 9999;

// The length of a track UUID (RFC 4122).
inline constexpr std::size_t kUuidBytes = 16;

// Levels in dB.
inline constexpr float kSilentGain = -60.0f;
inline constexpr float kMaxSendGain = 0.0f;
inline constexpr float kMaxTrackGain = 12.0f;

// "Playback link" codes.
inline constexpr std::int32_t kLinkDefault = ENUM_PLAYBACK_LINK_DEFAULT;
inline constexpr std::int32_t kLinkBuiltIn2 = ENUM_PLAYBACK_LINK_BUILT_IN_2;
inline constexpr std::int32_t kLinkBuiltIn3 = ENUM_PLAYBACK_LINK_BUILT_IN_3;
inline constexpr std::int32_t kLinkVsti = ENUM_PLAYBACK_LINK_VSTI;
inline constexpr std::int32_t kLinkTestVsti = ENUM_PLAYBACK_LINK_TESTVSTI;
inline constexpr std::int32_t kLinkSoundFont = ENUM_PLAYBACK_LINK_SOUNDFONT;
inline constexpr std::int32_t kLinkRewireMidi = ENUM_PLAYBACK_LINK_REWIRE_MIDI;
inline constexpr std::int32_t kLinkExternalMidiA = ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_A;
inline constexpr std::int32_t kLinkExternalMidiD = ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_D;
inline constexpr std::int32_t kLinkMidiExport = ENUM_PLAYBACK_LINK_MIDI_EXPORT;

// "Channel source" codes.
inline constexpr std::int32_t kChannelSourceNone = ENUM_CHANNEL_SOURCE_NONE;
inline constexpr std::int32_t kChannelSourceBus = ENUM_CHANNEL_SOURCE_BUS;
inline constexpr std::int32_t kChannelSourcePlugin = ENUM_CHANNEL_SOURCE_PLUGIN;
inline constexpr std::int32_t kChannelSourceRewire = ENUM_CHANNEL_SOURCE_REWIRE;

// One send to a bus.
struct Score_send {
    std::uint32_t m_bus_ref = 0;
    float m_gain = kSilentGain;  // -60..0
    bool m_mute = false;

    // Mixed only when above -60 dB (exactly -60 is silent) and not muted.
    bool isAudible() const { return m_gain > kSilentGain && !m_mute; }
    bool operator==(const Score_send&) const = default;
};

class Score_track {
public:
    Score_track() = default;
    Score_track(const Score_track&) = default;
    Score_track(Score_track&&) = default;
    Score_track& operator=(const Score_track&) = default;
    Score_track& operator=(Score_track&&) = default;
    virtual ~Score_track() = default;

    // Absent properties leave their members, except the outputs and the
    // master mute, which are cleared first. The sends are appended: a track
    // is read once, right after construction. Send gains are limited to
    // -60..0; missing gains read as -60, missing mutes as not muted. Always
    // true; a packet type without the properties throws Core_packet_error.
    virtual bool readProperties(const Core_packet& packet);
    // Properties the writer does not touch stay; empty lists and texts
    // remove theirs; values outside the schema's limits are not stored. A
    // packet error leaves the packet as it was.
    virtual void writeProperties(Core_packet& packet) const;

    bool operator==(const Score_track& other) const;
    bool operator!=(const Score_track& other) const { return !(*this == other); }

    void setSolo(bool solo) { m_track_solo = solo; }
    void setMute(bool mute) { m_track_mute = mute; }
    // Limited to -60..+12 dB (not the schema's +15).
    void setGain(float gain);
    // Values outside -1..1 leave the pan as it was.
    void setPan(float pan);
    void setPanL(float pan);
    void setPanR(float pan);

    // No level or pan processing is needed: gain and all three pans exactly 0.
    bool hasNeutralLevels() const;
    bool isMaster() const { return m_track_ref == kMasterTrackRef; }
    bool isHighRef() const { return m_track_ref > kMadeUpInstrumentRef; }
    bool isNonInstrumentTrack() const;
    bool isMutedNotSoloed() const { return m_track_mute && !m_track_solo; }

    bool hasOutput(std::uint32_t output) const;
    std::vector<std::uint32_t> copyOutputs() const { return m_audio_outputs; }
    std::vector<Score_send> copySends() const { return m_sends; }
    // The route into the master as a send to 100: the track gain limited to
    // -60..0, muted by the master mute.
    Score_send masterSend() const;
    std::vector<Score_send> copySendsWithMaster() const;
    // Ref 100 gives the master route; otherwise the first send to the bus.
    bool findSend(std::uint32_t ref, Score_send& out) const;
    bool isSendAudible(std::uint32_t ref) const;
    // The first send to the bus takes the gain limited to -60..0; without one
    // a send is added. Ref 100 does nothing.
    void setSendGain(std::uint32_t ref, float gain);
    // Ref 100 toggles the master mute.
    void toggleSendMute(std::uint32_t ref);

    void clearOutputs();
    void clearOutputsAndMuteMaster();
    // Outputs 2n and 2n + 1, the master route muted.
    void routeToOutputPair(std::uint32_t pair);
    // Outputs at or above count fall back to the first pair, keeping left and right.
    void foldOutputsBelow(std::uint32_t count);
    // Solo and mute off, gain 0, pans 0, -1 and +1, no outputs, master route
    // open, every send at -60 dB and not muted.
    void resetLevels();
    // resetLevels with the gain at -60 dB.
    void silence();
    // Everything but reference, names, uuid and mixer group.
    void copyMixSettings(const Score_track& other);

    std::uint32_t m_track_ref = 0;
    unit_vector m_track_name;
    unit_vector m_track_abbr;
    std::vector<std::uint8_t> m_track_uuid;  // kUuidBytes bytes or empty; instruments only
    bool m_track_solo = false;
    bool m_track_mute = false;
    float m_track_gain = 0.0f;
    float m_track_pan = 0.0f;
    float m_track_panL = 0.0f;  // placement of the left input, -1 hard left
    float m_track_panR = 0.0f;  // placement of the right input, +1 hard right
    unit_vector m_mixer_group;
    // Device output channels (0-based) fed directly; used when there are two.
    std::vector<std::uint32_t> m_audio_outputs;
    std::vector<Score_send> m_sends;
    bool m_master_mute = false;

protected:
    // The track's properties straight into packet (writeProperties works on a copy).
    void writeTrackProperties(Core_packet& packet) const;
};

// Ids 100..999 other than 680.
bool isLegacyInstrumentId(std::uint32_t id);

class Score_instrument : public Score_track {
public:
    bool readProperties(const Core_packet& packet) override;
    // "SoundFont number" and "Plugin ID" are removed when 0, "Hide in mixer"
    // when false. An enum member outside its table throws Core_packet_error.
    void writeProperties(Core_packet& packet) const override;

    bool operator==(const Score_instrument& other) const;
    bool operator!=(const Score_instrument& other) const { return !(*this == other); }

    // The name as it is, and the name or "Ref. <reference>" without one.
    ustring label() const;
    ustring labelWithRef() const;
    // The abbreviation, else the name, else the reference.
    ustring shortLabel() const;
    // The score text where set, else the abbreviation or the name.
    ustring nameText(bool abbreviated) const;
    // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower case; empty unless the
    // uuid has 16 bytes.
    ustring uuidText() const;
    ustring uuidTextBraced() const;
    // "<name> (<source>, ref. <reference>)" for the instrument-change dialog.
    ustring sourceLabel() const;

    // The base id is the instrument id with aliases mapped to their base.
    void updateBaseId();
    void setBaseId(std::uint32_t id) { m_base_id = id; }
    void setPlaybackLink(std::int32_t link) { m_playback_link = link; }
    void setScoreText(unit_vector text) { m_score_text = std::move(text); }
    void setInstrumentChannel(std::uint32_t channel) { m_instrument_channel = channel; }
    bool hideInMixer() const { return m_hide_in_mixer; }
    bool hasFixedPitches() const { return !m_fixed_pitches.empty(); }
    // A zero pitch when there is none.
    Score_pitch firstFixedPitch() const;

    // The instruments the program makes up (reference 9999; names not translated).
    void makeMetronome();
    void makeLegacyPiano();
    void makePlaceholder(std::int32_t link, std::uint32_t instrument_id);

    bool usesSampler() const { return m_playback_link == kLinkBuiltIn2 || m_playback_link == kLinkBuiltIn3; }
    bool usesVstLink() const { return m_playback_link >= kLinkVsti && m_playback_link <= kLinkTestVsti; }
    bool usesRewireMidi() const { return m_playback_link == kLinkRewireMidi; }
    bool usesExternalMidi() const
    {
        return m_playback_link >= kLinkExternalMidiA && m_playback_link <= kLinkExternalMidiD;
    }
    bool hasLegacyBaseId() const { return isLegacyInstrumentId(m_base_id); }
    bool isMetronome() const { return m_base_id == 99; }
    // Never played, no mixer strip, no pitch dragging.
    bool isSilentInstrument() const { return m_base_id == 97; }
    // Missing sounds are not reported.
    bool skipsSoundCheck() const { return m_base_id == 9999 || m_base_id == 98 || m_instrument_id == 98; }
    bool baseIdIs95() const { return m_base_id == 95; }
    bool baseIdIs96() const { return m_base_id == 96; }
    bool isPiano() const { return m_base_id == 2100; }
    bool baseIdIn2200s() const { return m_base_id >= 2200 && m_base_id <= 2299; }
    bool baseIdIn2300s() const { return m_base_id >= 2300 && m_base_id <= 2399; }
    bool baseIdIn2400s() const { return m_base_id >= 2400 && m_base_id <= 2499; }
    bool baseIdIn500To699() const { return inBands(500, 699); }
    bool baseIdIn500To599() const { return inBands(500, 599); }
    bool baseIdIs680() const { return m_base_id == 680 || m_base_id == 2690; }
    bool baseIdIs2607Or2613() const { return m_base_id == 2607 || m_base_id == 2613; }
    // Tablature strings are reassigned on paste and drag; chords and strokes
    // are timed by the fretted rules.
    bool isFrettedFamily() const { return inBands(800, 899); }
    // Notes without a bow technique alternate up-bow and down-bow.
    bool alternatesStrokes() const { return m_base_id == 2807; }

    std::int32_t m_playback_link = kLinkDefault;
    std::uint32_t m_instrument_id = 0;
    std::uint32_t m_base_id = 0;  // derived, never stored
    std::uint32_t m_drum_set = 0;
    std::int32_t m_gliss_style = ENUM_GLISS_STYLE_NONE;
    std::vector<Score_pitch> m_fixed_pitches;
    std::uint32_t m_midi_bus = 0;  // for link 17 the ReWire bus
    std::uint8_t m_midi_channel = 0;
    std::uint8_t m_midi_program = 0;
    std::uint8_t m_midi_bank_msb = 0;
    std::uint8_t m_midi_bank_lsb = 0;
    bool m_send_midi_program = false;
    unit_vector m_soundfont_file;
    std::uint32_t m_soundfont_number = 0;
    std::uint32_t m_plugin_id = 0;  // four characters, first in the top byte
    ustring m_preset_ident;
    std::int32_t m_sounding_direction = ENUM_SOUNDING_DIRECTION_NONE;
    std::int32_t m_sounding_pitch = 2;  // a spelled note name: the sounding pitch of written C
    std::uint8_t m_sounding_octave = 0;
    std::uint8_t m_sounding_c_octave = 0;
    std::int32_t m_score_transposition = ENUM_SCORE_TRANSPOSITION_DEFAULT;
    std::int32_t m_chord_transposition = ENUM_CHORD_TRANSPOSITION_TRANSPOSED;
    std::int32_t m_show_transposition = ENUM_SHOW_TRANSPOSITION_NONE;
    bool m_hide_in_mixer = false;
    // Set from a "Use instrument" packet, never read or written here.
    unit_vector m_score_text;
    std::uint32_t m_instrument_channel = 0;

private:
    void writeInstrumentProperties(Core_packet& packet) const;
    // id .. last or 2000 + id .. 2000 + last.
    bool inBands(std::uint32_t first, std::uint32_t last) const
    {
        return (m_base_id >= first && m_base_id <= last) || (m_base_id >= first + 2000 && m_base_id <= last + 2000);
    }
};

// What naming a plug-in channel needs of the document: the name of the track
// with a reference. The document implements it.
class Score_track_names {
public:
    virtual ~Score_track_names() = default;
    virtual bool findTrackName(std::uint32_t track_ref, unit_vector& name) const = 0;
};

class Score_channel : public Score_track {
public:
    // No source, outputs [0, 1], mixer group "Bus".
    Score_channel();

    bool readProperties(const Core_packet& packet) override;
    void writeProperties(Core_packet& packet) const override;

    bool operator==(const Score_channel& other) const;
    bool operator!=(const Score_channel& other) const { return !(*this == other); }

    bool isBus() const;
    bool hasExternalSource() const { return isPluginSource() || isRewireSource(); }
    bool isPluginSource() const { return m_channel_source == kChannelSourcePlugin; }
    bool isRewireSource() const { return m_channel_source == kChannelSourceRewire; }
    bool takesPluginInput(std::uint32_t source_ref) const;
    // Device names compare byte for byte.
    bool takesRewireInput(const std::string& device) const;
    bool isMonoSource() const { return m_source_inputs.size() == 1; }
    bool isStereoSource() const { return m_source_inputs.size() == 2; }
    // 0 for an index without an input.
    std::uint32_t sourceInput(std::size_t index) const;
    // Empty when the stored name is not valid UTF-8.
    unit_vector sourceDeviceText() const;
    void copySourceTo(Score_channel& other) const;
    // Source inputs at or above bound (inputs the device lacks) fall back to
    // the first pair, keeping left and right.
    void dropSourceInputsFrom(std::uint32_t bound);
    // Names a plug-in or ReWire channel after its source: up to six
    // characters of the source's name without digits and inner vowels, then
    // the input pair counted from 1 ("Strngs 1-2"). Other sources are left alone.
    void nameFromSource(const Score_track_names& document);

    std::int32_t m_channel_source = kChannelSourceNone;
    std::vector<std::uint32_t> m_source_inputs;  // 0-based outputs of the source; a pair for stereo
    std::uint32_t m_source_ref = 0;  // the plug-in's instrument track
    std::string m_source_device;  // ReWire device name, UTF-8
};
