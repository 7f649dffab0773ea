/*
 * Wraps POSIX calls and std::filesystem so that a failed system call comes back as an empty
 * string, false, 0 or the path as given, not as a filesystem exception. PathJoin and the Extract
 * functions work on the text alone and never look at the disk, so they also serve paths that do
 * not exist. The current directory belongs to the whole process, so changing or restoring it
 * affects relative paths in every thread.
 */
#include "platform/FileSystem.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zn {

namespace fs = std::filesystem;

namespace {

// Stops at one character so that the root stays "/": "/usr//" becomes "/usr" and "//" becomes "/".
std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string GetCurrentDir()
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? std::string() : WithoutTrailingSlash(current.string());
}

bool SetCurrentDir(const std::string& path)
{
    return !path.empty() && ::chdir(path.c_str()) == 0;
}

CurrentDirGuard::CurrentDirGuard() : saved_(GetCurrentDir()) {}

// An empty saved_ means the directory could not be read at construction; the current one is then
// left alone.
CurrentDirGuard::~CurrentDirGuard()
{
    if (!saved_.empty())
        SetCurrentDir(saved_);
}

std::string ProgramFolder()
{
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error || exe.empty())
        return GetCurrentDir();
    return WithoutTrailingSlash(exe.parent_path().string());
}

TDateTime FileLastWriteTime(const std::string& path)
{
    // Opening the file, rather than a plain stat, is what makes an unreadable file answer 0.
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return 0;
    struct stat info {};
    const int result = ::fstat(handle, &info);
    ::close(handle);
    if (result != 0)
        return 0;
    const std::time_t seconds = info.st_mtim.tv_sec;
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return 0;
    TDateTime date = 0;
    TDateTime time = 0;
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // Truncation keeps this within 0 to 999: 999999999 ns gives 999, not 1000.
    const int ms = static_cast<int>(info.st_mtim.tv_nsec / 1000000);
    if (!TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date) ||
        !TryEncodeTime(local.tm_hour, local.tm_min, second, ms, time))
        return 0;
    // Before day zero the time counts away from zero: date -1 at 06:00 is -1.25, not -0.75.
    return date >= 0 ? date + time : date - time;
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    // stat follows symbolic links, so a dangling one answers false; a device or pipe answers true.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string PathJoin(std::string_view folder, std::string_view name)
{
    if (folder.empty() || (!name.empty() && name.front() == '/'))
        return std::string(name);
    std::string out(folder);
    if (out.back() != '/')
        out.push_back('/');
    out.append(name);
    return out;
}

std::string ExtractFileName(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtractFilePath(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtractFileDir(std::string_view path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

std::string ExtractFileExt(std::string_view path)
{
    // Only the file name is searched, so "a.b/c" has no extension, while ".profile" is all
    // extension.
    const std::string name = ExtractFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ExpandFileName(const std::string& path)
{
    std::error_code error;
    fs::path absolute = fs::absolute(path.empty() ? fs::path(".") : fs::path(path), error);
    if (error)
        return path;
    // If links cannot be resolved, "." and ".." are still removed by text alone.
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    const fs::path result = error ? absolute.lexically_normal() : canonical.lexically_normal();
    return WithoutTrailingSlash(result.string());
}

} // namespace zn
