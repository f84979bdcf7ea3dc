// Debian's plug-ins keep allocations of their own frameworks alive after
// their modules are closed; the leak checker sees them only in the plug-in
// libraries (the hooks' names are the sanitizer's), never in our code. The C
// library keeps the text of the last dlerror per thread, which is not seen
// as a root once thread-local storage is not (below).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:/usr/lib/vst/\nleak:liblsp\nleak:dpf\nleak:_dlerror_run\n";
}

// A thread one of those plug-ins leaves running holds dynamic thread-local
// storage whose bounds the leak checker misreads, and its thread walk at exit
// then crashes; thread-local storage is not taken as a root here.
extern "C" const char* __lsan_default_options()
{
    return "use_tls=0";
}
