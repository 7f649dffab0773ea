/*
 * Checks the binary streams mostly against bytes spelled out by hand, so that a reader and a
 * writer sharing the same mistake cannot pass. Memory streams carry most of the tests, and the
 * last ones work on real files in a temporary folder. Lenient reads answer false when data runs
 * out, while the Strict ones raise. Reads and writes share one position per stream, so the order
 * of the calls within a test matters.
 */
#include "platform/Stream.h"

#include "TempDir.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

namespace zn {

namespace {

// A memory stream holding the given bytes, positioned at its start.
class StreamOf : public TMemoryStream {
public:
    explicit StreamOf(const std::string& bytes)
    {
        WriteBytes(bytes);
        // Writing leaves the position at the end; without this rewind the first read would find
        // nothing.
        SetPosition(0);
    }
};

// Takes the whole contents, wherever the position stands.
std::string BytesOf(const TMemoryStream& s)
{
    return std::string(s.Bytes().begin(), s.Bytes().end());
}

} // namespace

TEST(Stream, ReadsLittleEndianFieldsFromHandWrittenBytes)
{
    // The explicit length, 1+2+2+4+4+8+8 = 29, is needed because a bare literal would end at its
    // first zero byte, at offset 13.
    StreamOf s(std::string("\x01"
                                           "\xFE\xFF"
                                           "\x34\x12"
                                           "\x78\x56\x34\x12"
                                           "\xFF\xFF\xFF\xFF"
                                           "\x00\x00\x00\x00\x00\x00\xF0\x3F"
                                           "\x01\x00\x00\x00\x00\x00\x00\x80",
                                           29));
    EXPECT_EQ(s.ReadU8Strict(), 1);
    EXPECT_EQ(s.ReadI16Strict(), -2);
    EXPECT_EQ(s.ReadU16Strict(), 0x1234);
    EXPECT_EQ(s.ReadI32Strict(), 0x12345678);
    EXPECT_EQ(s.ReadU32Strict(), 0xFFFFFFFFu);
    EXPECT_EQ(s.ReadDoubleStrict(), 1.0);
    // The low byte is 01 and the top byte 80, which is the smallest 64-bit value plus one.
    EXPECT_EQ(s.ReadI64Strict(), INT64_MIN + 1);
    EXPECT_EQ(s.Position(), 29);
}

TEST(Stream, WritesLittleEndianFields)
{
    TMemoryStream s;
    s.WriteU8(0xAB);
    s.WriteI16(-2);
    s.WriteI32(0x12345678);
    s.WriteDouble(1.0);
    EXPECT_EQ(BytesOf(s), std::string("\xAB\xFE\xFF\x78\x56\x34\x12\x00\x00\x00\x00\x00\x00\xF0\x3F", 15));
}

TEST(Stream, LenientShortReadLeavesTheFieldAsItWas)
{
    StreamOf s("\x01\x02");
    int32_t field = 77;
    EXPECT_FALSE(s.ReadI32(field));
    EXPECT_EQ(field, 77);
    EXPECT_EQ(s.Position(), 2); // the bytes that were there are consumed
    uint8_t byte = 5;
    // The failed read before this used up the stream, so not even one byte is left.
    EXPECT_FALSE(s.ReadU8(byte));
    EXPECT_EQ(byte, 5);

    StreamOf t(std::string("\x10\x00", 2));
    int16_t small = 0;
    EXPECT_TRUE(t.ReadI16(small));
    EXPECT_EQ(small, 16);
}

TEST(Stream, StrictShortReadRaises)
{
    StreamOf s("\x01\x02\x03");
    try {
        s.ReadI32Strict();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Errore di lettura del flusso");
    }
    TMemoryStream empty;
    char buffer[4];
    EXPECT_THROW(empty.ReadBuffer(buffer, 1), Exception);
    // Asking for nothing succeeds even on an empty stream.
    EXPECT_NO_THROW(empty.ReadBuffer(buffer, 0));
}

TEST(Stream, ShortStrings)
{
    // The literals are split because a hex escape would swallow a following "b" as another digit.
    // Byte 0x80 is the euro sign in the stream and three bytes of UTF-8 in memory.
    StreamOf s("\x03" "a\x80" "b");
    EXPECT_EQ(s.ReadShortStringStrict(), "a\xE2\x82\xAC" "b");

    // Length 5 with two bytes left: the two bytes, and a false answer.
    StreamOf cut("\x05" "ab");
    std::string text = "old";
    EXPECT_FALSE(cut.ReadShortString(text));
    EXPECT_EQ(text, "ab");
    // No length byte at all: the empty text.
    text = "old";
    // The call before consumed the length byte and both letters, so this one starts at the end.
    EXPECT_FALSE(cut.ReadShortString(text));
    EXPECT_EQ(text, "");
    StreamOf cut2("\x05" "ab");
    EXPECT_THROW(cut2.ReadShortStringStrict(), Exception);

    TMemoryStream out;
    out.WriteShortString("\xE2\x82\xAC");
    EXPECT_EQ(BytesOf(out), "\x01\x80");
    TMemoryStream longOut;
    // The length is a single byte, so 300 characters are cut to 255, and the stream holds 1 + 255
    // = 256 bytes.
    longOut.WriteShortString(std::string(300, 'x'));
    EXPECT_EQ(longOut.Size(), 256);
    EXPECT_EQ(longOut.Bytes()[0], 255);
}

TEST(Stream, DamagedLengthDoesNotAllocateBeyondTheStream)
{
    StreamOf s("abc");
    std::string bytes;
    // The count claims 2^40 bytes where three exist; the call must hand over those three and
    // answer false.
    EXPECT_FALSE(s.ReadBytes(bytes, int64_t(1) << 40));
    EXPECT_EQ(bytes, "abc");
    EXPECT_FALSE(s.ReadBytes(bytes, -1));
}

TEST(Stream, SeekingAndGrowing)
{
    StreamOf s("abc");
    EXPECT_THROW(s.Seek(-1, SeekOrigin::soBeginning), Exception);
    // One back from the end of three bytes is position 2.
    EXPECT_EQ(s.Seek(-1, SeekOrigin::soEnd), 2);
    // Seeking past the end is allowed and does not grow the stream by itself; reads there give 0
    // bytes, and Remaining is 0 rather than negative.
    EXPECT_EQ(s.Seek(10, SeekOrigin::soBeginning), 10);
    char c = 0;
    EXPECT_EQ(s.Read(&c, 1), 0);
    EXPECT_EQ(s.Remaining(), 0);
    s.WriteU8('z'); // past the end: the gap is zero-filled
    // Three letters, seven zeros for positions 3 to 9, then z at position 10 make 11 bytes.
    EXPECT_EQ(BytesOf(s), std::string("abc\0\0\0\0\0\0\0z", 11));
    s.SetSize(2);
    // Shrinking pulls the position back from 11 to the new end.
    EXPECT_EQ(s.Position(), 2);
    EXPECT_EQ(BytesOf(s), "ab");
}

TEST(Stream, CopyFromTakesExactlyTheCount)
{
    StreamOf source("0123456789");
    source.SetPosition(2);
    TMemoryStream target;
    EXPECT_EQ(target.CopyFrom(source, 3), 3);
    EXPECT_EQ(BytesOf(target), "234");
    // Only five bytes follow position 5, so a copy of 100 cannot be met and raises instead of
    // returning a smaller count.
    EXPECT_THROW(target.CopyFrom(source, 100), Exception);
    TMemoryStream whole;
    // A count of 0 means the whole source from its start, wherever the earlier copies left its
    // position.
    whole.CopyFrom(source, 0);
    EXPECT_EQ(BytesOf(whole), "0123456789");
}

TEST(Stream, FileStreamReadsWhatItWrote)
{
    test::TempDir dir;
    const std::string path = dir.File("data.bin");
    {
        // The inner block destroys the writer before the file is read back.
        TFileStream out(path, FileMode::fmCreate);
        out.WriteI32(-5);
        out.WriteShortString("ok");
    }
    EXPECT_EQ(dir.Read("data.bin"), std::string("\xFB\xFF\xFF\xFF\x02ok", 7));
    TFileStream in(path, FileMode::fmOpenRead);
    EXPECT_EQ(in.Size(), 7);
    EXPECT_EQ(in.ReadI32Strict(), -5);
    EXPECT_EQ(in.ReadShortStringStrict(), "ok");
    int32_t field = 3;
    EXPECT_FALSE(in.ReadI32(field));
    EXPECT_EQ(field, 3);
    // Writing to a read-only stream reports 0 bytes and does not raise.
    EXPECT_EQ(in.Write("x", 1), 0); // opened for reading only

    TMemoryStream loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.Size(), 7);
    // Loading leaves the position at the start, ready for reading.
    EXPECT_EQ(loaded.Position(), 0);
}

