#pragma once
// Report objects placed on template pages.
#include <cstdint>
#include <string>

#include "model/Kinds.h"

namespace zn {

class TznBand;
class TznReport;

class TznView {
public:
    explicit TznView(TznReport* report);
    virtual ~TznView();
    TznView(const TznView&) = delete;
    TznView& operator=(const TznView&) = delete;

    std::string Name;
    TznReport* Report;          // may be null
    TznBand* Band = nullptr;    // run-time band holding the object during a build
    uint8_t ObjectType = okMemo;
    int32_t X = 0;              // position and size in page pixels
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// Shows another template page in its place.
class TznSubReportView : public TznView {
public:
    explicit TznSubReportView(TznReport* report);
    // Deletes the page it shows, unless that page is already going.
    ~TznSubReportView() override;

    uint8_t Deleting = 0;
    int32_t SubPage = 0;        // index (from 0) of the page shown
};

} // namespace zn
