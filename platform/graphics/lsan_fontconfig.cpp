// fontconfig keeps what it reads for a font added to the application's
// configuration (its character set and pattern) unreachable for the rest of
// the process. Its frames carry no frame pointers, so the leak checker sees
// only the allocating library; the hook for built-in suppressions (the name
// is the sanitizer's) names that one library and nothing of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// Those expected leaks pass without the checker's table of used
// suppressions, so that a program's last words on stderr stay its own.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
