// The baseline of the library load benchmark: a shared library with one function.
extern "C" [[gnu::visibility("default")]] int benchEmptyModule()
{
    return 0;
}
