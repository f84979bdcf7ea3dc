#pragma once
// A zlib deflate stream that keeps its input and compresses it whole, with
// libdeflate, when it is finished: the calls cairo makes for each stream of
// a PDF (deflateInit_, deflate with Z_NO_FLUSH until Z_FINISH, deflateEnd),
// answered as zlib answers them, with a zlib stream of the same data made in
// a fraction of zlib's time. Any thread; a stream is used by one at a time.

#include <zlib.h>

// libdeflate's fastest level: files about 2% larger than zlib's level 4
// made, in a sixth to an eighth of its time (its higher levels clear larger
// tables for each stream, which costs the small streams of a page more than
// they gain).
inline constexpr int kPdfDeflateLevel = 1;

// Starts the stream: Z_OK, or Z_MEM_ERROR.
int wholeStreamInit(z_streamp strm);
// Whether the stream was started by wholeStreamInit and not yet ended.
bool isWholeStream(const z_stream* strm);
// deflate's answers for Z_NO_FLUSH and Z_FINISH; Z_STREAM_ERROR for the
// flushes that would need output before the end, which cairo never asks for.
int wholeStreamDeflate(z_streamp strm, int flush);
// Z_OK, or Z_DATA_ERROR for a stream ended before its Z_STREAM_END, as zlib
// answers; either way the stream is freed.
int wholeStreamEnd(z_streamp strm);