TEST(Stream, FileErrorsNameThePath)
{
    test::TempDir dir;
    const std::string missing = dir.File("missing.znf");
    try {
        TFileStream in(missing, FileMode::fmOpenRead);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Cannot open file " + missing);
    }
    const std::string nowhere = dir.File("no/such/folder.rtf");
    try {
        TFileStream out(nowhere, FileMode::fmCreate);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Cannot create file " + nowhere);
    }
    // A folder exists but cannot be opened as a file.
    EXPECT_THROW(TFileStream(dir.Path(), FileMode::fmOpenRead), Exception);
}

TEST(Stream, SafeFileWriterReplacesTheTargetOnlyOnCommit)
{
    test::TempDir dir;
    dir.Write("report.znp", "old");
    {
        SafeFileWriter writer(dir.File("report.znp"));
        writer.Stream().WriteBytes("new contents");
        EXPECT_EQ(dir.EntryCount(), 2); // the temporary file sits beside the target
        EXPECT_EQ(ExtractFileDir(writer.TemporaryPath()), dir.Path());
        // Destroyed without Commit: an interrupted save.
    }
    EXPECT_EQ(dir.Read("report.znp"), "old");
    EXPECT_EQ(dir.EntryCount(), 1);

    {
        SafeFileWriter writer(dir.File("report.znp"));
        writer.Stream().WriteBytes("new contents");
        writer.Commit();
        EXPECT_TRUE(writer.Committed());
    }
    EXPECT_EQ(dir.Read("report.znp"), "new contents");
    EXPECT_EQ(dir.EntryCount(), 1);

    // A new file, through TMemoryStream::SaveToFile.
    StreamOf s("abc");
    s.SaveToFile(dir.File("page.emf"));
    EXPECT_EQ(dir.Read("page.emf"), "abc");
    EXPECT_EQ(dir.EntryCount(), 2);

    // The temporary file needs the target's folder, so a missing folder already fails in the
    // constructor, before anything is written.
    EXPECT_THROW(SafeFileWriter(dir.File("no/such/file")), Exception);
}

} // namespace zn
