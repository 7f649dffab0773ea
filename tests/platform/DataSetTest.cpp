// The data-set interface as report data sources walk it, and the in-memory
// data set behind it.
#include "platform/DataSet.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

namespace zn {
namespace {

// Five records, N = 1 to 5.
void FillNumbers(TMemDataSet& ds, int count)
{
    // The field has to exist before the first AppendRecord, which refuses more values than there
    // are fields. N starts at 1 and grows by 1, so it equals RecNo on every record.
    ds.AddField("N", ftInteger);
    for (int i = 1; i <= count; ++i)
        ds.AppendRecord({i});
}

// FindField gives nullptr for an unknown name and the result is used unchecked, so call this only
// on a set that has a field N.
int CurrentN(const TDataSet& ds) { return ds.FindField("N")->AsInteger(); }

TEST(DataSetTest, WalksForwardAndBackwardWithBofAndEof)
{
    TMemDataSet ds;
    FillNumbers(ds, 3);
    ds.Open();
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());

    std::vector<int> seen;
    // Three records take three Next calls. The third finds nothing further and sets Eof, so the
    // body runs once per record.
    while (!ds.Eof()) {
        seen.push_back(CurrentN(ds));
        ds.Next();
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // Next on the last record stays there with Eof set.
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_FALSE(ds.Bof());

    seen.clear();
    // The cursor still stands on record 3, so the walk back reads 3 first without repositioning.
    // The third Prior stays on record 1 and sets Bof.
    while (!ds.Bof()) {
        seen.push_back(CurrentN(ds));
        ds.Prior();
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_FALSE(ds.Eof());
}

TEST(DataSetTest, RecNoAndRefreshLeaveTheEnd)
{
    TMemDataSet ds;
    FillNumbers(ds, 5);
    ds.Open();
    ds.SetRecNo(3);
    EXPECT_EQ(CurrentN(ds), 3);
    EXPECT_FALSE(ds.Bof());
    EXPECT_FALSE(ds.Eof());

    ds.SetRecNo(5);
    ds.Next();
    // Without Eof set here, the check after Refresh would pass without proving anything, hence
    // ASSERT.
    ASSERT_TRUE(ds.Eof());
    ds.Refresh();
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 5);

    // Record numbers run from 1 to RecordCount, here 1 to 5. A refused number leaves the cursor
    // where it was.
    EXPECT_THROW(ds.SetRecNo(0), Exception);
    EXPECT_THROW(ds.SetRecNo(6), Exception);
    EXPECT_EQ(ds.RecNo(), 5);
    EXPECT_EQ(ds.RecordCount(), 5);
}

TEST(DataSetTest, EmptyAndClosedDataSets)
{
    TMemDataSet ds;
    ds.AddField("N", ftInteger);
    // On a closed set Eof and Bof answer true instead of throwing, so a loop on !Eof() does
    // nothing. Calls that need records throw.
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.Bof());
    EXPECT_THROW(ds.RecNo(), Exception);
    EXPECT_THROW(ds.First(), Exception);
    EXPECT_THROW(ds.RecordCount(), Exception);
    // A try block rather than EXPECT_THROW, because the message text is checked too. FAIL() ends
    // the test if Next returns normally.
    try {
        ds.Next();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Cannot perform this operation on a closed dataset");
    }

    ds.Open();
    // 0 stands for no current record, since real records count from 1.
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecordCount(), 0);
    // No current record: the field reads as Null, as a band over an empty
    // set reads its fields before it finds there is nothing to show.
    EXPECT_TRUE(ds.FindField("N")->IsNull());
    EXPECT_EQ(ds.FindField("N")->AsString(), "");

    ds.Close();
    EXPECT_FALSE(ds.Active());
    // The type differs from the existing integer field, so the name alone decides the refusal.
    EXPECT_THROW(ds.AddField("N", ftString), Exception); // the name is taken
}

TEST(DataSetTest, FailedOpenLeavesItClosed)
{
    // Open runs InternalOpen, so throwing from the override stands in for a source that cannot be
    // opened. The exception passes through Open to the caller.
    struct Broken : TMemDataSet {
        void InternalOpen() override { throw Exception("no server"); }
    } ds;
    EXPECT_THROW(ds.Open(), Exception);
    EXPECT_FALSE(ds.Active());
}

TEST(DataSetTest, ControlsAreCounted)
{
    TMemDataSet ds;
    EXPECT_FALSE(ds.ControlsDisabled());
    // The count goes 1, 2, 1 over these three calls, so the controls stay disabled until the
    // second EnableControls brings it to 0.
    ds.DisableControls();
    ds.DisableControls();
    ds.EnableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
    ds.EnableControls();
    EXPECT_FALSE(ds.ControlsDisabled());
    ds.EnableControls(); // one too many does not go below zero
    // Had the extra call taken the count to -1, this one would only bring it back to 0 and the
    // controls would read as enabled.
    ds.DisableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
}

