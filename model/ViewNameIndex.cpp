#include "model/ViewNameIndex.h"

#include <string>

#include "platform/Codec.h"

namespace zn {

namespace {

// The number that `name` carries as a default-name candidate of `prefix`
// (the prefix, ASCII case ignored, then a decimal number from 1 written
// without leading zeros), or 0 when it is no candidate. Numbers of more
// than 10 digits give 0: no search ever gets that far.
uint64_t CandidateNumber(std::string_view name, std::string_view prefix)
{
    if (name.size() <= prefix.size() || name.size() - prefix.size() > 10)
        return 0;
    if (!SameText(name.substr(0, prefix.size()), prefix))
        return 0;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.front() == '0')
        return 0;
    uint64_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    return number;
}

} // namespace

void TViewNameIndex::Add(std::string_view name) { ++counts_[UpperCase(name)]; }

void TViewNameIndex::Remove(std::string_view name)
{
    const auto it = counts_.find(UpperCase(name));
    if (it == counts_.end())
        return;
    if (--it->second > 0)
        return;
    // The name is free again: a search that started beyond it must not.
    for (auto& [prefix, from] : searchFrom_) {
        const uint64_t number = CandidateNumber(it->first, prefix);
        if (number != 0 && number < static_cast<uint64_t>(from))
            from = static_cast<int64_t>(number);
    }
    counts_.erase(it);
}

void TViewNameIndex::Rename(std::string_view from, std::string_view to)
{
    if (UpperCase(from) == UpperCase(to))
        return;
    Add(to);
    Remove(from);
}

void TViewNameIndex::Clear()
{
    counts_.clear();
    searchFrom_.clear();
}

int32_t TViewNameIndex::Count(std::string_view name) const
{
    const auto it = counts_.find(UpperCase(name));
    return it == counts_.end() ? 0 : it->second;
}

int64_t TViewNameIndex::FirstFreeNumber(std::string_view prefix, const std::string* skipped) const
{
    const std::string upperPrefix = UpperCase(prefix);
    int64_t& from = searchFrom_[upperPrefix];
    int64_t number = from < 1 ? 1 : from;
    while (counts_.count(upperPrefix + std::to_string(number)) != 0)
        ++number;
    from = number;

    // Every candidate below `number` is taken; leaving one object out frees
    // at most its own candidate, and only when no other object shares it.
    if (skipped) {
        const uint64_t own = CandidateNumber(*skipped, prefix);
        if (own != 0 && own < static_cast<uint64_t>(number) && Count(*skipped) == 1)
            return static_cast<int64_t>(own);
    }
    return number;
}

} // namespace zn
