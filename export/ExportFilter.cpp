/*
 * Holds the registry of export filters and a base filter whose steps do nothing, so that a derived
 * filter overrides only those it needs. Registered entries fill FilterRegistry from the front, and
 * FilterCount is both their number and the next free index.
 */
#include "export/ExportFilter.h"

#include "platform/Exception.h"

namespace zn {

TznExportFilterInfo FilterRegistry[RegistrySize];

namespace {

std::unique_ptr<TznExportFilter> CreateBaseFilter(TStream* stream)
{
    return std::make_unique<TznExportFilter>(stream);
}

} // namespace

TznExportFilter::TznExportFilter(TStream* stream) : Stream(stream) {}

TznExportFilter::~TznExportFilter() = default;

const TznExportFilterClass& TznExportFilter::Class()
{
    static const TznExportFilterClass filterClass{"TznExportFilter", &CreateBaseFilter};
    return filterClass;
}

bool TznExportFilter::ConfirmOptions() { return true; }

void TznExportFilter::Reserved() {}

void TznExportFilter::FinishDocument() {}

void TznExportFilter::StartPage(int32_t, int32_t) {}

void TznExportFilter::FinishPage() {}

void TznExportFilter::WriteText(int32_t, int32_t, const std::string&, const TFont&) {}

void TznExportFilter::Close() {}

void RegisterExportFilter(const TznExportFilterClass& filterClass, const std::string& description,
                          const std::string& fileMask)
{
    // Tested before anything is stored, so a full registry stays unchanged.
    if (FilterCount < 0 || FilterCount >= RegistrySize)
        throw Exception("Impossibile registrare il filtro di esportazione \"" + description +
                        "\": sono già registrati " + std::to_string(RegistrySize) + " filtri");
    TznExportFilterInfo& info = FilterRegistry[FilterCount];
    info.FilterClass = filterClass;
    info.Description = description;
    info.FileMask = fileMask;
    ++FilterCount;
}

std::string PadNumber(int64_t value)
{
    std::string text = std::to_string(value);
    // Equal length makes text order agree with number order for values from 0 up to ten digits: 42
    // gives "0000000042", which sorts before "0000000100".
    if (text.size() < 10)
        text.insert(0, 10 - text.size(), '0');
    return text;
}

void ReleaseExportFilters()
{
    for (TznExportFilterInfo& info : FilterRegistry)
        info = TznExportFilterInfo();
    FilterCount = 0;
}

} // namespace zn
