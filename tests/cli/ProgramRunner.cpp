/*
 * Starts a program as a child whose three standard streams are files, then returns its exit code
 * and what it wrote. RunProgram writes the input, forks, lets the child redirect its streams and
 * exec, waits, and only then reads both capture files. With files instead of pipes, a child with
 * much output can't block while the parent waits.
 */
#include "tests/cli/ProgramRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/fixtures/TestSupport.h"

std::string ProgramPath() {
    const char* path = std::getenv("OLED2COE");
    return path ? path : "";
}

TProgramRun RunProgram(const std::vector<std::string>& arguments, const TRunOptions& options) {
    const TTempDir scratch;
    const std::string inPath = scratch / "in", outPath = scratch / "out", errPath = scratch / "err";
    WriteText(inPath, options.input);
    const std::string program = options.program.empty() ? ProgramPath() : options.program;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const std::string& stdoutPath = options.outputTo.empty() ? outPath : options.outputTo;
        const int in =
            open(options.inputFrom.empty() ? inPath.c_str() : options.inputFrom.c_str(), O_RDONLY);
        const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        // The streams are opened before this change of folder, so relative stream paths count from
        // the parent's folder and a relative program path from the new one.
        if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0) _exit(127);
        setenv("LC_ALL", options.locale.c_str(), 1);
        unsetenv("LANGUAGE");
        if (!options.localePath.empty()) setenv("LOCPATH", options.localePath.c_str(), 1);
        execv(program.c_str(), argv.data());
        // Reached only if execv fails; _exit skips the exit handlers and buffers copied from the
        // parent.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    TProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadText(outPath);
    run.err = ReadText(errPath);
    return run;
}
