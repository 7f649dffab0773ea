/*
 * Moves bytes to and from memory or files through a common base, whose typed reads, writes and
 * copies rest on the Read, Write and Seek of the derived stream. Read and Write may answer fewer
 * bytes than asked; ReadBuffer and WriteBuffer turn a shortfall into an exception. The memory
 * stream keeps a vector and a position that may lie past its end, while the file stream owns a
 * descriptor. SafeFileWriter lends out a file stream on a temporary file, and the caller must
 * finish with Commit for the target to change.
 */
#include "platform/Stream.h"

#include "platform/Codec.h"
#include "platform/Exception.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zn {

namespace {

const char* const kReadError = "Errore di lettura del flusso";
const char* const kWriteError = "Errore di scrittura del flusso";
const char* const kSeekError = "Errore di posizionamento nel flusso";

// ReadLE and WriteLE copy a number's bytes exactly as they lie in memory, which is the stream's
// order only on such a host.
static_assert(std::endian::native == std::endian::little, "the stream layer assumes a little-endian host");

} // namespace

// ---- TStream ----

int64_t TStream::Size()
{
    // The end is found by seeking to it, so the position is remembered first and put back
    // afterwards.
    const int64_t position = Position();
    const int64_t size = Seek(0, SeekOrigin::soEnd);
    Seek(position, SeekOrigin::soBeginning);
    return size;
}

int64_t TStream::Remaining()
{
    const int64_t rest = Size() - Position();
    return rest > 0 ? rest : 0;
}

void TStream::ReadBuffer(void* buffer, int64_t count)
{
    // A count of zero or less does nothing, so the buffer may then be null. After a shortfall the
    // bytes that were read stay consumed.
    if (count > 0 && Read(buffer, count) != count)
        throw Exception(kReadError);
}

void TStream::WriteBuffer(const void* buffer, int64_t count)
{
    if (count > 0 && Write(buffer, count) != count)
        throw Exception(kWriteError);
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
    // Only a count of 0 rewinds the source; any other count copies from where the source stands.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    uint8_t buffer[65536];
    int64_t left = count;
    while (left > 0) {
        // For 150000 bytes the chunks are 65536, 65536 and 18928.
        const int64_t chunk = left < static_cast<int64_t>(sizeof buffer) ? left : static_cast<int64_t>(sizeof buffer);
        source.ReadBuffer(buffer, chunk);
        WriteBuffer(buffer, chunk);
        left -= chunk;
    }
    return count;
}

template <typename T> bool TStream::ReadLE(T& value)
{
    // Read into a local first, so that a short read leaves the caller's value alone.
    T read{};
    if (Read(&read, sizeof(T)) != static_cast<int64_t>(sizeof(T)))
        return false;
    value = read;
    return true;
}

template <typename T> T TStream::ReadLEStrict()
{
    T value{};
    ReadBuffer(&value, sizeof(T));
    return value;
}

template <typename T> void TStream::WriteLE(T value)
{
    WriteBuffer(&value, sizeof(T));
}

bool TStream::ReadU8(uint8_t& value) { return ReadLE(value); }
bool TStream::ReadI16(int16_t& value) { return ReadLE(value); }
bool TStream::ReadU16(uint16_t& value) { return ReadLE(value); }
bool TStream::ReadI32(int32_t& value) { return ReadLE(value); }
bool TStream::ReadU32(uint32_t& value) { return ReadLE(value); }
bool TStream::ReadI64(int64_t& value) { return ReadLE(value); }
bool TStream::ReadDouble(double& value) { return ReadLE(value); }

uint8_t TStream::ReadU8Strict() { return ReadLEStrict<uint8_t>(); }
int16_t TStream::ReadI16Strict() { return ReadLEStrict<int16_t>(); }
uint16_t TStream::ReadU16Strict() { return ReadLEStrict<uint16_t>(); }
int32_t TStream::ReadI32Strict() { return ReadLEStrict<int32_t>(); }
uint32_t TStream::ReadU32Strict() { return ReadLEStrict<uint32_t>(); }
int64_t TStream::ReadI64Strict() { return ReadLEStrict<int64_t>(); }
double TStream::ReadDoubleStrict() { return ReadLEStrict<double>(); }

void TStream::WriteU8(uint8_t value) { WriteLE(value); }
void TStream::WriteI16(int16_t value) { WriteLE(value); }
void TStream::WriteU16(uint16_t value) { WriteLE(value); }
void TStream::WriteI32(int32_t value) { WriteLE(value); }
void TStream::WriteU32(uint32_t value) { WriteLE(value); }
void TStream::WriteI64(int64_t value) { WriteLE(value); }
void TStream::WriteDouble(double value) { WriteLE(value); }

