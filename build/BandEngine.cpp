/*
 * Keeps one build state per template page, works out the page's edges, and passes the bands' calls
 * on to the operations installed in BandEngine. States are keyed by page address in a
 * function-local map, with the last one looked up cached beside it. A state lasts from the first
 * PageBuild call until ForgetPageBuild, so references to it must not be kept beyond that.
 */
#include "build/BandEngine.h"

#include <memory>
#include <unordered_map>

#include "build/Band.h"
#include "model/Kinds.h"
#include "model/Page.h"
#include "model/View.h"
#include "platform/Exception.h"

namespace zn {

namespace {

// A depth rather than a flag: page changes can nest, and ending an inner one must leave the outer
// one in force.
int pageChangeDepth = 0;

std::unordered_map<const TznPage*, std::unique_ptr<TznPageBuild>>& PageBuilds()
{
    // The states are held by pointer, so a rehash of the map does not move them and the cached
    // pointer stays valid.
    static std::unordered_map<const TznPage*, std::unique_ptr<TznPageBuild>> builds;
    return builds;
}

// The page asked for last and its state: asked for by every object drawn.
struct LastPageBuild {
    const TznPage* page = nullptr;
    TznPageBuild* build = nullptr;
};
LastPageBuild lastPageBuild;

} // namespace

TznPageBuild& PageBuild(const TznPage& page)
{
    if (lastPageBuild.page == &page)
        return *lastPageBuild.build;
    std::unique_ptr<TznPageBuild>& build = PageBuilds()[&page];
    if (!build)
        build = std::make_unique<TznPageBuild>();
    lastPageBuild = {&page, build.get()};
    return *build;
}

TznPageBuild* FindPageBuild(const TznPage* page)
{
    if (!page)
        return nullptr;
    auto it = PageBuilds().find(page);
    return it == PageBuilds().end() ? nullptr : it->second.get();
}

void ForgetPageBuild(const TznPage* page)
{
    // The cache must go with the state: a new page allocated at the same address would otherwise
    // match it and get a freed state.
    if (lastPageBuild.page == page)
        lastPageBuild = {};
    PageBuilds().erase(page);
}

int32_t PageTopY(const TznPage& page)
{
    return page.MarginTop != 0 ? page.MarginTop : page.Metrics.PrintableTop;
}

int32_t PageLeftX(const TznPage& page)
{
    return page.MarginLeft != 0 ? page.MarginLeft : page.Metrics.PrintableLeft;
}

int32_t PageRightX(const TznPage& page)
{
    const int64_t right = page.MarginRight != 0
                              ? static_cast<int64_t>(page.Metrics.Width) - page.MarginRight
                              : static_cast<int64_t>(page.Metrics.PrintableLeft) + page.Metrics.PrintableWidth;
    return ClampCoordinate(right);
}

int32_t PageBottomY(const TznPage& page)
{
    // Computed in 64 bits so the arithmetic cannot overflow before clamping. Height 1000,
    // MarginBottom 40 and a filled footer of 60 give 1000 - 40 - 60 = 900.
    int64_t bottom = page.MarginBottom != 0
                         ? static_cast<int64_t>(page.Metrics.Height) - page.MarginBottom
                         : static_cast<int64_t>(page.Metrics.PrintableTop) + page.Metrics.PrintableHeight;
    const TznBand* footer = page.Bands[bkPageFooter];
    if (BandHasObjects(footer))
        bottom -= footer->Height;
    return ClampCoordinate(bottom);
}

bool BandHasObjects(const TznBand* band) { return band && !band->Objects.empty(); }

TPageChange::TPageChange() { ++pageChangeDepth; }

TPageChange::~TPageChange() { --pageChangeDepth; }

bool PageChanging() { return pageChangeDepth > 0; }

void StartNewPage(TznPage& page)
{
    if (!BandEngine.StartNewPage)
        throw Exception("Impossibile iniziare una nuova pagina: costruzione delle pagine non disponibile");
    // The destructor lowers the depth even when the new page raises an exception.
    TPageChange change;
    BandEngine.StartNewPage(page);
}

void EmitBand(TznPage& page, TznBand* band)
{
    if (!band)
        return;
    if (BandEngine.EmitBand)
        BandEngine.EmitBand(page, *band);
    else
        band->Draw();
}

void InitSubReports(TznBand& band)
{
    if (BandEngine.InitSubReports)
        BandEngine.InitSubReports(band);
}

void DoSubReports(TznBand& band)
{
    if (BandEngine.DoSubReports)
        BandEngine.DoSubReports(band);
}

void DrawCrossIfAny(TznBand& band)
{
    if (BandEngine.DrawCrossIfAny)
        BandEngine.DrawCrossIfAny(band);
}

void DoDataSetWork(TznBand& band, TznDataSetOperation operation)
{
    if (BandEngine.DoDataSetWork)
        BandEngine.DoDataSetWork(band, operation);
}

} // namespace zn
