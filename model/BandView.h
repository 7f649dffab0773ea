#pragma once
// Band objects: the rectangles of a template page that say where a band of
// a given kind lies, with the band's options and its data source or group
// condition. A band object stores nothing of its own: the kind is the low
// byte of FrameSides, the band flags are Flags, and FormatString names the
// data source (data bands) or holds the group condition (group headers).
#include <cstdint>

#include "model/Kinds.h"
#include "model/View.h"

namespace zn {

class TCanvas;

// Band flags (TznView::Flags of a band object). Each counts only for the
// band kinds of its set; the getters ignore it for every other kind.
inline constexpr uint16_t bfStretched = 1;
inline constexpr uint16_t bfForceNewPage = 2;
inline constexpr uint16_t bfPrintIfDetailEmpty = 4;
inline constexpr uint16_t bfAllowSplit = 8;
inline constexpr uint16_t bfFillList = 16;

// The kinds for which each flag counts, one bit per kind (bit n: kind n).
inline constexpr uint32_t StretchedKinds = 0x00071FF7;        // 0, 1, 2, 4 to 12, 16, 17, 18
inline constexpr uint32_t ForceNewPageKinds = 0x00011B63;     // 0, 1, 5, 6, 8, 9, 11, 12, 16
inline constexpr uint32_t PrintIfDetailEmptyKinds = 0x00000120; // 5, 8
inline constexpr uint32_t AllowSplitKinds = 0x00031FF3;       // 0, 1, 4 to 12, 16, 17
inline constexpr uint32_t FillListKinds = 0x00000920;         // 5, 8, 11

// Kind belongs to the 32-bit set; a kind above 31 belongs to none.
constexpr bool BandKindInSet(uint32_t set, uint32_t kind) { return kind < 32 && ((set >> kind) & 1u) != 0; }

// The data-band kinds: 5, 8, 11 and 19.
constexpr bool IsDataBandKind(uint32_t kind)
{
    return kind == bkMasterData || kind == bkDetailData || kind == bkSubDetailData || kind == bkTableData;
}

class TznBandView : public TznView {
public:
    // Kind 0 until the record reader sets it; Format 0.
    explicit TznBandView(TznReport* report);
    // Releases the data source that a data band names from the list of its
    // own report: a source the report created from its file is freed, one
    // owned by a component of the application is only taken off the list.
    ~TznBandView() override;

    bool IsDataBand() const override;

    // The kind, from the low byte of FrameSides.
    TBandKind GetBandType() const { return static_cast<TBandKind>(FrameSides & 0xFF); }

    bool GetStretched() const { return Has(bfStretched, StretchedKinds); }
    bool GetForceNewPage() const { return Has(bfForceNewPage, ForceNewPageKinds); }
    bool GetPrintIfDetailEmpty() const { return Has(bfPrintIfDetailEmpty, PrintIfDetailEmptyKinds); }
    bool GetAllowSplit() const { return Has(bfAllowSplit, AllowSplitKinds); }
    bool GetFillList() const { return Has(bfFillList, FillListKinds); }

    // The designer's look: a checkered strip across the page (a vertical
    // one for table bands) with a caption tab naming the kind. The strip
    // takes the size of the page that holds the object.
    void Draw(TCanvas& canvas) override;

private:
    bool Has(uint16_t flag, uint32_t kinds) const { return (Flags & flag) != 0 && BandKindInSet(kinds, GetBandType()); }
    void ReleaseDataSource();
};

} // namespace zn
