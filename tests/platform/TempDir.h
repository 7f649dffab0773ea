/*
 * Creates a uniquely named folder for the life of the object, resolves file names inside it for
 * the helpers, and deletes the tree at the end.
 */
#pragma once
// A fresh folder under /tmp for one test, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zn::test {

class TempDir {
public:
    TempDir()
    {
        // mkdtemp overwrites the X characters in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "zn-platform-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data()))
            path_ = std::filesystem::canonical(made).string();
    }
    ~TempDir()
    {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) const
    {
        // Binary mode keeps line ends unchanged, so byte comparisons hold.
        std::ofstream out(File(name), std::ios::binary);
        out << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int EntryCount() const
    {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path_))
            ++n;
        return n;
    }

private:
    std::string path_;
};

} // namespace zn::test
