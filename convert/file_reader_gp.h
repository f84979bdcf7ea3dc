#pragma once
// The Guitar Zuv 3, 4 and 5 file readers: one grammar, read front to back
// from a file held in memory, with the differences between the versions in
// the grammar's steps. A reader keeps no state between reads.

#include "convert/file_gp_song.h"
#include "text/ustring.h"

#include <cstdio>

class File_reader_gp {
public:
    virtual ~File_reader_gp() = default;
    virtual ustring formatName() const = 0;
    virtual bool acceptsExtension(ustring_view extension) const = 0;
    virtual ustring defaultExtension() const = 0;
    // Reads the whole of stream (opened for binary reading by the caller) into
    // song, which starts empty. False when the file ends inside an item, a
    // text or a count is out of range, or a GP5 version text is unknown; song
    // then holds what was read so far.
    virtual bool read(std::FILE* stream, File_gp_song& song) = 0;

protected:
    static bool readGrammar(int version, std::FILE* stream, File_gp_song& song);
};

class File_reader_gp3 : public File_reader_gp {
public:
    ustring formatName() const override;
    bool acceptsExtension(ustring_view extension) const override;
    ustring defaultExtension() const override;
    bool read(std::FILE* stream, File_gp_song& song) override;
};

class File_reader_gp4 : public File_reader_gp {
public:
    ustring formatName() const override;
    bool acceptsExtension(ustring_view extension) const override;
    ustring defaultExtension() const override;
    bool read(std::FILE* stream, File_gp_song& song) override;
};

class File_reader_gp5 : public File_reader_gp {
public:
    ustring formatName() const override;
    bool acceptsExtension(ustring_view extension) const override;
    ustring defaultExtension() const override;
    bool read(std::FILE* stream, File_gp_song& song) override;
};