TEST(DataSetTest, FindsFieldsWithoutRegardToCase)
{
    TMemDataSet ds;
    TField* amount = ds.AddField("Amount", ftFloat);
    EXPECT_EQ(ds.FindField("AMOUNT"), amount);
    EXPECT_EQ(ds.FindField("amount"), amount);
    // A name must match in full. An unknown name gives nullptr, while an index out of range
    // throws.
    EXPECT_EQ(ds.FindField("Amoun"), nullptr);
    EXPECT_EQ(ds.FieldCount(), 1);
    EXPECT_EQ(ds.Fields(0), amount);
    EXPECT_THROW(ds.Fields(1), Exception);
    EXPECT_EQ(amount->DataSet(), &ds);
}

TEST(DataSetTest, TheFieldsStampIsNewForEveryDataSetAndEveryFieldList)
{
    // Collects four stamps: each of the two sets before and after its field is added. The inner
    // block destroys the first set before the second is made.
    std::vector<uint64_t> stamps;
    {
        TMemDataSet first;
        stamps.push_back(first.FieldsStamp());
        first.AddField("Amount", ftFloat);
        stamps.push_back(first.FieldsStamp());
        first.Open();
        first.Close();
        EXPECT_EQ(first.FieldsStamp(), stamps.back()); // opening and closing keep the fields
    }
    // A data set made where the last one was gets a stamp of its own too.
    TMemDataSet second;
    stamps.push_back(second.FieldsStamp());
    second.AddField("Amount", ftFloat);
    stamps.push_back(second.FieldsStamp());
    // Compares each pair once, six pairs for four stamps, so a repeat between the two sets is
    // caught as well.
    for (size_t i = 0; i < stamps.size(); ++i)
        for (size_t j = i + 1; j < stamps.size(); ++j)
            EXPECT_NE(stamps[i], stamps[j]) << i << " " << j;
}

TEST(DataSetTest, BlobTypesAreFifteenToTwentyOne)
{
    for (int code = 0; code <= 21; ++code)
        EXPECT_EQ(IsBlobFieldType(static_cast<TFieldType>(code)), code >= 15) << code;
    EXPECT_EQ(ftBlob, 15);
    EXPECT_EQ(ftMemo, 16);
    EXPECT_EQ(ftGraphic, 17);
    EXPECT_EQ(ftTypedBinary, 21);
}

TEST(DataSetTest, TypedValuesAndTheirTexts)
{
    FormatSettingsGuard guard;
    TMemDataSet ds;
    ds.AddField("S", ftString);
    ds.AddField("I", ftInteger);
    ds.AddField("F", ftFloat);
    ds.AddField("C", ftCurrency);
    ds.AddField("B", ftBoolean);
    ds.AddField("D", ftDate);
    ds.AddField("T", ftTime);
    ds.AddField("DT", ftDateTime);
    ds.AddField("M", ftMemo);
    const TDateTime day = EncodeDate(2024, 3, 5);
    // Half past twelve, despite the name. A time is a fraction of a day, so adding it to a date
    // gives that day at 12:30.
    const TDateTime noon = EncodeTime(12, 30, 0, 0);
    // An integer given for a real field and a number text for an integer
    // field are converted to the field's type.
    ds.AppendRecord({"abc", "42", 7, 12.5, true, Variant::FromDate(day), Variant::FromDate(noon),
                     Variant::FromDate(day + noon), "riga 1\r\nriga 2"});
    ds.Open();

    EXPECT_EQ(ds.FindField("S")->Value(), Variant("abc"));
    EXPECT_EQ(ds.FindField("I")->Value(), Variant(42));
    EXPECT_EQ(ds.FindField("F")->Value(), Variant(7.0));
    EXPECT_EQ(ds.FindField("C")->AsFloat(), 12.5);
    EXPECT_EQ(ds.FindField("B")->Value(), Variant(true));
    EXPECT_EQ(ds.FindField("I")->AsString(), "42");
    EXPECT_EQ(ds.FindField("F")->AsInteger(), 7);
    EXPECT_EQ(ds.FindField("B")->AsString(), "True");
    // Day before month: 5 March, not 3 May.
    EXPECT_EQ(ds.FindField("D")->AsString(), "05/03/2024");
    EXPECT_EQ(ds.FindField("T")->AsString(), "12:30:00");
    EXPECT_EQ(ds.FindField("DT")->AsString(), "05/03/2024 12:30:00");
    EXPECT_EQ(ds.FindField("DT")->AsDateTime(), day + noon);
    EXPECT_TRUE(ds.FindField("D")->Value().isDate());
    EXPECT_EQ(ds.FindField("M")->AsString(), "riga 1\r\nriga 2");
    EXPECT_TRUE(ds.FindField("M")->IsBlobField());
}

