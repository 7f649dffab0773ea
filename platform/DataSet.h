#pragma once
// Data-set components and their fields: the record sources that report data
// sources walk. TDataSet is the interface (open and close, a cursor over the
// records, field look-up, the switch for attached controls); TMemDataSet
// holds typed records in memory for the program and the tests.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/DateTime.h"
#include "platform/Variant.h"

namespace zn {

// Field type codes. Report code relies on the numbering: the BLOB family
// (binary, memo, graphic and the like) is 15 to 21.
enum TFieldType : uint8_t {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7, // a real number shown as money
    ftBCD = 8,      // fixed point with four decimals
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftParadoxOle = 19,
    ftDBaseOle = 20,
    ftTypedBinary = 21,
};

// Codes 15 to 21.
bool IsBlobFieldType(TFieldType type);
// Memo and formatted memo: BLOBs that hold text.
bool IsMemoFieldType(TFieldType type);

class TDataSet;

// One column of a data set; its value is that of the data set's current record.
class TField {
public:
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const std::string& FieldName() const { return fieldName_; }
    TFieldType DataType() const { return dataType_; }
    TDataSet* DataSet() const { return dataSet_; }
    // Position in the data set's field list, from 0.
    int Index() const { return index_; }

    // The field's class family, as value rules tell them apart: a string
    // field, a numeric field (integers, reals, money), a date-time field
    // (date, time, both), a boolean field; everything else is none of these.
    bool IsStringField() const;
    bool IsNumericField() const;
    bool IsDateTimeField() const;
    bool IsBooleanField() const;
    bool IsBlobField() const { return IsBlobFieldType(dataType_); }

    // Reading a field of a closed data set, or of a data set without a
    // current record, raises zn::Exception.
    bool IsNull() const;
    // Null for a null field; otherwise a String (string, memo; binary data as
    // its Windows-1252 characters), an Integer, a Double (float, currency), a
    // Currency (BCD), a Date (date, time, date-time) or a Boolean.
    Variant Value() const;
    // The empty text for a null field. Dates by the short date, times by the
    // long time, date-times in full; booleans "True" or "False".
    std::string AsString() const;
    // 0 for a null field; a value that does not convert raises zn::Exception.
    double AsFloat() const;
    int32_t AsInteger() const;
    TDateTime AsDateTime() const;
    // The raw bytes of a BLOB (as stored); memo and other fields give their
    // text as Windows-1252 bytes. Empty for a null field.
    std::string BlobBytes() const;

private:
    friend class TDataSet;
    TField(TDataSet* dataSet, std::string name, TFieldType type, int index);
    const Variant& StoredValue() const;

    TDataSet* dataSet_;
    std::string fieldName_;
    TFieldType dataType_;
    int index_;
};

// A data-set component. The cursor stands on one record (RecNo, from 1)
// of an open, non-empty data set; Bof and Eof tell that a move backward or
// forward found no further record. Operations that need records (moves,
// RecNo, RecordCount, Refresh, field values) raise zn::Exception
// "Cannot perform this operation on a closed dataset" while it is closed.
class TDataSet : public TComponent {
public:
    explicit TDataSet(TComponent* owner = nullptr);
    ~TDataSet() override;

    bool Active() const { return active_; }
    // Opening may raise (the data set then stays closed); it stands on the
    // first record with Bof set. Closing forgets the position.
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    // 0 when the data set has no records.
    int32_t RecNo() const;
    // Moves to record n (1 to RecordCount) and clears Bof and Eof; another n
    // raises zn::Exception "Record not found".
    void SetRecNo(int32_t n);

    // First: the first record, Bof set, Eof set only when there is none.
    // Next on the last record sets Eof and stays; Prior on the first sets Bof.
    void First();
    void Next();
    void Prior();
    // Re-reads the records and stays on the current one (or the last, when
    // fewer remain); clears Bof and Eof unless there are no records.
    void Refresh();
    // Both are true while the data set is closed.
    bool Eof() const;
    bool Bof() const;

    // Counted: controls stay off until every DisableControls is matched.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // Index errors raise zn::Exception "List index out of bounds (<index>)".
    TField* Fields(int index) const;
    // By name, ASCII case ignored; nullptr when there is no such field.
    TField* FindField(std::string_view name) const;

    int32_t RecordCount() const;

    // Differs for every data set and for every field list it has had, and
    // is never given again: what a caller found among the fields holds while
    // the stamp it saw stays.
    uint64_t FieldsStamp() const { return fieldsStamp_; }

protected:
    // Adds a field definition (only while closed).
    TField* DefineField(const std::string& name, TFieldType type);

    // The storage behind the interface.
    virtual void InternalOpen() {}
    virtual void InternalClose() {}
    virtual void InternalRefresh() {}
    virtual int32_t InternalRecordCount() const = 0;
    // The stored value of a field in record `recordIndex` (from 0): Null, or
    // the value in the field type's stored form (binary data as raw bytes).
    virtual const Variant& InternalValue(int32_t recordIndex, int fieldIndex) const = 0;

    void CheckActive() const;
    // Called by storage that gained records while open.
    void RecordsChanged();

private:
    friend class TField;
    const Variant& CurrentValue(int fieldIndex) const;

    bool active_ = false;
    int32_t current_ = -1; // index of the current record, -1 when there is none
    bool bof_ = true;
    bool eof_ = true;
    int disableCount_ = 0;
    std::vector<std::unique_ptr<TField>> fields_;
    uint64_t fieldsStamp_;
};

// Records kept in memory: define the fields, append rows, open, walk.
class TMemDataSet : public TDataSet {
public:
    explicit TMemDataSet(TComponent* owner = nullptr);
    ~TMemDataSet() override;

    // Only while closed; raises zn::Exception when a field of that name exists.
    TField* AddField(const std::string& name, TFieldType type);

    // One value per field in field order (missing values are Null; more
    // values than fields raise zn::Exception). Each is
    // converted to its field's type; Null and unassigned values store Null;
    // for binary BLOB fields a string value is taken as the raw bytes.
    // A value that does not convert raises zn::Exception and adds nothing.
    void AppendRecord(const std::vector<Variant>& values);
    // Drops every record.
    void ClearRecords();

protected:
    int32_t InternalRecordCount() const override;
    const Variant& InternalValue(int32_t recordIndex, int fieldIndex) const override;

private:
    std::vector<std::vector<Variant>> records_;
};

} // namespace zn
