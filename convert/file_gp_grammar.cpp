// The Guitar Zuv grammar down to the measure headers and tracks, and the
// typed reads it is made of.
#include "convert/file_gp_grammar.h"

#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "text/text_convert.h"

#include <algorithm>

namespace {

constexpr std::int32_t kMaxTextLength = 10000000;
// The fewest bytes a measure header, a track and a voice can take.
constexpr std::int64_t kMinMeasureHeader = 1;
constexpr std::int64_t kMinTrack = 1 + 1 + 40 + 4 * 13 + 4;
constexpr std::int64_t kMinVoice = 4;

constexpr const char16_t* kTonics[] = {u"f-  ", u"c-  ", u"g-  ", u"d-  ", u"a-  ", u"e-  ", u"b-  ",
                                       u"f   ", u"c   ", u"g   ", u"d   ", u"a   ", u"e   ", u"b   ",
                                       u"f+  ", u"c+  ", u"g+  ", u"d+  ", u"a+  ", u"e+  ", u"b+  "};

// Control and non-ASCII bytes become spaces, so every byte is one character.
ustring textFromBytes(const std::uint8_t* bytes, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(bytes), size);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7F)
            c = ' ';
    }
    return utf8StringToWide(text);
}

}  // namespace

bool File_gp_grammar::i8(std::int8_t& out)
{
    std::uint8_t byte = 0;
    if (!m_in.readU8(byte))
        return false;
    out = static_cast<std::int8_t>(byte);
    return true;
}

bool File_gp_grammar::i16(std::int16_t& out)
{
    std::uint16_t value = 0;
    if (!m_in.readU16LE(value))
        return false;
    out = static_cast<std::int16_t>(value);
    return true;
}

