#pragma once
// The string-list block of the report file and the prepared-report file.
//
// Counted form (file version 26 and later, the only form written): uint16
// line count, then per line a uint16 length and that many Windows-1252 bytes.
// Terminated form (version 25 and older): a run of bytes where CR or NUL ends
// a line and NUL also ends the list; a line end right before the NUL, or a
// NUL as the first byte, adds no empty line; every other byte (LF included)
// belongs to the line.
#include <cstdint>
#include <string>

namespace zn {

class TStream;
class TStringList;

// Longest line the counted form writes, in Windows-1252 bytes.
inline constexpr int64_t MaxMemoLineBytes = 1024;
// Most lines a counted block can hold.
inline constexpr int MaxMemoLines = 65535;

// Clears `list` and reads one block in the form FileVersion chooses. Never
// reads past the end of the stream: a count that cannot be read counts as 0,
// a counted block ends where the stream does (a line cut by the end keeps
// the bytes that were there), and so does a terminated block. Lines are
// kept whole however long they are.
void ReadMemoBlock(TStream& stream, TStringList& list);

// A one-line block: its first line, or empty text when it has none.
std::string ReadOneLineBlock(TStream& stream);

// Writes `list` as a counted block, each line cut to its first 1024 bytes.
// Raises zn::Exception for a list of more than 65535 lines, before writing
// anything.
void WriteMemoBlock(TStream& stream, const TStringList& list);

// `text` as a counted block of exactly one line.
void WriteOneLineBlock(TStream& stream, const std::string& text);

} // namespace zn
