#pragma once

// For the tests of this folder: a fresh data folder as the working directory, and small
// helpers to read and write files byte for byte.

#include "common/platform/FileSystem.h"
#include "testing/TestDataFolder.h"
#include "testing/TestDay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.ok()); }
    void TearDown() override { InjectWriteFaultForTesting(0); }

    static void WriteBytes(const std::string& path, const std::string& bytes) { TestDir::WriteBytes(path, bytes); }
    static std::string ReadBytes(const std::string& path) { return TestDir::ReadBytes(path); }
    // Everything below the data folder, relative paths in sorted order, folders with '/'.
    static std::string Tree() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(".")) {
            std::string name = e.path().lexically_relative(".").string();
            names.push_back(e.is_directory() ? name + "/" : name);
        }
        std::sort(names.begin(), names.end());
        std::string all;
        for (const auto& n : names) {
            all += n + "\n";
        }
        return all;
    }

    TestDataFolder m_folder{"data"};
    TestDir& m_dir = m_folder.Dir();
};
