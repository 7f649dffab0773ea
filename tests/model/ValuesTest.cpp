// The report's named values: look-up, sorting and the values block.
#include "model/Values.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/Exception.h"
#include "platform/Stream.h"

namespace zn {
namespace {

// Digits are collected first and paired afterwards, so blanks anywhere in the dump are harmless:
// "0 2 00" gives the bytes 02 and 00. An odd digit left at the end is dropped, since the loop
// needs a full pair.
std::string FromHex(const std::string& hex)
{
    std::string bytes;
    std::string digits;
    for (char c : hex)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return bytes;
}

// Replaces whatever the stream held and rewinds it. Without the rewind the next read would start
// behind the bytes just written and find nothing.
void Load(TMemoryStream& stream, const std::string& bytes)
{
    stream.Clear();
    stream.WriteBytes(bytes);
    stream.SetPosition(0);
}

// Takes the whole buffer whatever the current position is, so a stream can be compared right after
// writing without a rewind.
std::string Contents(const TMemoryStream& stream)
{
    return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

// Two values: a data field and an expression whose name has an accented letter.
const char* const TwoValuesHex =
    "02 00 00 00"                                   // count
    "01" "00 00 00 00"                              // kind 1, index 0
    "06 4F 72 64 65 72 73"                          // "Orders"
    "06 41 6D 6F 75 6E 74"                          // "Amount"
    "06 54 6F 74 61 6C 65"                          // "Totale"
    "02" "01 00 00 00"                              // kind 2, index 1 (expression)
    "00"                                            // no data set
    "05 5B 41 5D 2B 31"                             // "[A]+1"
    "03 50 69 F9";                                  // "Più" (ù is F9)

TEST(ValuesTest, ReadsTheBlockLayout)
{
    TMemoryStream stream;
    Load(stream, FromHex(TwoValuesHex));
    TznValues values;
    values.ReadData(stream);
    ASSERT_EQ(values.Count(), 2);
    // The reader must stop exactly behind its last string, because a block embedded in a larger
    // stream is followed by other data.
    EXPECT_EQ(stream.Position(), stream.Size());

    EXPECT_EQ(values.Names(0), "Totale");
    EXPECT_EQ(values.Items(0)->Kind, vkDataField);
    EXPECT_EQ(values.Items(0)->SpecialIndex, svPageNo);
    EXPECT_EQ(values.Items(0)->DataSetName, "Orders");
    EXPECT_EQ(values.Items(0)->FieldName, "Amount");
    // Reading fills in only the names of the data set and field; both pointers stay null.
    EXPECT_EQ(values.Items(0)->DataSet, nullptr);
    EXPECT_EQ(values.Items(0)->Field, nullptr);

    // The single byte F9 on file becomes the two UTF-8 bytes C3 B9 in memory, so a length on file
    // can differ from the length of the string held.
    EXPECT_EQ(values.Names(1), "Pi\xC3\xB9");
    EXPECT_EQ(values.Items(1)->Kind, vkSpecial);
    EXPECT_EQ(values.Items(1)->SpecialIndex, svExpression);
    EXPECT_EQ(values.Items(1)->DataSetName, "");
    EXPECT_EQ(values.Items(1)->FieldName, "[A]+1");
}

// Builds the same two values by hand and expects the very bytes the reading test starts from,
// which ties both directions to one layout. The first value's index is not set here; the zeros
// expected for it come from the default.
TEST(ValuesTest, WritesTheBlockLayout)
{
    TznValues values;
    int i = values.AddValue();
    values.SetName(i, "Totale");
    values.Items(i)->Kind = vkDataField;
    values.Items(i)->DataSetName = "Orders";
    values.Items(i)->FieldName = "Amount";
    i = values.AddValue();
    values.SetName(i, "Pi\xC3\xB9");
    values.Items(i)->Kind = vkSpecial;
    values.Items(i)->SpecialIndex = svExpression;
    values.Items(i)->FieldName = "[A]+1";

    TMemoryStream stream;
    values.WriteData(stream);
    EXPECT_EQ(Contents(stream), FromHex(TwoValuesHex));
}

// The repeated "Zeta" must stay two entries at positions 0 and 2: neither writing nor reading may
// merge or sort. Kind 7 and index -3 must come back as they were, so the stored numbers are not
// corrected on the way.
TEST(ValuesTest, WriteAndReadKeepOrderAndAllFields)
{
    TznValues written;
    struct Row {
        const char* name;
        uint8_t kind;
        int32_t index;
        const char* dataSet;
        const char* field;
    };
    // Names out of order and one repeated; a kind and an index no table knows.
    const Row rows[] = {
        {"Zeta", vkSpecial, svTotalPages, "", ""},
        {"alfa", vkDataField, 0, "Form1.Orders", "Qty"},
        {"Zeta", vkNone, 0, "", ""},
        {"Odd", 7, -3, "x", "y"},
    };
    for (const Row& row : rows) {
        const int i = written.AddValue();
        written.SetName(i, row.name);
        written.Items(i)->Kind = static_cast<TValueKind>(row.kind);
        written.Items(i)->SpecialIndex = static_cast<TSpecialValue>(row.index);
        written.Items(i)->DataSetName = row.dataSet;
        written.Items(i)->FieldName = row.field;
    }
    TMemoryStream stream;
    written.WriteData(stream);
    // Writing leaves the position at the end, so the stream is rewound before it is read back.
    stream.SetPosition(0);

    TznValues read;
    read.AddValue(); // replaced by the block
    read.ReadData(stream);
    ASSERT_EQ(read.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(read.Names(i), row.name);
        EXPECT_EQ(read.Items(i)->Kind, row.kind);
        EXPECT_EQ(read.Items(i)->SpecialIndex, row.index);
        EXPECT_EQ(read.Items(i)->DataSetName, row.dataSet);
        EXPECT_EQ(read.Items(i)->FieldName, row.field);
    }
}

TEST(ValuesTest, LongTextsAreCutTo255Bytes)
{
    TznValues values;
    const int i = values.AddValue();
    values.SetName(i, std::string(300, 'n'));
    // In memory this is 254 + 2 + 2 = 258 bytes, on file 254 + 1 + 2 = 257. The limit applies to
    // the file form, so byte 255 is the whole accented letter and only "zz" is lost. Cutting the
    // UTF-8 text at 255 would split the letter.
    values.Items(i)->FieldName = std::string(254, 'a') + "\xC3\xA8" + "zz"; // è is one byte on file
    TMemoryStream stream;
    values.WriteData(stream);
    // count, kind, index, then three short strings of 1, 256 and 256 bytes.
    EXPECT_EQ(stream.Size(), 4 + 1 + 4 + 1 + 256 + 256);
    stream.SetPosition(0);
    TznValues read;
    read.ReadData(stream);
    EXPECT_EQ(read.Names(0), std::string(255, 'n'));
    EXPECT_EQ(read.Items(0)->FieldName, std::string(254, 'a') + "\xC3\xA8");
}

// The value added beforehand must go as well: a block replaces the list even when it brings
// nothing.
TEST(ValuesTest, ACountOfZeroGivesAnEmptyList)
{
    TMemoryStream stream;
    Load(stream, FromHex("00 00 00 00"));
    TznValues values;
    values.AddValue();
    values.ReadData(stream);
    EXPECT_EQ(values.Count(), 0);
}

TEST(ValuesTest, ABlockCutShortRaisesAndKeepsTheWholeValues)
{
    const std::string whole = FromHex(TwoValuesHex);
    // The first value takes bytes 4 to 29, the second 30 to 45. Cut inside
    // the count, inside the first value, between the two, and inside the
    // second value's index and last string.
    const struct {
        size_t length;
        int valuesLeft;
    } cuts[] = {{0, 0}, {3, 0}, {4, 0}, {24, 0}, {29, 0}, {30, 1}, {33, 1}, {45, 1}};
    // A cut of n keeps bytes 0 to n - 1. With 29 the first value lacks its last byte and is not
    // kept; with 30 it is complete and stays, although the second has not begun. A half-read value
    // never remains in the list.
    for (const auto& cut : cuts) {
        TMemoryStream stream;
        Load(stream, whole.substr(0, cut.length));
        TznValues values;
        EXPECT_THROW(values.ReadData(stream), Exception) << cut.length;
        EXPECT_EQ(values.Count(), cut.valuesLeft) << cut.length;
    }
}

// The count is 2147483647, but the eight zero bytes behind it make just one value: kind 1 byte,
// index 4, three empty strings 1 each. The second value then fails, so the count must not be
// relied on for the amount of data present.
TEST(ValuesTest, AHugeCountEndsAtTheEndOfTheStream)
{
    TMemoryStream stream;
    Load(stream, FromHex("FF FF FF 7F 00 00 00 00 00 00 00 00"));
    TznValues values;
    EXPECT_THROW(values.ReadData(stream), Exception);
    EXPECT_EQ(values.Count(), 1);
}

// The whole name has to match, so the beginning "Tota" finds nothing. Of two names that differ
// only in case, the one with the lower index wins.
TEST(ValuesTest, FindsTheFirstMatchWithoutRegardToCase)
{
    TznValues values;
    for (const char* name : {"Total", "TOTAL", "Other"})
        values.SetName(values.AddValue(), name);
    EXPECT_EQ(values.FindValue("total"), values.Items(0));
    EXPECT_EQ(values.FindValue("OTHER"), values.Items(2));
    EXPECT_EQ(values.FindValue("Tota"), nullptr);
    EXPECT_EQ(values.FindValue("missing"), nullptr);
}

TEST(ValuesTest, SortedWhileABuildRunsAndStaysInNameOrder)
{
    TznValues values;
    for (const char* name : {"delta", "Alfa", "charlie", "BRAVO"})
        values.SetName(values.AddValue(), name);
    // The pointer is kept to check that sorting moves entries without replacing the value objects,
    // so pointers taken earlier stay usable.
    TznValue* charlie = values.Items(2);

    values.SetSorted(true);
    EXPECT_TRUE(values.Sorted());
    EXPECT_EQ(values.FindValue("CHARLIE"), charlie);
    // Renaming in place could break the name order, so it is refused while the list is sorted.
    EXPECT_THROW(values.SetName(0, "x"), Exception);

    // Switching sorting off does not bring back the order of insertion; the entries stay as
    // sorted.
    values.SetSorted(false);
    ASSERT_EQ(values.Count(), 4);
    EXPECT_EQ(values.Names(0), "Alfa");
    EXPECT_EQ(values.Names(1), "BRAVO");
    EXPECT_EQ(values.Names(2), "charlie");
    EXPECT_EQ(values.Names(3), "delta");
    EXPECT_EQ(values.Items(2), charlie);
}

// Sorting has to be off for the block to keep its own order: by name "Più" would come before
// "Totale", yet "Totale" must stay at index 0.
TEST(ValuesTest, ReadingLeavesTheListUnsorted)
{
    TznValues values;
    values.SetSorted(true);
    TMemoryStream stream;
    Load(stream, FromHex(TwoValuesHex));
    values.ReadData(stream);
    EXPECT_FALSE(values.Sorted());
    EXPECT_EQ(values.Names(0), "Totale");
}

// Valid indexes run from 0 to Count - 1, so even 0 raises on an empty list.
TEST(ValuesTest, BadIndexIsAListError)
{
    TznValues values;
    EXPECT_THROW(values.Items(0), Exception);
    values.AddValue();
    EXPECT_THROW(values.Items(1), Exception);
    EXPECT_THROW(values.Items(-1), Exception);
}

// The index counts only for vkSpecial: a data field with index 99 is still a data field, while a
// special value with index 9 or -1 comes out as vkNone. Unknown kinds such as 3 and 255 do too.
TEST(ValuesTest, KindsOrIndexesOutOfRangeBindNothing)
{
    const struct {
        uint8_t kind;
        int32_t index;
        TValueKind effective;
    } cases[] = {
        {vkNone, 0, vkNone},          {vkDataField, 99, vkDataField}, {vkSpecial, svPageNo, vkSpecial},
        {vkSpecial, svTotalPages, vkSpecial}, {vkSpecial, 9, vkNone}, {vkSpecial, -1, vkNone},
        {3, 0, vkNone},               {255, 1, vkNone},
    };
    for (const auto& c : cases) {
        TznValue value;
        value.Kind = static_cast<TValueKind>(c.kind);
        value.SpecialIndex = static_cast<TSpecialValue>(c.index);
        EXPECT_EQ(value.EffectiveKind(), c.effective) << int(c.kind) << " " << c.index;
    }
}

TEST(ValuesTest, ANewValueIsEmpty)
{
    TznValues values;
    // AddValue returns the index of the new entry, which is how the other tests reach it to fill
    // it in.
    const int i = values.AddValue();
    EXPECT_EQ(i, 0);
    EXPECT_EQ(values.Names(0), "");
    const TznValue* value = values.Items(0);
    EXPECT_EQ(value->Kind, vkNone);
    EXPECT_EQ(value->SpecialIndex, svPageNo);
    EXPECT_EQ(value->DataSetName, "");
    EXPECT_EQ(value->FieldName, "");
    values.Clear();
    EXPECT_EQ(values.Count(), 0);
}

} // namespace
} // namespace zn