bool TStream::ReadBytes(std::string& bytes, int64_t count)
{
    // A negative count, as a damaged file may hold, gives empty bytes and false; zero gives empty
    // bytes and true.
    if (count <= 0) {
        bytes.clear();
        return count == 0;
    }
    const int64_t available = Remaining();
    // With 1000 bytes asked for and 12 left, 12 are allocated and read, and the answer is false.
    const int64_t wanted = count < available ? count : available;
    bytes.resize(static_cast<size_t>(wanted));
    const int64_t got = wanted > 0 ? Read(bytes.data(), wanted) : 0;
    // Trims the text to what Read delivered, which may be less than Remaining promised.
    bytes.resize(static_cast<size_t>(got > 0 ? got : 0));
    return got == count;
}

void TStream::WriteBytes(std::string_view bytes)
{
    WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

bool TStream::ReadShortString(std::string& utf8)
{
    uint8_t length = 0;
    if (!ReadU8(length)) {
        utf8.clear();
        return false;
    }
    std::string bytes;
    // A length byte of 10 followed by only 4 bytes decodes those 4 and answers false.
    const bool whole = ReadBytes(bytes, length);
    utf8 = DecodeAnsi(bytes);
    return whole;
}

std::string TStream::ReadShortStringStrict()
{
    const uint8_t length = ReadU8Strict();
    std::string bytes(length, '\0');
    ReadBuffer(bytes.data(), length);
    return DecodeAnsi(bytes);
}

void TStream::WriteShortString(std::string_view utf8)
{
    // The cut is made on the encoded text, where a character is one byte, so it cannot split one
    // as a cut in UTF-8 could. The length must also fit its single byte.
    std::string bytes = EncodeAnsi(utf8);
    if (bytes.size() > 255)
        bytes.resize(255);
    WriteU8(static_cast<uint8_t>(bytes.size()));
    WriteBytes(bytes);
}

// ---- TMemoryStream ----

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
    const int64_t size = Size();
    if (count <= 0 || position_ >= size)
        return 0;
    // Comparing with the bytes left, rather than adding count to the position, keeps a huge count
    // from overflowing.
    const int64_t n = count < size - position_ ? count : size - position_;
    std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    const int64_t end = position_ + count;
    // Writing past the end fills the gap with zeros: with 4 bytes held and the position at 10,
    // writing 2 gives 12 bytes, of which 4 to 9 are zero.
    if (end > Size())
        data_.resize(static_cast<size_t>(end));
    std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    int64_t base = 0;
    if (origin == SeekOrigin::soCurrent)
        base = position_;
    else if (origin == SeekOrigin::soEnd)
        base = Size();
    // A target past the end is accepted, and the buffer grows only when something is written
    // there. An offset of -4 from the end of 10 bytes gives 6.
    const int64_t target = base + offset;
    if (target < 0)
        throw Exception(kSeekError);
    position_ = target;
    return position_;
}

void TMemoryStream::SetSize(int64_t size)
{
    if (size < 0)
        size = 0;
    data_.resize(static_cast<size_t>(size));
    if (position_ > size)
        position_ = size;
}

void TMemoryStream::Clear()
{
    data_.clear();
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source)
{
    source.SetPosition(0);
    const int64_t size = source.Size();
    // Filled apart from data_, so a source that fails midway leaves the old contents in place.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    source.ReadBuffer(bytes.data(), size);
    data_ = std::move(bytes);
    position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& path)
{
    TFileStream file(path, FileMode::fmOpenRead);
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& target)
{
    target.WriteBuffer(data_.data(), Size());
}

