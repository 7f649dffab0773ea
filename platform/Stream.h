#pragma once
// Byte streams: the abstract stream, a memory stream, a file stream, and a
// writer that replaces a file only once the new contents are complete.
// Numbers are little-endian. Every typed read comes in two forms:
//  - ReadXxx(value): lenient; on a short read it answers false and leaves
//    `value` as it was (the stream still moves past the bytes it had);
//  - ReadXxxStrict(): raises zn::Exception "Errore di lettura del flusso"
//    on a short read.
// Writes raise "Errore di scrittura del flusso" when the bytes cannot be written.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zn {

enum class SeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream() = default;
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Up to `count` bytes; answers the number read or written.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Answers the new position; a position before the start raises
    // zn::Exception "Errore di posizionamento nel flusso".
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual int64_t Size();
    virtual void SetSize(int64_t size) = 0;

    int64_t Position() { return Seek(0, SeekOrigin::soCurrent); }
    void SetPosition(int64_t position) { Seek(position, SeekOrigin::soBeginning); }
    // Bytes between the position and the end (0 when past the end).
    int64_t Remaining();

    // Exactly `count` bytes or an exception.
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    // Copies `count` bytes (the whole source from its start when count is 0)
    // from `source`; raises when the source has fewer. Answers the count.
    int64_t CopyFrom(TStream& source, int64_t count);

    bool ReadU8(uint8_t& value);
    bool ReadI16(int16_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadI32(int32_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadI64(int64_t& value);
    bool ReadDouble(double& value);

    uint8_t ReadU8Strict();
    int16_t ReadI16Strict();
    uint16_t ReadU16Strict();
    int32_t ReadI32Strict();
    uint32_t ReadU32Strict();
    int64_t ReadI64Strict();
    double ReadDoubleStrict();

    void WriteU8(uint8_t value);
    void WriteI16(int16_t value);
    void WriteU16(uint16_t value);
    void WriteI32(int32_t value);
    void WriteU32(uint32_t value);
    void WriteI64(int64_t value);
    void WriteDouble(double value);

    // Up to `count` raw bytes into `bytes` (never more than remain in the
    // stream, so a damaged length cannot force a huge allocation); answers
    // whether all of them were there.
    bool ReadBytes(std::string& bytes, int64_t count);
    void WriteBytes(std::string_view bytes);

    // Short string: a length byte and that many Windows-1252 bytes, decoded
    // to UTF-8. Lenient form: a missing length byte gives the empty text, a
    // cut text the bytes that were there; both answer false.
    bool ReadShortString(std::string& utf8);
    std::string ReadShortStringStrict();
    // Encodes to Windows-1252 and keeps the first 255 bytes.
    void WriteShortString(std::string_view utf8);

private:
    template <typename T> bool ReadLE(T& value);
    template <typename T> T ReadLEStrict();
    template <typename T> void WriteLE(T value);
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(data_.size()); }
    void SetSize(int64_t size) override;

    void Clear();
    const uint8_t* Memory() const { return data_.data(); }
    uint8_t* Memory() { return data_.data(); }
    const std::vector<uint8_t>& Bytes() const { return data_; }

    // The whole of `source` from its start; the position ends at 0.
    void LoadFromStream(TStream& source);
    void LoadFromFile(const std::string& path);
    // The whole buffer, from its start, into `target` at its position.
    void SaveToStream(TStream& target);
    void SaveToFile(const std::string& path);

private:
    std::vector<uint8_t> data_;
    int64_t position_ = 0;
};

enum class FileMode {
    fmOpenRead,      // existing file, reading
    fmOpenReadWrite, // existing file, reading and writing
    fmCreate         // new or emptied file, reading and writing
};

class TFileStream : public TStream {
public:
    // Raises zn::Exception "Cannot open file <path>" or "Cannot create file <path>".
    TFileStream(const std::string& path, FileMode mode);
    ~TFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetSize(int64_t size) override;

    const std::string& FileName() const { return path_; }
    // Writes what the system buffers to the disk; raises on failure.
    void Flush();
    void Close();

private:
    friend class SafeFileWriter;
    TFileStream(int handle, std::string path);

    int handle_ = -1;
    std::string path_;
};

// Saves a file through a temporary file in the same folder that is renamed
// over the target only by Commit, so a failed save never leaves a truncated
// file where a good one stood. Without Commit the destructor removes the
// temporary file and the target is untouched.
class SafeFileWriter {
public:
    // Raises zn::Exception "Cannot create file <target>".
    explicit SafeFileWriter(const std::string& targetPath);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    TStream& Stream();
    const std::string& TargetPath() const { return target_; }
    const std::string& TemporaryPath() const { return temporary_; }
    // Flushes, closes and renames; raises zn::Exception when any step fails
    // (the target then keeps its old contents).
    void Commit();
    bool Committed() const { return committed_; }

private:
    std::string target_;
    std::string temporary_;
    std::unique_ptr<TFileStream> stream_;
    bool committed_ = false;
};

} // namespace zn
