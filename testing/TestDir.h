#pragma once

// A fresh temporary folder for one test, removed with everything in it at the end. With
// SetXdgEnvironment the settings file and the lock files of the test also live in it, and the
// variables are restored afterwards; the working directory is put back as well, so a test may
// chdir into the folder. Header only, for the tests of every folder.

#include <ftw.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class TestDir {
public:
    TestDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vv-test.XXXXXX";
        if (mkdtemp(pattern.data())) m_path = pattern;
        std::string cwd(4096, '\0');
        if (getcwd(cwd.data(), cwd.size())) m_oldCwd = cwd.c_str();
    }
    ~TestDir() {
        if (!m_oldCwd.empty()) {
            [[maybe_unused]] const int back = chdir(m_oldCwd.c_str());
        }
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        if (!m_path.empty())
            nftw(
                m_path.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
                FTW_DEPTH | FTW_PHYS);
    }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    bool ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // XDG_CONFIG_HOME = <dir>/config, XDG_STATE_HOME = <dir>/state, XDG_CACHE_HOME =
    // <dir>/cache (not created), XDG_RUNTIME_DIR = <dir>/run (mode 0700).
    void SetXdgEnvironment() {
        SetEnv("XDG_CONFIG_HOME", *this / "config");
        SetEnv("XDG_CACHE_HOME", *this / "cache");
        SetEnv("XDG_STATE_HOME", *this / "state");
        const std::string run = *this / "run";
        mkdir(run.c_str(), 0700);
        SetEnv("XDG_RUNTIME_DIR", run);
    }
    // A file's bytes, written with its parent folders / read whole ("" when missing).
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        const auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent);
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Permissions do not stop root, and the tests may run as root: RunAsNonRoot runs `fn` in a
    // child process that, under root, gave root up for nobody (kNonRootId), with this folder
    // made reachable for it. Returns fn's result (0..254) as the child's exit code; 255 when
    // root could not be given up, -1 when the child did not exit.
    static constexpr int kNonRootId = 65534;
    int RunAsNonRoot(const std::function<int()>& fn) const {
        const bool root = geteuid() == 0;
        if (root && chmod(m_path.c_str(), 0755) != 0) return 255;
        const pid_t child = fork();
        if (child < 0) return -1;
        if (child == 0) {
            if (root && (setgroups(0, nullptr) != 0 || setgid(kNonRootId) != 0 || setuid(kNonRootId) != 0)) _exit(255);
            _exit(fn());
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    // Under root, gives `path` to the user that RunAsNonRoot runs as, so that it is that
    // user's own file or folder.
    static bool GiveToNonRoot(const std::string& path) {
        return geteuid() != 0 || lchown(path.c_str(), kNonRootId, kNonRootId) == 0;
    }

    // Sets (or, with nullptr, unsets) a variable until the end of the test.
    void SetEnv(const std::string& name, const char* value) {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    void SetEnv(const std::string& name, const std::string& value) { SetEnv(name, value.c_str()); }

private:
    std::string m_path;
    std::string m_oldCwd;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// While it lives, a read that would wait forever or fill the memory ends the test program
// (SIGALRM) or fails its allocation, instead of hanging the machine.
class BoundedRead {
public:
    BoundedRead() {
        getrlimit(RLIMIT_AS, &m_old);
        rlimit bounded = m_old;
        bounded.rlim_cur = std::min<rlim_t>(m_old.rlim_cur, rlim_t{4} << 30);
        setrlimit(RLIMIT_AS, &bounded);
        alarm(20);
    }
    ~BoundedRead() {
        alarm(0);
        setrlimit(RLIMIT_AS, &m_old);
    }
    BoundedRead(const BoundedRead&) = delete;
    BoundedRead& operator=(const BoundedRead&) = delete;

private:
    rlimit m_old{};
};
