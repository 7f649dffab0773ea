/*
 * Converts lists of text lines to and from byte blocks in a stream, translating between strings
 * and ANSI bytes on the way. Reading picks its form from the shared FileVersion, which must
 * therefore be set before the first block is read. Writing ignores FileVersion and produces the
 * counted form, so its output reads back correctly only with a version of 26 or more. The one-line
 * functions wrap a single string in a list and use the same two paths.
 */
#include "model/MemoBlock.h"

#include <string>

#include "model/EngineState.h"
#include "platform/Codec.h"
#include "platform/Exception.h"
#include "platform/Stream.h"
#include "platform/StringList.h"

namespace zn {

namespace {

// First version whose blocks are counted.
constexpr uint8_t CountedBlockVersion = 26;

constexpr char LineEnd = 13;
constexpr char ListEnd = 0;

void ReadCountedBlock(TStream& stream, TStringList& list)
{
    uint16_t count = 0;
    if (!stream.ReadU16(count))
        return;
    std::string bytes;
    // The index has the same 16-bit type as the count; even at 65535 the comparison fails before
    // the index could wrap to 0.
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t length = 0;
        if (!stream.ReadU16(length))
            return;
        // The bytes of a cut line are added before the loop gives up, so the text that was there
        // is kept.
        const bool whole = stream.ReadBytes(bytes, length);
        list.Add(DecodeAnsi(bytes));
        if (!whole)
            return;
    }
}

void ReadTerminatedBlock(TStream& stream, TStringList& list)
{
    // Lives outside the chunk loop, so a line that crosses a chunk boundary is joined. The bytes
    // A, CR, CR, B, NUL give three lines: A, an empty one and B.
    std::string line;
    char chunk[4096];
    for (;;) {
        // A chunk usually reads past the list, so the stream must support seeking back: with 100
        // bytes got and the NUL at index 9, the seek is 9 + 1 - 100 = -90.
        const int64_t got = stream.Read(chunk, sizeof chunk);
        if (got <= 0)
            break;
        for (int64_t i = 0; i < got; ++i) {
            const char c = chunk[i];
            if (c == LineEnd) {
                list.Add(DecodeAnsi(line));
                line.clear();
            } else if (c == ListEnd) {
                if (!line.empty())
                    list.Add(DecodeAnsi(line));
                // Leave the stream right after the NUL.
                stream.Seek(i + 1 - got, SeekOrigin::soCurrent);
                return;
            } else {
                line.push_back(c);
            }
        }
    }
    // The end of the stream ends the block.
    if (!line.empty())
        list.Add(DecodeAnsi(line));
}

} // namespace

void ReadMemoBlock(TStream& stream, TStringList& list)
{
    list.Clear();
    if (FileVersion >= CountedBlockVersion)
        ReadCountedBlock(stream, list);
    else
        ReadTerminatedBlock(stream, list);
}

std::string ReadOneLineBlock(TStream& stream)
{
    TStringList lines;
    // The whole block is read even though one line is used, which leaves the stream at the next
    // field.
    ReadMemoBlock(stream, lines);
    return lines.Count() > 0 ? lines.Strings(0) : std::string();
}

void WriteMemoBlock(TStream& stream, const TStringList& list)
{
    if (list.Count() > MaxMemoLines)
        throw Exception("Il blocco di testo ha più di 65535 righe e non può essere salvato");
    // Built whole first: one write for the block.
    std::string block;
    // Low byte first: 300 lines are written as the bytes 44 and 1.
    block.push_back(static_cast<char>(list.Count() & 0xFF));
    block.push_back(static_cast<char>((list.Count() >> 8) & 0xFF));
    for (int i = 0; i < list.Count(); ++i) {
        std::string bytes = EncodeAnsi(list.Strings(i));
        // The limit applies after encoding, where one character is one byte, so the cut cannot
        // split a character. The length written next is that of the shortened text.
        if (static_cast<int64_t>(bytes.size()) > MaxMemoLineBytes)
            bytes.resize(static_cast<size_t>(MaxMemoLineBytes));
        block.push_back(static_cast<char>(bytes.size() & 0xFF));
        block.push_back(static_cast<char>((bytes.size() >> 8) & 0xFF));
        block += bytes;
    }
    stream.WriteBytes(block);
}

void WriteOneLineBlock(TStream& stream, const std::string& text)
{
    TStringList lines;
    // Empty text still adds a line, giving a count of 1 and a length of 0.
    lines.Add(text);
    WriteMemoBlock(stream, lines);
}

} // namespace zn
