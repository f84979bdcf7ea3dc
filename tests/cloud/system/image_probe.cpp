// The library the image tests load: one exported function.
extern "C" __attribute__((visibility("default"))) int probeAnswer()
{
    return 42;
}
