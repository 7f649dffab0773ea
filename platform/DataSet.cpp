/*
 * Moves a cursor over numbered records and reads the current record through typed fields. A field
 * read goes through StoredValue to CurrentValue, which picks the record by current_ and asks the
 * derived class for the value with InternalValue. The cursor is current_ (0-based, -1 for no
 * record) together with bof_ and eof_, and it can be moved only while the set is active. The
 * in-memory set converts values to their stored form when a record is appended, then calls
 * RecordsChanged to keep the cursor on an existing record.
 */
#include "platform/DataSet.h"

#include "platform/Codec.h"
#include "platform/Exception.h"
#include "platform/NumberFormat.h"

namespace zn {

namespace {

bool IsBinaryBlobType(TFieldType type) { return IsBlobFieldType(type) && !IsMemoFieldType(type); }

// Strings of these types are held as raw bytes, not UTF-8, which is why Value decodes them and
// BlobBytes hands them out unchanged.
bool IsBinaryType(TFieldType type) { return IsBinaryBlobType(type) || type == ftBytes || type == ftVarBytes; }

// A value in the stored form of its field type.
Variant ToStoredForm(const Variant& value, TFieldType type)
{
    // Tested before the switch, so a missing value stays Null instead of being converted to 0,
    // false or an empty text.
    if (value.isNull() || value.isEmpty())
        return Variant::Null();
    switch (type) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
        return value.toString();
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return value.toInt64();
    case ftBoolean:
        return value.toBoolean();
    case ftFloat:
    case ftCurrency:
        return value.toDouble();
    case ftBCD:
        return Variant::FromCurrency(value.toCurrency());
    case ftDate:
    case ftTime:
    case ftDateTime:
        // A date given as text is parsed; any other value is taken by its number.
        if (value.isString())
            return Variant::FromDate(StrToDateTime(value.stringValue()));
        return Variant::FromDate(value.toDouble());
    case ftUnknown:
        return value;
    default:
        // Binary data: a text is taken byte for byte; anything else as its text.
        if (value.isString())
            return value;
        // Encoded here because Value runs DecodeAnsi over strings in binary fields.
        return EncodeAnsi(value.toString());
    }
}

uint64_t NextFieldsStamp()
{
    // One counter serves all data sets, so two sets do not share a stamp, and 0 is never handed
    // out.
    static uint64_t last = 0;
    return ++last;
}

} // namespace

// Relies on the order of the enumeration: a type inserted between these two becomes a BLOB type.
bool IsBlobFieldType(TFieldType type) { return type >= ftBlob && type <= ftTypedBinary; }

bool IsMemoFieldType(TFieldType type) { return type == ftMemo || type == ftFmtMemo; }

// ---------------------------------------------------------------- TField

TField::TField(TDataSet* dataSet, std::string name, TFieldType type, int index)
    : dataSet_(dataSet), fieldName_(std::move(name)), dataType_(type), index_(index)
{
}

bool TField::IsStringField() const { return dataType_ == ftString; }

bool TField::IsNumericField() const
{
    switch (dataType_) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
        return true;
    default:
        return false;
    }
}

bool TField::IsDateTimeField() const { return dataType_ == ftDate || dataType_ == ftTime || dataType_ == ftDateTime; }

bool TField::IsBooleanField() const { return dataType_ == ftBoolean; }

const Variant& TField::StoredValue() const { return dataSet_->CurrentValue(index_); }

namespace {

// Whether the stored value v of the field reads as null.
bool StoredNull(const TField& field, const Variant& v)
{
    if (v.isNull() || v.isEmpty())
        return true;
    // An empty BLOB counts as no BLOB.
    return field.IsBlobField() && v.isString() && v.stringValue().empty();
}

} // namespace

// An empty string reads as null in a BLOB field, but as a value in other fields.
bool TField::IsNull() const { return StoredNull(*this, StoredValue()); }

Variant TField::Value() const
{
    // The stored value is looked up once: every text of every record asks.
    const Variant& v = StoredValue();
    if (StoredNull(*this, v))
        return Variant::Null();
    if (IsBinaryType(dataType_) && v.isString())
        return DecodeAnsi(v.stringValue());
    return v;
}

