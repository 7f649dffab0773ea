#pragma once
// The prepared pages of a report.
#include <cstdint>

namespace zn {

class TznReport;

class TznEMFPages {
public:
    explicit TznEMFPages(TznReport* report) : Report(report) {}

    int32_t Count() const { return 0; }
    // Frees every prepared page.
    void Clear() {}

    TznReport* Report;
};

} // namespace zn
