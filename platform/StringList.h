#pragma once
// An ordered or sorted list of strings, each carrying an object pointer that
// the list does not own. Comparison ignores ASCII letter case unless
// CaseSensitive is on.
#include <string>
#include <string_view>
#include <vector>

namespace zn {

enum class Duplicates {
    dupIgnore, // adding a string already listed adds nothing (sorted lists)
    dupAccept, // duplicates are kept
    dupError   // adding one raises "String list does not allow duplicates"
};

class TStringList {
public:
    TStringList() = default;

    int Count() const { return static_cast<int>(items_.size()); }
    // Index errors raise zn::Exception "List index out of bounds (<index>)".
    const std::string& Strings(int index) const;
    // Not allowed on a sorted list ("Operation not allowed on sorted list").
    void SetString(int index, const std::string& value);
    void* Objects(int index) const;
    void SetObject(int index, void* object);
    template <typename T> T* ObjectAs(int index) const { return static_cast<T*>(Objects(index)); }

    // Sorted: inserted at its place by Duplicates (dupIgnore answers the
    // index of the string already there); unsorted: appended. Answers the index.
    int Add(const std::string& value);
    int Add(std::string&& value);
    int AddObject(const std::string& value, void* object);
    // Not allowed on a sorted list.
    void Insert(int index, const std::string& value);
    void InsertObject(int index, const std::string& value, void* object);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Assign(const TStringList& other);
    // Exchanges strings, objects and settings with other, copying nothing.
    void Swap(TStringList& other);

    // First index of the string (binary search when sorted), or -1.
    int IndexOf(std::string_view value) const;
    int IndexOfObject(const void* object) const;
    // Sorted lists only: binary search. Answers whether the string is there;
    // `index` receives its place, or where it would be inserted.
    bool Find(std::string_view value, int& index) const;

    bool Sorted() const { return sorted_; }
    // Switching on sorts the list (stable: equal strings keep their order).
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool caseSensitive);
    Duplicates DuplicatesMode() const { return duplicates_; }
    void SetDuplicates(Duplicates duplicates) { duplicates_ = duplicates; }
    void Sort();

    // Every line followed by CR LF.
    std::string Text() const;
    // Replaces the lines: the text is split at CR LF, LF or CR; a line end
    // at the very end adds no empty line.
    void SetText(std::string_view text);

    int CompareStrings(std::string_view a, std::string_view b) const;

private:
    struct Item {
        std::string text;
        void* object = nullptr;
    };
    void CheckIndex(int index) const;
    void CheckUnsorted() const;

    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    Duplicates duplicates_ = Duplicates::dupIgnore;
};

} // namespace zn
