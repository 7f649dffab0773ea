#pragma once
// Codes of report object kinds and band kinds, as the report file stores them.
#include <cstdint>

namespace zn {

enum TObjectKind : uint8_t {
    okMemo = 0,
    okPicture = 1,
    okBand = 2,
    okSubReport = 3,
    okAddIn = 10,
};

enum TBandKind : uint8_t {
    bkReportTitle = 0,
    bkReportFooter = 1,
    bkPageHeader = 2,
    bkPageFooter = 3,
    bkMasterHeader = 4,
    bkMasterData = 5,
    bkMasterFooter = 6,
    bkDetailHeader = 7,
    bkDetailData = 8,
    bkDetailFooter = 9,
    bkSubDetailHeader = 10,
    bkSubDetailData = 11,
    bkSubDetailFooter = 12,
    bkOverlay = 13,
    bkColumnHeader = 14,
    bkColumnFooter = 15,
    bkGroupHeader = 16,
    bkGroupFooter = 17,
    bkTableHeader = 18,
    bkTableData = 19,
    bkTableFooter = 20,
    bkNone = 21,
};

inline constexpr int BandKindCount = 22;

} // namespace zn
