// What the leak checker passes over in the media tests, none of it ours:
// the block GLib allocates in its library constructor and never frees, and
// the MPEG-2 encoder's pictures (it only makes the tests' films; the program
// never encodes). Frames of system libraries carry no frame pointers, so
// allocations are unwound the slow way, which sees the dynamic loader's
// init; a leak of ours, or of GStreamer while it plays, still fails.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_dl_init\nleak:libmpeg2encpp\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