void TMemoryStream::SaveToFile(const std::string& path)
{
    // If writing raises, Commit is not reached and the writer's destructor drops the temporary
    // file.
    SafeFileWriter writer(path);
    SaveToStream(writer.Stream());
    writer.Commit();
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& path, FileMode mode) : path_(path)
{
    switch (mode) {
    case FileMode::fmOpenRead:
        // O_CLOEXEC keeps the descriptor from passing to programs this process starts.
        handle_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        break;
    case FileMode::fmOpenReadWrite:
        handle_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        break;
    case FileMode::fmCreate:
        handle_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        break;
    }
    if (handle_ < 0)
        throw Exception((mode == FileMode::fmCreate ? "Cannot create file " : "Cannot open file ") + path);
    struct stat info {};
    // A directory can be opened for reading, so it is turned away here. The descriptor is closed
    // by hand because the destructor does not run when a constructor throws.
    if (::fstat(handle_, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(handle_);
        handle_ = -1;
        throw Exception((mode == FileMode::fmCreate ? "Cannot create file " : "Cannot open file ") + path);
    }
}

// Takes over a descriptor that is already open; the destructor or Close will close it.
TFileStream::TFileStream(int handle, std::string path) : handle_(handle), path_(std::move(path)) {}

// A failing close goes unreported here; call Close first to hear of it.
TFileStream::~TFileStream()
{
    if (handle_ >= 0)
        ::close(handle_);
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    if (handle_ < 0 || count <= 0)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    // The system may deliver less than asked, so reading goes on until count is met. An
    // interrupted call is repeated; end of file or an error stops the loop and answers what was
    // read so far.
    while (done < count) {
        const ssize_t n = ::read(handle_, out + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    if (handle_ < 0 || count <= 0)
        return 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    int64_t done = 0;
    // Repeats after partial writes as Read does. A full disk shows as a count that is too small,
    // which WriteBuffer turns into an exception.
    while (done < count) {
        const ssize_t n = ::write(handle_, in + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, SeekOrigin origin)
{
    const int whence = origin == SeekOrigin::soBeginning ? SEEK_SET : (origin == SeekOrigin::soCurrent ? SEEK_CUR : SEEK_END);
    // A closed stream counts as a failed seek, so Position and Size raise on it too.
    const off_t result = handle_ < 0 ? -1 : ::lseek(handle_, static_cast<off_t>(offset), whence);
    if (result < 0)
        throw Exception(kSeekError);
    return static_cast<int64_t>(result);
}

void TFileStream::SetSize(int64_t size)
{
    if (handle_ < 0 || ::ftruncate(handle_, static_cast<off_t>(size < 0 ? 0 : size)) != 0)
        throw Exception(kWriteError);
    // ftruncate leaves the file position where it was; without this step the next write after
    // shrinking would leave a gap of zeros.
    if (Position() > size)
        Seek(size, SeekOrigin::soBeginning);
}

void TFileStream::Flush()
{
    // EINVAL means that the descriptor's kind cannot be synchronised, such as a pipe, and is not
    // taken for a failed write.
    if (handle_ >= 0 && ::fsync(handle_) != 0 && errno != EINVAL)
        throw Exception(kWriteError);
}

void TFileStream::Close()
{
    if (handle_ >= 0) {
        const int result = ::close(handle_);
        // Forgotten before the result is checked, so that neither a second Close nor the
        // destructor closes the same number again.
        handle_ = -1;
        if (result != 0 && errno != EINTR)
            throw Exception(kWriteError);
    }
}

// ---- SafeFileWriter ----

namespace {

// "a.txt" gives ".", "/a.txt" gives "/", and "/x/a.txt" gives "/x".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A path ending in a slash gives an empty name, which SafeFileWriter refuses.
std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permissions that a plain create would give, or those of the file replaced.
mode_t ModeForTarget(const std::string& target)
{
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0)
        return info.st_mode & 07777;
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives a
    // new file 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

SafeFileWriter::SafeFileWriter(const std::string& targetPath) : target_(targetPath)
{
    const std::string name = NameOf(targetPath);
    if (name.empty())
        throw Exception("Cannot create file " + targetPath);
    // "/x/report.dat" gives "/x/.report.dat.XXXXXX". Staying in the target's folder keeps both
    // names on one file system, which rename needs.
    std::string pattern = FolderOf(targetPath) + "/." + name + ".XXXXXX";
    // Replaces the X's in pattern with the name it created. The file starts out private to its
    // owner, hence the change of mode that follows.
    const int handle = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (handle < 0)
        throw Exception("Cannot create file " + targetPath);
    ::fchmod(handle, ModeForTarget(targetPath));
    temporary_ = pattern;
    stream_.reset(new TFileStream(handle, temporary_));
}

SafeFileWriter::~SafeFileWriter()
{
    if (!committed_) {
        // Closes the file before its name is removed.
        stream_.reset();
        ::unlink(temporary_.c_str());
    }
}

TStream& SafeFileWriter::Stream()
{
    return *stream_;
}

void SafeFileWriter::Commit()
{
    if (committed_)
        return;
    // The contents must be on the disk before the rename; otherwise a crash could leave the
    // target's name on an incomplete file. The error is raised again with the target's name, as
    // callers do not know the temporary one.
    try {
        stream_->Flush();
        stream_->Close();
    } catch (const Exception&) {
        throw Exception("Cannot create file " + target_);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        throw Exception("Cannot create file " + target_);
    // Set only after the rename, so that after any earlier failure the destructor still removes
    // the temporary file.
    committed_ = true;
    // Make the rename itself durable; a failure here loses nothing already written.
    const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The target is already replaced by now, so a folder that cannot be opened is passed over.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace zn
