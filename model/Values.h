#pragma once
// The report's named values: each name stands for a data field, a special
// value (page number, date, line number...) or an expression.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/StringList.h"

namespace zn {

class TDataSet;
class TField;
class TStream;

enum TValueKind : uint8_t {
    vkNone = 0,      // no value
    vkDataField = 1, // a field of a data set
    vkSpecial = 2,   // a special value or an expression
};

enum TSpecialValue : int32_t {
    svPageNo = 0,
    svExpression = 1,
    svDate = 2,
    svTime = 3,
    svLineNo = 4,
    svLineThrough = 5,
    svColumnNo = 6,
    svCurrentLine = 7,
    svTotalPages = 8,
};

class TznValue {
public:
    // Kind and SpecialIndex keep whatever a file stored, so that writing gives
    // back what was read; EffectiveKind says how the value is to be used.
    TValueKind Kind = vkNone;
    TSpecialValue SpecialIndex = svPageNo;
    std::string DataSetName; // kind 1: "Owner.Component" or "Component"
    std::string FieldName;   // kind 1: the field; kind 2, index 1: the expression text
    TDataSet* DataSet = nullptr; // bound at the start of every build, not owned
    TField* Field = nullptr;

    // Kind, except that a kind beyond vkSpecial, or a special value whose
    // index is not one of TSpecialValue, binds nothing and counts as vkNone.
    TValueKind EffectiveKind() const;
};

// The list of values: names compared without regard to ASCII case, kept in
// the order of reading or adding except while a build has it sorted by name.
// Names need not be unique: a look-up finds the first match (any one of
// equal names while sorted). The list owns its values.
class TznValues {
public:
    TznValues();
    ~TznValues();
    TznValues(const TznValues&) = delete;
    TznValues& operator=(const TznValues&) = delete;

    int Count() const { return list_.Count(); }
    // A bad index raises zn::Exception "List index out of bounds (<index>)".
    TznValue* Items(int index) const;
    const std::string& Names(int index) const;
    // Not allowed while sorted (raises zn::Exception).
    void SetName(int index, const std::string& name);

    // A new empty value with an empty name; answers its index (the end of the
    // list, or the place of the empty name while sorted).
    int AddValue();
    void Clear();
    // The value of that name, or nullptr.
    TznValue* FindValue(std::string_view name) const;

    bool Sorted() const { return list_.Sorted(); }
    // Switching on sorts by name; switching off keeps the order reached.
    void SetSorted(bool sorted);

    // The values block: int32 count, then per value the kind byte, the
    // special index (int32), DataSetName, FieldName and the name as short
    // strings. Reading replaces the list (and leaves it unsorted); a block cut
    // short raises zn::Exception, the values read before the cut staying.
    void ReadData(TStream& stream);
    // Texts longer than 255 bytes (Windows-1252) are cut.
    void WriteData(TStream& stream) const;

private:
    TStringList list_;
};

} // namespace zn
