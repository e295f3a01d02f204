#pragma once

// Helpers for the installer's tests: running a program with its arguments as they are (never
// through a shell), and a fake install folder whose program records how it was started.
// Header only.

#include "testing/TestDir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// Runs args[0] (looked up in PATH) and waits for it, not for what it started (its output goes
// to a file, which a program it leaves running may keep open); `env` entries "NAME=value" are
// set for it.
inline ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    ProgramRun run;
    FILE* out = std::tmpfile();
    if (!out) return run;
    const pid_t child = fork();
    if (child == 0) {
        dup2(fileno(out), 1);
        dup2(fileno(out), 2);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::rewind(out);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) run.output.append(buffer, n);
    std::fclose(out);
    return run;
}

// A program that writes its working directory and then each argument, one a line, to `log`.
inline void WriteRecordingProgram(const std::string& path, const std::string& log) {
    auto quote = [](const std::string& s) {
        std::string q = "'";
        for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    // Written whole, then renamed, so that a reader never sees half of it.
    TestDir::WriteBytes(path, "#!/bin/sh\n{ pwd; for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done; } > " +
                                  quote(log + ".part") + " && mv " + quote(log + ".part") + " " + quote(log) + "\n");
    chmod(path.c_str(), 0755);
}

// Waits up to five seconds for a file to appear with some content.
inline std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        const std::string text = TestDir::ReadBytes(path);
        if (!text.empty() && text.back() == '\n') return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return TestDir::ReadBytes(path);
}
