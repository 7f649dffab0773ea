/*
 * Keeps run states in one process-wide map keyed by page address, so a state must be forgotten
 * before another page can reuse that address.
 */
#include "build/PageRun.h"

#include <memory>
#include <unordered_map>

namespace zn {

namespace {

std::unordered_map<const TznPage*, std::unique_ptr<TznPageRun>>& PageRuns()
{
    static std::unordered_map<const TznPage*, std::unique_ptr<TznPageRun>> runs;
    return runs;
}

} // namespace

TznPageRun& PageRun(const TznPage& page)
{
    // A new page gets a null entry here, filled below; the state itself stays put when the map
    // grows.
    std::unique_ptr<TznPageRun>& run = PageRuns()[&page];
    if (!run)
        run = std::make_unique<TznPageRun>();
    return *run;
}

TznPageRun* FindPageRun(const TznPage* page)
{
    if (!page)
        return nullptr;
    auto it = PageRuns().find(page);
    return it == PageRuns().end() ? nullptr : it->second.get();
}

void ForgetPageRun(const TznPage* page) { PageRuns().erase(page); }

void RecordBandAction(TznPage& page, TznBand* band, uint8_t action)
{
    PageRun(page).BandActions.push_back(TBandAction{band, action});
}

void ClearBandActions(TznPage& page)
{
    // Looks up without creating, so a page without state gains none.
    if (TznPageRun* run = FindPageRun(&page))
        run->BandActions.clear();
}

} // namespace zn