bool File_gp_grammar::i32(std::int32_t& out)
{
    std::uint32_t value = 0;
    if (!m_in.readU32LE(value))
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

void File_gp_grammar::skip(std::size_t n)
{
    m_in.skip(std::min(n, m_in.remaining()));
}

bool File_gp_grammar::fixedText(std::size_t size, std::size_t keep, ustring& out)
{
    const std::uint8_t* bytes = m_in.peek(size);
    if (bytes == nullptr)
        return false;
    out = textFromBytes(bytes, std::min(size, keep));
    m_in.skip(size);
    return true;
}

bool File_gp_grammar::bytePrefixedText(ustring& out)
{
    std::uint8_t size = 0;
    return u8(size) && fixedText(size, size, out);
}

bool File_gp_grammar::intPrefixedText(ustring& out)
{
    std::int32_t size = 0;
    if (!i32(size) || size < 0 || size > kMaxTextLength)
        return false;
    return fixedText(static_cast<std::size_t>(size), static_cast<std::size_t>(size), out);
}

bool File_gp_grammar::colour(File_gp_colour& out)
{
    std::uint8_t rgb[3] = {};
    if (!m_in.readBytes(rgb, 3))
        return false;
    skip(1);
    out = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
    return true;
}

bool File_gp_grammar::keyPacket(std::int32_t key, Core_packet& out)
{
    const ustring_view tonic = key >= -8 && key <= 12 ? kTonics[key + 8] : u"c   ";
    out = Core_packet(PACKET_KEY_SIGNATURE);
    out.setEnum(PROP_TONIC, fourCharCodeFromText(tonic));
    out.setEnum(PROP_TONIC_MODE, fourCharCodeFromText(u"maj "));
    return true;
}

bool File_gp_grammar::header(File_gp_song& song)
{
    std::uint8_t length = 0;
    if (!u8(length) || !fixedText(30, length, song.m_version))
        return false;
    if (gp5()) {
        if (song.m_version == u"FICHIER GUITAR ZUV v5.10")
            m_v510 = true;
        else if (song.m_version == u"FICHIER GUITAR ZUV v5.00")
            m_v510 = false;
        else
            return false;
    }
    ustring dropped;
    for (ustring* text : {&song.m_title, &song.m_subtitle, &song.m_artist, &song.m_album, &song.m_words}) {
        if (!intPrefixedText(*text))
            return false;
    }
    if (gp5() && !intPrefixedText(dropped))
        return false;
    for (ustring* text : {&song.m_rights, &song.m_tab_author, &song.m_instructions}) {
        if (!intPrefixedText(*text))
            return false;
    }
    std::int32_t notices = 0;
    if (!i32(notices) || !fits(notices, 4))
        return false;
    song.m_notices.reserve(static_cast<std::size_t>(notices));
    for (std::int32_t i = 0; i < notices; ++i) {
        song.m_notices.emplace_back();
        if (!intPrefixedText(song.m_notices.back()))
            return false;
    }
    if (!gp5()) {
        std::uint8_t feel = 0;
        if (!u8(feel))
            return false;
        song.m_triplet_feel = feel == 1;
    }
    if (!gp3()) {
        std::int32_t lyric_track = 0;
        if (!i32(lyric_track))
            return false;
        for (int line = 0; line < 5; ++line) {
            skip(4);
            song.m_lyrics.emplace_back();
            if (!intPrefixedText(song.m_lyrics.back()))
                return false;
        }
    }
    if (gp5()) {
        skip(m_v510 ? 49 : 30);
        for (int i = 0; i < 11; ++i) {
            skip(4);
            if (!bytePrefixedText(dropped))
                return false;
        }
    }
    if (!i32(song.m_tempo))
        return false;
    if (gp5() && m_v510)
        skip(1);
    std::int32_t key = 0;
    if (!i32(key))
        return false;
    keyPacket(key, song.m_key);
    if (!gp3())
        skip(1);
    song.m_channels.reserve(64);
    for (std::uint8_t port = 1; port <= 4; ++port) {
        for (std::uint8_t number = 1; number <= 16; ++number) {
            auto channel = std::make_unique<File_gp_channel>();
            channel->m_port = port;
            channel->m_channel = number;
            std::uint8_t values[6] = {};
            if (!i32(channel->m_program) || !m_in.readBytes(values, 6))
                return false;
            channel->m_volume = values[0];
            channel->m_balance = values[1];
            channel->m_chorus = values[2];
            channel->m_reverb = values[3];
            channel->m_phaser = values[4];
            channel->m_tremolo = values[5];
            skip(2);
            song.m_channels.push_back(std::move(channel));
        }
    }
    if (gp5())
        skip(42);
    return true;
}

bool File_gp_grammar::measureHeader(bool first, File_gp_measure_header& out)
{
    if (gp5() && !first)
        skip(1);
    std::uint8_t flags = 0;
    if (!u8(flags))
        return false;
    out.m_time_signature_given = (flags & 0x03) != 0;
    out.m_repeat_start = (flags & 0x04) != 0;
    out.m_repeat_end = (flags & 0x08) != 0;
    out.m_double_bar = (flags & 0x80) != 0;
    out.m_key_given = (flags & 0x40) != 0;
    if ((flags & 0x01) && !u8(out.m_numerator))
        return false;
    if ((flags & 0x02) && !u8(out.m_denominator))
        return false;
    if (flags & 0x08) {
        if (!u8(out.m_repeat_count))
            return false;
        if (!gp5())
            ++out.m_repeat_count;
    }
    const auto endings = [&] { return !(flags & 0x10) || u8(out.m_alternate_endings); };
    const auto marker = [&] {
        return !(flags & 0x20) || (intPrefixedText(out.m_marker_name) && colour(out.m_marker_colour));
    };
    if (gp5() ? !(marker() && endings()) : !(endings() && marker()))
        return false;
    if (flags & 0x40) {
        std::int16_t key = 0;
        if (!i16(key))
            return false;
        keyPacket(key, out.m_key);
    }
    if (gp5()) {
        if (flags & 0x03)
            skip(4);
        skip((flags & 0x10) ? 1 : 2);
    }
    return true;
}

bool File_gp_grammar::track(bool first, File_gp_track& out)
{
    std::uint8_t flags = 0;
    if (!u8(flags))
        return false;
    out.m_flags = {(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
    if (gp5() && (first || !m_v510))
        skip(1);
    std::uint8_t length = 0;
    if (!u8(length) || !fixedText(40, std::min<std::size_t>(length, 40), out.m_name))
        return false;
    if (!i32(out.m_string_count))
        return false;
    for (int i = 0; i < 7; ++i) {
        std::int32_t tuning = 0;
        if (!i32(tuning))
            return false;
        if (tuning > 0)
            out.m_tuning.push_back(tuning);
    }
    for (std::int32_t* value : {&out.m_port, &out.m_channel, &out.m_effects_channel, &out.m_fret_count, &out.m_capo}) {
        if (!i32(*value))
            return false;
    }
    if (!colour(out.m_colour))
        return false;
    if (gp5()) {
        if (m_v510) {
            skip(49);
            ustring dropped;
            if (!intPrefixedText(dropped) || !intPrefixedText(dropped))
                return false;
        } else {
            skip(44);
        }
    }
    return true;
}

bool File_gp_grammar::song(File_gp_song& song)
{
    if (!header(song))
        return false;
    std::int32_t measures = 0, tracks = 0;
    if (!i32(measures) || !i32(tracks) || measures < 0 || tracks < 0)
        return false;
    // Everything the counts promise must fit in what is left, before any of it
    // is reserved.
    const std::int64_t per_measure = tracks * kMinVoice * (gp5() ? 2 : 1);  // below 2^35
    if (!fits(measures, kMinMeasureHeader) || !fits(tracks, kMinTrack) ||
        (per_measure != 0 && measures > static_cast<std::int64_t>(m_in.remaining()) / per_measure))
        return false;
    song.m_measure_headers.reserve(static_cast<std::size_t>(measures));
    for (std::int32_t m = 0; m < measures; ++m) {
        song.m_measure_headers.push_back(std::make_unique<File_gp_measure_header>());
        if (!measureHeader(m == 0, *song.m_measure_headers.back()))
            return false;
    }
    song.m_tracks.reserve(static_cast<std::size_t>(tracks));
    for (std::int32_t t = 0; t < tracks; ++t) {
        song.m_tracks.push_back(std::make_unique<File_gp_track>());
        if (!track(t == 0, *song.m_tracks.back()))
            return false;
    }
    if (gp5())
        skip(m_v510 ? 1 : 2);
    return measureContents(song);
}