std::string TField::AsString() const
{
    if (IsNull())
        return std::string();
    const Variant v = Value();
    // The field type decides which part of a date is shown. Other dates, ftDateTime included, fall
    // through to the variant's own text.
    if (v.isDate()) {
        if (dataType_ == ftDate)
            return DateToStr(v.dateValue());
        if (dataType_ == ftTime)
            return TimeToStr(v.dateValue());
    }
    return v.toString();
}

double TField::AsFloat() const
{
    if (IsNull())
        return 0.0;
    return Value().toDouble();
}

int32_t TField::AsInteger() const
{
    if (IsNull())
        return 0;
    return Value().toInt32();
}

TDateTime TField::AsDateTime() const
{
    if (IsNull())
        return 0.0;
    const Variant v = Value();
    // A text field can hold a date as a string, which is parsed rather than read as a number.
    if (v.isString())
        return StrToDateTime(v.stringValue());
    return v.toDouble();
}

std::string TField::BlobBytes() const
{
    if (IsNull())
        return std::string();
    const Variant& v = StoredValue();
    // Going through AsString would decode the bytes to UTF-8 only to encode them again. Memo and
    // other values are not held as raw bytes, so they take that path.
    if (IsBinaryType(dataType_) && v.isString())
        return v.stringValue();
    return EncodeAnsi(AsString());
}

// ---------------------------------------------------------------- TDataSet

TDataSet::TDataSet(TComponent* owner) : TComponent(owner), fieldsStamp_(NextFieldsStamp()) {}

TDataSet::~TDataSet() = default;

void TDataSet::CheckActive() const
{
    if (!active_)
        throw Exception("Cannot perform this operation on a closed dataset");
}

void TDataSet::SetActive(bool active)
{
    if (active == active_)
        return;
    if (active) {
        // If InternalOpen throws, the set is still marked closed. active_ must be set before
        // First, which raises an exception on a closed set.
        InternalOpen();
        active_ = true;
        First();
    } else {
        // Cleared before InternalClose, so a RecordsChanged call made while closing returns at
        // once.
        active_ = false;
        current_ = -1;
        bof_ = eof_ = true;
        InternalClose();
    }
}

int32_t TDataSet::RecNo() const
{
    CheckActive();
    // Gives 0 when there is no current record, since current_ is then -1.
    return current_ + 1;
}

void TDataSet::SetRecNo(int32_t n)
{
    CheckActive();
    // An empty set refuses every number, and a refused number leaves the cursor where it was.
    if (n < 1 || n > InternalRecordCount())
        throw Exception("Record not found");
    current_ = n - 1;
    // Both flags are cleared even on the first or last record; bof_ or eof_ is set again only when
    // a later move finds no record to go to.
    bof_ = eof_ = false;
}

void TDataSet::First()
{
    CheckActive();
    const bool empty = InternalRecordCount() == 0;
    current_ = empty ? -1 : 0;
    bof_ = true;
    eof_ = empty;
}

void TDataSet::Next()
{
    CheckActive();
    if (eof_)
        return;
    bof_ = false;
    // The end is reached by a Next that cannot move. With 3 records, two calls after First take
    // current_ from 0 to 2; the third sets eof_ and leaves current_ at 2, so the fields still read
    // the last record.
    if (current_ + 1 < InternalRecordCount())
        ++current_;
    else
        eof_ = true;
}

void TDataSet::Prior()
{
    CheckActive();
    if (bof_)
        return;
    // Coming back from the end still steps: with 3 records and eof_ set, current_ goes from 2 to
    // 1, not to 2.
    eof_ = false;
    if (current_ > 0)
        --current_;
    else
        bof_ = true;
}

void TDataSet::Refresh()
{
    CheckActive();
    InternalRefresh();
    // The position is kept by index, not by content. The flags are then reset, so a set with
    // records is at neither end after a refresh.
    RecordsChanged();
    const bool empty = current_ < 0;
    bof_ = eof_ = empty;
}

