#pragma once
// The names of the objects on a report's template pages, counted by their
// ASCII upper-case form, so that a new object finds its first free default
// name without looking at every object of the report.
//
// The page list keeps it: pages report every object they gain or lose and
// objects report every rename (TznPage::AddObject, TznPage::RemoveObject,
// TznView::SetName), so the counts always equal what a search over the
// pages would find.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zn {

class TViewNameIndex {
public:
    void Add(std::string_view name);
    // `name` must have been added; one of its counts goes.
    void Remove(std::string_view name);
    void Rename(std::string_view from, std::string_view to);
    void Clear();

    // How many counted names equal `name`, ASCII case ignored.
    int32_t Count(std::string_view name) const;

    // The first number n from 1 up for which no counted name equals `prefix`
    // followed by n in decimal, ASCII case ignored. `skipped`, when not
    // null, is the name of one counted object that does not count.
    int64_t FirstFreeNumber(std::string_view prefix, const std::string* skipped) const;

private:
    std::unordered_map<std::string, int32_t> counts_; // upper-cased name -> objects
    // Upper-cased prefix -> a number below which every candidate is taken:
    // where the next search starts. Lowered when a name goes; cleared with
    // the counts.
    mutable std::unordered_map<std::string, int64_t> searchFrom_;
};

} // namespace zn
