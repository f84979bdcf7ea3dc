#pragma once
// The MIDI reader tests' fixture: a reader primed as the import primes it,
// over bytes from the test-side writer, with the shipped instrument lists.

#include "convert/conv_midi_tm_reader.h"
#include "tests/convert/midi_file_writer.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

class Midi_reader_test : public ::testing::Test {
protected:
    void SetUp() override { m_reader.reset(); }

    bool read(const midi_test::Bytes& bytes, const std::filesystem::path& folder = {})
    {
        return m_reader.readBytes(m_document, bytes, folder);
    }

    Conv_midi_tm_reader m_reader;
    Score_document m_document;
};

// The packets of the list, in order.
inline std::vector<Core_packet> packetsOf(const Core_packet_list& list)
{
    std::vector<Core_packet> out;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        out.push_back(node->m_packet);
    return out;
}
