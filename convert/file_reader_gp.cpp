// The three Guitar Zuv readers: the file into memory, then the grammar.
#include "convert/file_reader_gp.h"

#include "convert/file_gp_grammar.h"

#include <vector>

namespace {

// Only the units A to Z are folded, by adding 32, so u'G' (71) matches u'g' (103) while letters
// outside ASCII must be equal as they stand. The lengths are compared first, which lets the loop
// index both texts with one counter.
bool equalsIgnoringCase(ustring_view a, ustring_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

// The three read overrides differ only in the version they pass here. Reading starts at the
// stream's current position, and the stream is left open for the caller.
bool File_reader_gp::readGrammar(int version, std::FILE* stream, File_gp_song& song)
{
    if (stream == nullptr)
        return false;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    // fread returns 0 both at the end and on an error. Without this test a failed read would be
    // parsed as a shorter file.
    if (std::ferror(stream))
        return false;
    // The grammar's state, the GP5 sub-version with it, lives for this read only.
    File_gp_grammar grammar(bytes.data(), bytes.size(), version);
    // The grammar was given a pointer into bytes, so the vector must stay alive and unchanged
    // until this call returns.
    return grammar.song(song);
}

ustring File_reader_gp3::formatName() const
{
    return u"GP3 file";
}
bool File_reader_gp3::acceptsExtension(ustring_view extension) const
{
    // The extension is compared without a dot: "GP3" is accepted, ".gp3" is not.
    return equalsIgnoringCase(extension, u"gp3");
}
ustring File_reader_gp3::defaultExtension() const
{
    return u"gp3";
}
bool File_reader_gp3::read(std::FILE* stream, File_gp_song& song)
{
    return readGrammar(3, stream, song);
}

ustring File_reader_gp4::formatName() const
{
    return u"GP4 file";
}
bool File_reader_gp4::acceptsExtension(ustring_view extension) const
{
    return equalsIgnoringCase(extension, u"gp4");
}
ustring File_reader_gp4::defaultExtension() const
{
    return u"gp4";
}
bool File_reader_gp4::read(std::FILE* stream, File_gp_song& song)
{
    return readGrammar(4, stream, song);
}

ustring File_reader_gp5::formatName() const
{
    return u"GP5 file";
}
bool File_reader_gp5::acceptsExtension(ustring_view extension) const
{
    return equalsIgnoringCase(extension, u"gp5");
}
ustring File_reader_gp5::defaultExtension() const
{
    return u"gp5";
}
bool File_reader_gp5::read(std::FILE* stream, File_gp_song& song)
{
    return readGrammar(5, stream, song);
}
