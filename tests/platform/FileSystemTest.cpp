/*
 * Runs the file system helpers against real folders and files, and the path helpers against plain
 * strings. Tests that need files make them in a TempDir of their own. Those that change the
 * current directory, which the whole process shares, hold a CurrentDirGuard so that later tests
 * start from the old one.
 */
#include "platform/FileSystem.h"

#include "TempDir.h"

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zn {

TEST(FileSystem, CurrentDirGuardPutsTheDirectoryBack)
{
    test::TempDir dir;
    const std::string before = GetCurrentDir();
    {
        // The inner block ends the guard's life before the last check, and while dir still exists.
        CurrentDirGuard guard;
        EXPECT_EQ(guard.Saved(), before);
        ASSERT_TRUE(SetCurrentDir(dir.Path()));
        EXPECT_EQ(GetCurrentDir(), dir.Path());
        // A refused change leaves the directory where the last successful one put it.
        EXPECT_FALSE(SetCurrentDir(dir.File("missing")));
        EXPECT_EQ(GetCurrentDir(), dir.Path());
    }
    EXPECT_EQ(GetCurrentDir(), before);
}

TEST(FileSystem, ProgramFolderHoldsTheRunningProgram)
{
    const std::string folder = ProgramFolder();
    EXPECT_TRUE(FileExists(PathJoin(folder, "tests_platform")));
    // The folder comes without a closing slash, as from ExtractFileDir and unlike ExtractFilePath.
    EXPECT_NE(folder.back(), '/');
}

TEST(FileSystem, LastWriteTimeInLocalTime)
{
    test::TempDir dir;
    dir.Write("Reporrt.znf", "x");
    std::tm local{};
    local.tm_year = 2001 - 1900;
    // Months count from 0 and years from 1900, so this is 3 February 2001.
    local.tm_mon = 1;
    local.tm_mday = 3;
    local.tm_hour = 4;
    local.tm_min = 5;
    local.tm_sec = 6;
    // With -1 mktime works out for itself whether daylight saving time holds on that date.
    local.tm_isdst = -1;
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::mktime(&local);
    // These are the 789 milliseconds expected below; a result cut to whole seconds would fail.
    times[0].tv_nsec = times[1].tv_nsec = 789000000;
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.File("Reporrt.znf").c_str(), times, 0), 0);

    EXPECT_DOUBLE_EQ(FileLastWriteTime(dir.File("Reporrt.znf")), EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 6, 789));
    EXPECT_EQ(FileLastWriteTime(dir.File("missing.znf")), 0.0);
}

TEST(FileSystem, ExistenceOfFilesAndFolders)
{
    test::TempDir dir;
    dir.Write("a.znf", "");
    EXPECT_TRUE(FileExists(dir.File("a.znf")));
    EXPECT_FALSE(FileExists(dir.File("b.znf")));
    EXPECT_FALSE(FileExists(dir.Path())); // a folder is no file
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirectoryExists(dir.Path()));
    EXPECT_FALSE(DirectoryExists(dir.File("a.znf")));
}

TEST(FileSystem, PathPieces)
{
    EXPECT_EQ(PathJoin("a", "b"), "a/b");
    EXPECT_EQ(PathJoin("a/", "b"), "a/b");
    EXPECT_EQ(PathJoin("", "b"), "b");
    // An absolute second part stands alone and the first is dropped.
    EXPECT_EQ(PathJoin("a", "/b"), "/b");
    EXPECT_EQ(PathJoin("/home/u", "znReport.rtf"), "/home/u/znReport.rtf");

    EXPECT_EQ(ExtractFileName("/a/b/c.znf"), "c.znf");
    EXPECT_EQ(ExtractFileName("c.znf"), "c.znf");
    EXPECT_EQ(ExtractFileName("/a/"), "");
    EXPECT_EQ(ExtractFilePath("/a/b/c.znf"), "/a/b/");
    EXPECT_EQ(ExtractFilePath("c.znf"), "");
    EXPECT_EQ(ExtractFileDir("/a/b/c.znf"), "/a/b");
    // The root keeps its slash; an empty result means a name without a folder.
    EXPECT_EQ(ExtractFileDir("/c.znf"), "/");
    EXPECT_EQ(ExtractFileDir("c.znf"), "");
    EXPECT_EQ(ExtractFileExt("/a/b/c.znf"), ".znf");
    EXPECT_EQ(ExtractFileExt("x.tar.gz"), ".gz");
    // A dot before the last slash belongs to a folder's name and starts no extension.
    EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
    EXPECT_EQ(ExtractFileExt("Reporrt"), "");
}

TEST(FileSystem, ExpandFileNameGivesTheCanonicalAbsolutePath)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.File("d"));
    std::filesystem::create_directory_symlink(dir.File("d"), dir.File("link"));
    // Declared after dir and so destroyed before it: the process leaves the folder first.
    CurrentDirGuard guard;
    ASSERT_TRUE(SetCurrentDir(dir.Path()));
    EXPECT_EQ(ExpandFileName("d/../d/./x.znf"), dir.File("d/x.znf"));
    EXPECT_EQ(ExpandFileName("link/x.znf"), dir.File("d/x.znf"));
    EXPECT_EQ(ExpandFileName("d/"), dir.File("d"));
    // The pair "missing/.." folds away although no such folder exists.
    EXPECT_EQ(ExpandFileName("missing/../y"), dir.File("y"));
    EXPECT_EQ(ExpandFileName(""), dir.Path());
}

} // namespace zn
