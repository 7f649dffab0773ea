#pragma once
// Files and folders: the current directory, the program's own folder, file
// dates as date-time values, and path pieces. Paths use "/" only.
#include "platform/DateTime.h"

#include <string>
#include <string_view>

namespace zn {

// The current directory, without a trailing "/" (except the root "/").
std::string GetCurrentDir();
// Answers whether the change succeeded.
bool SetCurrentDir(const std::string& path);

// Puts the current directory back as it was when the guard was made.
class CurrentDirGuard {
public:
    CurrentDirGuard();
    ~CurrentDirGuard();
    CurrentDirGuard(const CurrentDirGuard&) = delete;
    CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;
    const std::string& Saved() const { return saved_; }

private:
    std::string saved_;
};

// The folder of the running program (from /proc/self/exe), without a
// trailing "/"; the current directory when it cannot be found.
std::string ProgramFolder();

// The file's last-write time in local time, milliseconds included; 0 when the
// file cannot be opened for reading.
TDateTime FileLastWriteTime(const std::string& path);

// A regular file (not a folder) exists at the path.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// `folder` and `name` with one "/" between them; `name` alone when folder is
// empty or name is absolute.
std::string PathJoin(std::string_view folder, std::string_view name);
// The part after the last "/".
std::string ExtractFileName(std::string_view path);
// The part up to and including the last "/" (empty when there is none).
std::string ExtractFilePath(std::string_view path);
// As ExtractFilePath without the trailing "/" (except the root "/").
std::string ExtractFileDir(std::string_view path);
// From the last "." of the file name on, the "." included; empty when none.
std::string ExtractFileExt(std::string_view path);
// The absolute path with ".", ".." and symbolic links resolved as far as the
// path exists (the rest taken as written).
std::string ExpandFileName(const std::string& path);

} // namespace zn
