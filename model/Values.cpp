/*
 * Keeps named values in a string list, each name carrying its TznValue as the attached object.
 * TznValues owns these objects and deletes them in Clear, which the destructor and ReadData also
 * use. ReadData and WriteData handle the fields in the same order and must be changed together.
 */
#include "model/Values.h"

#include <memory>

#include "platform/Stream.h"

namespace zn {

TValueKind TznValue::EffectiveKind() const
{
    // The stored Kind is left as read, so WriteData writes an unknown one back unchanged.
    if (Kind > vkSpecial)
        return vkNone;
    if (Kind == vkSpecial && (SpecialIndex < svPageNo || SpecialIndex > svTotalPages))
        return vkNone;
    return Kind;
}

// Equal names must be accepted: AddValue gives each new entry an empty name.
TznValues::TznValues() { list_.SetDuplicates(Duplicates::dupAccept); }

TznValues::~TznValues() { Clear(); }

TznValue* TznValues::Items(int index) const { return list_.ObjectAs<TznValue>(index); }

const std::string& TznValues::Names(int index) const { return list_.Strings(index); }

void TznValues::SetName(int index, const std::string& name) { list_.SetString(index, name); }

int TznValues::AddValue()
{
    auto value = std::make_unique<TznValue>();
    // The pointer is released only after the list has taken it, so an exception while adding still
    // frees the value.
    const int index = list_.AddObject(std::string(), value.get());
    value.release();
    return index;
}

void TznValues::Clear()
{
    for (int i = 0; i < list_.Count(); ++i)
        delete list_.ObjectAs<TznValue>(i);
    list_.Clear();
}

TznValue* TznValues::FindValue(std::string_view name) const
{
    const int index = list_.IndexOf(name);
    return index < 0 ? nullptr : Items(index);
}

void TznValues::SetSorted(bool sorted) { list_.SetSorted(sorted); }

void TznValues::ReadData(TStream& stream)
{
    Clear();
    // Keeps the values at the positions they have in the stream.
    list_.SetSorted(false);
    // No room is reserved from the count: a damaged count ends at the end
    // of the stream, not in a huge allocation.
    const int32_t count = stream.ReadI32Strict();
    // A count of zero or less leaves the list empty.
    for (int32_t i = 0; i < count; ++i) {
        // Read whole before it joins the list, so a cut block leaves only
        // complete values behind.
        auto value = std::make_unique<TznValue>();
        value->Kind = static_cast<TValueKind>(stream.ReadU8Strict());
        value->SpecialIndex = static_cast<TSpecialValue>(stream.ReadI32Strict());
        value->DataSetName = stream.ReadShortStringStrict();
        value->FieldName = stream.ReadShortStringStrict();
        const std::string name = stream.ReadShortStringStrict();
        list_.AddObject(name, value.get());
        value.release();
    }
}

void TznValues::WriteData(TStream& stream) const
{
    stream.WriteI32(Count());
    for (int i = 0; i < Count(); ++i) {
        const TznValue* value = Items(i);
        stream.WriteU8(value->Kind);
        stream.WriteI32(value->SpecialIndex);
        stream.WriteShortString(value->DataSetName);
        stream.WriteShortString(value->FieldName);
        stream.WriteShortString(Names(i));
    }
}

} // namespace zn
