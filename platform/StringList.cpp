/*
 * Keeps an ordered list of strings, each paired with an untyped pointer, and can hold it sorted.
 * Unsorted, additions go to the end and positions are the caller's to choose; sorted, AddObject
 * asks Find for the place, and SetString and the insertions by index raise. Find, Sort and
 * AddObject all order through CompareStrings, so the items must stay arranged by the current case
 * setting for the binary search to work. The pointers are stored and copied but never freed here.
 */
#include "platform/StringList.h"

#include <utility>

#include "platform/Codec.h"
#include "platform/Exception.h"
#include "platform/NumberFormat.h"

#include <algorithm>
#include <utility>

namespace zn {

const std::string& TStringList::Strings(int index) const
{
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].text;
}

void TStringList::SetString(int index, const std::string& value)
{
    CheckUnsorted();
    CheckIndex(index);
    items_[static_cast<size_t>(index)].text = value;
}

void* TStringList::Objects(int index) const
{
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].object;
}

void TStringList::SetObject(int index, void* object)
{
    // Allowed on a sorted list too, since the pointer plays no part in the order.
    CheckIndex(index);
    items_[static_cast<size_t>(index)].object = object;
}

int TStringList::Add(const std::string& value)
{
    return AddObject(value, nullptr);
}

int TStringList::Add(std::string&& value)
{
    // Only the unsorted path moves the text; a sorted list copies it through AddObject, which
    // applies the duplicates rule.
    if (sorted_)
        return AddObject(value, nullptr);
    items_.push_back({std::move(value), nullptr});
    return Count() - 1;
}

int TStringList::AddObject(const std::string& value, void* object)
{
    if (!sorted_) {
        items_.push_back({value, object});
        return Count() - 1;
    }
    int index = 0;
    // Even when nothing equal is found, index comes back as the insertion place that keeps the
    // order.
    if (Find(value, index)) {
        switch (duplicates_) {
        case Duplicates::dupIgnore:
            // The new object is dropped; the caller gets the position of the entry already there.
            return index;
        case Duplicates::dupError:
            throw Exception("String list does not allow duplicates");
        case Duplicates::dupAccept:
            // After the equal ones, so that equal strings keep the order of adding.
            while (index < Count() && CompareStrings(items_[static_cast<size_t>(index)].text, value) == 0)
                ++index;
            // With "a", "b", "b" and a new "b", Find gives 1 and the loop moves on to 3, the end.
            break;
        }
    }
    items_.insert(items_.begin() + index, Item{value, object});
    return index;
}

void TStringList::Insert(int index, const std::string& value)
{
    InsertObject(index, value, nullptr);
}

void TStringList::InsertObject(int index, const std::string& value, void* object)
{
    CheckUnsorted();
    // An index equal to Count() is valid here, unlike in CheckIndex, and appends.
    if (index < 0 || index > Count())
        throw Exception("List index out of bounds (" + IntToStr(index) + ")");
    items_.insert(items_.begin() + index, Item{value, object});
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

void TStringList::Clear()
{
    items_.clear();
}

void TStringList::Exchange(int a, int b)
{
    CheckIndex(a);
    CheckIndex(b);
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

void TStringList::Swap(TStringList& other)
{
    // The settings travel with the items, so each list's order still matches its own comparison.
    items_.swap(other.items_);
    std::swap(sorted_, other.sorted_);
    std::swap(caseSensitive_, other.caseSensitive_);
    std::swap(duplicates_, other.duplicates_);
}

void TStringList::Assign(const TStringList& other)
{
    if (&other == this)
        return;
    items_ = other.items_;
    sorted_ = other.sorted_;
    caseSensitive_ = other.caseSensitive_;
    duplicates_ = other.duplicates_;
}

int TStringList::IndexOf(std::string_view value) const
{
    if (sorted_) {
        int index = 0;
        // Among equal strings this answers the first, as the linear search below does.
        return Find(value, index) ? index : -1;
    }
    // Strings of another length are never equal, with or without case.
    for (int i = 0; i < Count(); ++i) {
        const std::string& text = items_[static_cast<size_t>(i)].text;
        if (text.size() == value.size() && CompareStrings(text, value) == 0)
            return i;
    }
    return -1;
}

int TStringList::IndexOfObject(const void* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)].object == object)
            return i;
    return -1;
}

bool TStringList::Find(std::string_view value, int& index) const
{
    // Lower bound: the first equal string, or the insertion place.
    int low = 0;
    int high = Count();
    while (low < high) {
        // For "c" in "a", "c", "c", "d": middle 2 is not less, so high is 2; middle 1 makes high
        // 1; middle 0 is less, so low is 1, the first "c".
        const int middle = low + (high - low) / 2;
        if (CompareStrings(items_[static_cast<size_t>(middle)].text, value) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    index = low;
    return low < Count() && CompareStrings(items_[static_cast<size_t>(low)].text, value) == 0;
}

void TStringList::SetSorted(bool sorted)
{
    if (sorted == sorted_)
        return;
    // Equal strings already present all stay; the duplicates setting acts only on later additions.
    if (sorted)
        Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == caseSensitive_)
        return;
    // Set before sorting, because CompareStrings reads it; the old order may not suit the new
    // comparison.
    caseSensitive_ = caseSensitive;
    if (sorted_)
        Sort();
}

void TStringList::Sort()
{
    // Stable, so equal strings keep their relative order.
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
}

std::string TStringList::Text() const
{
    std::string out;
    for (const Item& item : items_) {
        out += item.text;
        // The last line is ended too, so SetText reads the text back without an extra empty line.
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(std::string_view text)
{
    std::vector<Item> lines;
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n')
            ++i;
        lines.push_back({std::string(text.substr(start, i - start)), nullptr});
        // Takes "\r\n", a lone "\r" or a lone "\n" as one break: "a\r\n\r\nb" gives "a", "" and
        // "b".
        if (i < text.size() && text[i] == '\r')
            ++i;
        if (i < text.size() && text[i] == '\n')
            ++i;
    }
    // Cleared only after the lines are copied out, so the text may be a view into one of this
    // list's own strings.
    items_.clear();
    if (!sorted_) {
        items_ = std::move(lines);
        return;
    }
    // Added one by one so that each finds its sorted place; under dupError a repeated line raises,
    // leaving the earlier ones in the list.
    for (const Item& line : lines)
        Add(line.text);
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const
{
    return caseSensitive_ ? CompareStr(a, b) : CompareText(a, b);
}

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + IntToStr(index) + ")");
}

void TStringList::CheckUnsorted() const
{
    if (sorted_)
        throw Exception("Operation not allowed on sorted list");
}

} // namespace zn
