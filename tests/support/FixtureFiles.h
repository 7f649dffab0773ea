#pragma once
// Reference files that a test compares its output with, byte for byte. In
// record mode (ZN_RECORD_FIXTURES=1) the test writes them instead; they are
// committed with the test, recorded before the change they guard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zn::test {

inline bool RecordingFixtures()
{
    const char* flag = std::getenv("ZN_RECORD_FIXTURES");
    return flag != nullptr && std::string(flag) == "1";
}

inline std::string ReadFixtureFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares `bytes` with the reference file at `path` (naming the first
// byte that differs), or writes the file in record mode.
inline void ExpectSameAsFixtureFile(const std::filesystem::path& path, const std::string& bytes)
{
    if (RecordingFixtures()) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const std::string expected = ReadFixtureFile(path);
    size_t first = 0;
    while (first < bytes.size() && first < expected.size() && bytes[first] == expected[first])
        ++first;
    EXPECT_TRUE(first == bytes.size() && first == expected.size())
        << path.filename().string() << " differs first at byte " << first << " (" << bytes.size()
        << " bytes, the reference " << expected.size() << ")";
}

} // namespace zn::test
