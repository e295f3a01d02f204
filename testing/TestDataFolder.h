#pragma once

// One test's data folder: a fresh temporary folder (TestDir) that holds the settings, lock and
// recovery folders of the test (SetXdgEnvironment) and the data folder, <tmp>/<sub> or the
// temporary folder itself, as the working directory. Working directory and variables are put
// back at the end. Header only, for the tests of every folder.

#include "testing/TestDir.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

class TestDataFolder {
public:
    explicit TestDataFolder(const std::string& sub = std::string()) {
        if (!m_dir.ok()) return;
        m_dir.SetXdgEnvironment();
        m_data = sub.empty() ? m_dir.Path() : m_dir / sub;
        std::error_code error;
        std::filesystem::create_directories(m_data, error);
        m_ok = !error && chdir(m_data.c_str()) == 0;
    }
    TestDataFolder(const TestDataFolder&) = delete;
    TestDataFolder& operator=(const TestDataFolder&) = delete;

    bool ok() const { return m_ok; }
    // The temporary folder, and the data folder in it.
    const std::string& Path() const { return m_dir.Path(); }
    const std::string& DataPath() const { return m_data; }
    TestDir& Dir() { return m_dir; }

private:
    TestDir m_dir;
    std::string m_data;
    bool m_ok = false;
};
