// Debian's plug-ins keep allocations of their own frameworks alive after
// their modules are closed; the leak checker sees them only in the plug-in
// libraries (the hook's name is the sanitizer's), never in our code.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:/usr/lib/vst/\nleak:liblsp\nleak:dpf\n";
}
