// cairo deflates every PDF stream through zlib, at zlib's default level. The
// converter, when it links cairo and zlib from their archives, takes those
// streams through here (the linker's --wrap, whose names these are): each is
// compressed whole by libdeflate when it is finished (pdf_stream_deflate.h).
// A stream started with another level, and our own, which call
// deflateInit2_, stay zlib's.
#include "tools/scrivo-convert/pdf_stream_deflate.h"

extern "C" int __real_deflateInit_(z_streamp strm, int level, const char* version, int size);
extern "C" int __real_deflate(z_streamp strm, int flush);
extern "C" int __real_deflateEnd(z_streamp strm);

extern "C" int __wrap_deflateInit_(z_streamp strm, int level, const char* version, int size)
{
    if (level != Z_DEFAULT_COMPRESSION || version == nullptr || version[0] != ZLIB_VERSION[0] ||
        size != static_cast<int>(sizeof(z_stream)))
        return __real_deflateInit_(strm, level, version, size);
    return wholeStreamInit(strm);
}

extern "C" int __wrap_deflate(z_streamp strm, int flush)
{
    return isWholeStream(strm) ? wholeStreamDeflate(strm, flush) : __real_deflate(strm, flush);
}

extern "C" int __wrap_deflateEnd(z_streamp strm)
{
    return isWholeStream(strm) ? wholeStreamEnd(strm) : __real_deflateEnd(strm);
}
