// The program the process tests start: each argument in brackets on its
// own line of standard output, "done" on standard error, and the exit code
// 40 plus the argument count.
#include <cstdio>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        std::printf("[%s]\n", argv[i]);
    std::fflush(stdout);
    std::fputs("done\n", stderr);
    return 40 + argc - 1;
}
