// fontconfig keeps what it reads for a font added to the application's
// configuration (its character set and pattern) unreachable for the rest of
// the process. Its frames carry no frame pointers, so the leak checker sees
// only the allocating library; the hook for built-in suppressions (the name
// is the sanitizer's) names that one library and nothing of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