void TDataSet::RecordsChanged()
{
    // Records may be added while the set is closed; there is no cursor to correct then, and First
    // places it on opening.
    if (!active_)
        return;
    const int32_t count = InternalRecordCount();
    if (count == 0) {
        current_ = -1;
        bof_ = eof_ = true;
    } else if (current_ < 0) {
        current_ = 0;
        bof_ = true;
        eof_ = false;
    } else if (current_ >= count) {
        // If 3 records remain and current_ was 4, it becomes 2. The flags keep their values.
        current_ = count - 1;
    }
}

// A closed set answers true here and in Bof instead of raising an exception, so a loop that runs
// until Eof does not start.
bool TDataSet::Eof() const { return !active_ || eof_; }

bool TDataSet::Bof() const { return !active_ || bof_; }

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls()
{
    // Stopping at zero keeps a surplus call from cancelling a later DisableControls.
    if (disableCount_ > 0)
        --disableCount_;
}

TField* TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw Exception("List index out of bounds (" + IntToStr(index) + ")");
    return fields_[static_cast<size_t>(index)].get();
}

TField* TDataSet::FindField(std::string_view name) const
{
    for (const auto& field : fields_)
        if (SameText(field->FieldName(), name))
            return field.get();
    return nullptr;
}

int32_t TDataSet::RecordCount() const
{
    CheckActive();
    return InternalRecordCount();
}

TField* TDataSet::DefineField(const std::string& name, TFieldType type)
{
    if (active_)
        throw Exception("Cannot perform this operation on an open dataset");
    if (FindField(name))
        throw Exception("Duplicate field name '" + name + "'");
    // The index is taken before the field is added, so it equals the field's place in the list.
    fields_.push_back(std::unique_ptr<TField>(new TField(this, name, type, FieldCount())));
    fieldsStamp_ = NextFieldsStamp();
    return fields_.back().get();
}

const Variant& TDataSet::CurrentValue(int fieldIndex) const
{
    CheckActive();
    // An open data set without records has no current record: its fields
    // read as Null, so a band over an empty set simply shows nothing.
    static const Variant null = Variant::Null();
    // The null is static because the function returns a reference, which must outlive the call.
    if (current_ < 0)
        return null;
    return InternalValue(current_, fieldIndex);
}

// ---------------------------------------------------------------- TMemDataSet

TMemDataSet::TMemDataSet(TComponent* owner) : TDataSet(owner) {}

TMemDataSet::~TMemDataSet() = default;

TField* TMemDataSet::AddField(const std::string& name, TFieldType type)
{
    TField* field = DefineField(name, type);
    // Existing records grow with the field list, so each keeps a value for every field index.
    // DefineField has already thrown if the set is open or the name is taken, before a record is
    // touched.
    for (auto& record : records_)
        record.push_back(Variant::Null());
    return field;
}

void TMemDataSet::AppendRecord(const std::vector<Variant>& values)
{
    if (values.size() > static_cast<size_t>(FieldCount()))
        throw Exception("More values than fields");
    std::vector<Variant> record;
    record.reserve(static_cast<size_t>(FieldCount()));
    for (int i = 0; i < FieldCount(); ++i) {
        const size_t at = static_cast<size_t>(i);
        // Missing trailing values become Null: two values for three fields leave the third Null.
        record.push_back(at < values.size() ? ToStoredForm(values[at], Fields(i)->DataType()) : Variant::Null());
    }
    // Added only once all values are converted, so a failed conversion leaves the records
    // unchanged.
    records_.push_back(std::move(record));
    // The first record added to an open empty set becomes the current one, with eof_ cleared.
    RecordsChanged();
}

void TMemDataSet::ClearRecords()
{
    records_.clear();
    // In an open set this puts the cursor at -1 with both flags set; the fields stay defined.
    RecordsChanged();
}

int32_t TMemDataSet::InternalRecordCount() const { return static_cast<int32_t>(records_.size()); }

const Variant& TMemDataSet::InternalValue(int32_t recordIndex, int fieldIndex) const
{
    // The reference points into records_, so it must not be used after ClearRecords.
    return records_.at(static_cast<size_t>(recordIndex)).at(static_cast<size_t>(fieldIndex));
}

} // namespace zn