TEST(DataSetTest, NullFieldsAndFieldFamilies)
{
    TMemDataSet ds;
    struct Row {
        const char* name;
        TFieldType type;
        bool string, numeric, dateTime, boolean;
    };
    // The flags follow the order string, numeric, dateTime, boolean. No type belongs to two
    // families, and memo and graphic belong to none, although a memo holds text.
    const Row rows[] = {
        {"S", ftString, true, false, false, false},    {"I", ftSmallint, false, true, false, false},
        {"W", ftWord, false, true, false, false},      {"A", ftAutoInc, false, true, false, false},
        {"F", ftFloat, false, true, false, false},     {"C", ftCurrency, false, true, false, false},
        {"X", ftBCD, false, true, false, false},       {"D", ftDate, false, false, true, false},
        {"T", ftTime, false, false, true, false},      {"DT", ftDateTime, false, false, true, false},
        {"B", ftBoolean, false, false, false, true},   {"M", ftMemo, false, false, false, false},
        {"G", ftGraphic, false, false, false, false},
    };
    for (const Row& row : rows)
        ds.AddField(row.name, row.type);
    // Fields left without a value become Null, so an empty list gives one record of Nulls. Too few
    // values are accepted, too many are not.
    ds.AppendRecord({});
    ds.Open();
    for (const Row& row : rows) {
        const TField* f = ds.FindField(row.name);
        EXPECT_TRUE(f->IsNull()) << row.name;
        EXPECT_TRUE(f->Value().isNull()) << row.name;
        EXPECT_EQ(f->AsString(), "") << row.name;
        EXPECT_EQ(f->AsFloat(), 0.0) << row.name;
        EXPECT_EQ(f->BlobBytes(), "") << row.name;
        EXPECT_EQ(f->IsStringField(), row.string) << row.name;
        EXPECT_EQ(f->IsNumericField(), row.numeric) << row.name;
        EXPECT_EQ(f->IsDateTimeField(), row.dateTime) << row.name;
        EXPECT_EQ(f->IsBooleanField(), row.boolean) << row.name;
    }
}

TEST(DataSetTest, BlobBytesComeBackAsStored)
{
    TMemDataSet ds;
    TField* picture = ds.AddField("Picture", ftGraphic);
    TField* note = ds.AddField("Note", ftMemo);
    // The explicit length is needed because the third byte is zero; built from the literal alone,
    // the string would end after two bytes.
    const std::string bytes("\x42\x4D\x00\x80\xFF\x0D\x0A", 7);
    ds.AppendRecord({bytes, "caff\xC3\xA8"}); // "caffè" in UTF-8
    ds.AppendRecord({"", Variant::Null()});
    ds.Open();
    EXPECT_EQ(picture->BlobBytes(), bytes);
    EXPECT_FALSE(picture->IsNull());
    // The memo's bytes are its Windows-1252 text.
    EXPECT_EQ(note->BlobBytes(), std::string("caff\xE8"));
    EXPECT_EQ(note->AsString(), "caff\xC3\xA8");
    // The field pointers stay the same and read whichever record is current, so no new lookup is
    // needed after moving.
    ds.Next();
    EXPECT_TRUE(picture->IsNull()); // an empty BLOB is no BLOB
    EXPECT_TRUE(note->IsNull());
}

TEST(DataSetTest, AValueThatDoesNotConvertAddsNoRecord)
{
    TMemDataSet ds;
    ds.AddField("I", ftInteger);
    ds.AddField("S", ftString);
    ds.AppendRecord({1, "a"});
    // The first value fails and the second would fit, yet nothing of the record is kept. The next
    // call fails for giving three values to two fields.
    EXPECT_THROW(ds.AppendRecord({"abc", "b"}), Exception);
    EXPECT_THROW(ds.AppendRecord({1, "b", 3}), Exception);
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(DataSetTest, RecordsAppendedWhileOpenCanBeWalked)
{
    TMemDataSet ds;
    ds.AddField("N", ftInteger);
    ds.Open();
    // The set was opened empty, with Eof set. The first record added becomes the current one and
    // clears Eof.
    ds.AppendRecord({1});
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_FALSE(ds.Eof());
    ds.AppendRecord({2});
    ds.Next();
    EXPECT_EQ(CurrentN(ds), 2);
    // The set stays open, as RecNo would throw on a closed one. It is back to having no current
    // record.
    ds.ClearRecords();
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(ds.Eof());
}

} // namespace
} // namespace zn
