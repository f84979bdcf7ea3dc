// GLib allocates a block in its library constructor that it never frees.
// Frames of system libraries carry no frame pointers, so the leak checker
// unwinds allocations the slow way and passes over only what a library
// constructor (the dynamic loader's init) allocated: a leak of ours, or of
// GStreamer while it plays, still fails the test.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_dl_init\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
