/*
 * Starts a program with fork and exec, sends its stdout and stderr to two temporary files, waits
 * for it to end and reads both files back into the result. The environment and the dropped
 * capabilities are set in the child between fork and exec, so the test process keeps its own.
 */
#include "tests/tools/convert_run.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Out of the bounding set, so that the program the child executes never has
// them: writing, reading and searching past modes, acting as any file's owner.
bool dropFileOverrides()
{
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
            return false;
    }
    return true;
}

}  // namespace

Convert_run runProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::pair<std::string, std::string>>& environment, bool unprivileged)
{
    Convert_run run;
    char pattern[] = "/tmp/scrivo-convert-errors-XXXXXX";
    const int errors = mkstemp(pattern);
    if (errors < 0)
        return run;
    char outputPattern[] = "/tmp/scrivo-convert-output-XXXXXX";
    const int output = mkstemp(outputPattern);
    if (output < 0) {
        close(errors);
        std::remove(pattern);
        return run;
    }
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into argv_text, which must not change or go away before the exec.
    for (std::string& text : argv_text)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Files take any amount of output, so the parent can wait first and read afterwards; a
        // full pipe would block the child.
        dup2(errors, STDERR_FILENO);
        dup2(output, STDOUT_FILENO);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (unprivileged && geteuid() == 0 && !dropFileOverrides())
            _exit(120);
        // execvp returns only on failure. _exit then ends the child without running the exit
        // handlers or flushing the stdio buffers it copied from the test process; the caller sees
        // status 127, or 120 when the capabilities could not be dropped.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // A failed fork or a child ended by a signal leaves the status at -1.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    close(errors);
    std::ifstream in(pattern, std::ios::binary);
    run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(pattern);
    close(output);
    std::ifstream printed(outputPattern, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(printed), std::istreambuf_iterator<char>());
    std::remove(outputPattern);
    return run;
}

Convert_run runConvertTool(const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& environment, bool unprivileged)
{
    return runProgram(SCRIVO_CONVERT_TOOL, arguments, environment, unprivileged);
}
