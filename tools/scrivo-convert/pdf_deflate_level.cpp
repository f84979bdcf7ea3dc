// cairo deflates every PDF stream at zlib's default level and has no setting
// for another. The converter, when it links cairo and zlib from their
// archives, takes cairo's deflateInit_ calls through here (the linker's
// --wrap, whose names these are); our own streams call deflateInit2_ and
// keep their levels.
#include <zlib.h>

namespace {

// Measured on a 67-page score: level 4 deflates its streams in 40% of the
// default level's time, for a file 8% larger; lower levels gain little
// more time and lose much more size.
constexpr int kPdfDeflateLevel = 4;

}  // namespace

extern "C" int __real_deflateInit_(z_streamp stream, int level, const char* version, int size);

extern "C" int __wrap_deflateInit_(z_streamp stream, int level, const char* version, int size)
{
    return __real_deflateInit_(stream, level == Z_DEFAULT_COMPRESSION ? kPdfDeflateLevel : level, version, size);
}
