// Saving a page as an EMF file: through a unique temporary file beside the
// target, so that a file of any name already there is left alone and a
// failed save keeps the old file as it was.
#include "platform/Metafile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "EmfTestSupport.h"
#include "TempDir.h"
#include "platform/Exception.h"

namespace zn {
namespace {

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TMetafile Page()
{
    return emftest::RecordPage(50, 50, [](TMetafileCanvas& canvas) { canvas.Rectangle(1, 1, 20, 20); });
}

// For its lifetime no file of this process may grow beyond `bytes` (as on a
// full disk: the write fails, and the signal it would raise is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST(MetafileSave, FileNamedLikeATemporaryOneIsLeftAlone)
{
    test::TempDir dir;
    dir.Write("page.emf", "old page");
    dir.Write("page.emf.~tmp", "someone else's file");
    const TMetafile page = Page();

    page.SaveToFile(dir.File("page.emf"));

    EXPECT_EQ(dir.Read("page.emf"), Text(page.Bytes()));
    EXPECT_EQ(dir.Read("page.emf.~tmp"), "someone else's file");
    EXPECT_EQ(dir.EntryCount(), 2);
}

TEST(MetafileSave, FailedWriteKeepsTheOldFile)
{
    test::TempDir dir;
    dir.Write("page.emf", "old page");
    const TMetafile page = Page();
    ASSERT_GT(page.Bytes().size(), 100u);
    try {
        FileSizeLimit full(100);
        page.SaveToFile(dir.File("page.emf"));
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), "Impossibile scrivere il file " + dir.File("page.emf"));
    }
    EXPECT_EQ(dir.Read("page.emf"), "old page");
    EXPECT_EQ(dir.EntryCount(), 1); // no temporary file left behind
}

TEST(MetafileSave, MissingFolderRaises)
{
    test::TempDir dir;
    const std::string path = dir.File("no/page.emf");
    try {
        Page().SaveToFile(path);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), "Impossibile creare il file " + path);
    }
    EXPECT_EQ(dir.EntryCount(), 0);
}

} // namespace
} // namespace zn
