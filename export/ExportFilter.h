#pragma once
// The interface of an export filter, its class reference and the registry
// of the filters that exist. A filter turns the texts of a report's
// prepared pages into a document of one format; the export driver calls it
// in a fixed order:
//   1. construction on the output stream (through the class reference);
//   2. Report and FileName are set;
//   3. ConfirmOptions; on false the filter is freed at once (whatever it
//      writes then is discarded with the output);
//   4. per prepared page: StartPage, WriteText once per text (by y, then x;
//      texts at the same point once), FinishPage;
//   5. FinishDocument, after the last page or after a cancel;
//   6. Close, then destruction; the stream is freed after them.
#include <cstdint>
#include <memory>
#include <string>

#include "model/EngineState.h" // FilterRegistry, FilterCount, RegistrySize

namespace zn {

class TFont;
class TStream;
class TznExportFilter;
class TznReport;

// A class of export filters: its name and its virtual constructor on an
// output stream. Two references name the same class when both agree.
struct TznExportFilterClass {
    std::string ClassName;
    std::unique_ptr<TznExportFilter> (*Create)(TStream* stream) = nullptr;

    friend bool operator==(const TznExportFilterClass&, const TznExportFilterClass&) = default;
};

class TznExportFilter {
public:
    // Keeps the stream; the filter writes its document into it and does not own it.
    explicit TznExportFilter(TStream* stream);
    virtual ~TznExportFilter();
    TznExportFilter(const TznExportFilter&) = delete;
    TznExportFilter& operator=(const TznExportFilter&) = delete;

    // The class reference of the base filter, which writes nothing.
    static const TznExportFilterClass& Class();

    // Asks for the filter's options; false abandons the export.
    virtual bool ConfirmOptions();
    // Nothing calls it.
    virtual void Reserved();
    virtual void FinishDocument();
    // A page begins; its metafile's size in pixels.
    virtual void StartPage(int32_t width, int32_t height);
    virtual void FinishPage();
    // One text at reference point X, Y (page pixels). Font belongs to the
    // driver and is reused for every text: copy what is needed.
    virtual void WriteText(int32_t x, int32_t y, const std::string& text, const TFont& font);
    // Writes what the filter keeps back for the end of its document. The
    // driver calls it once before freeing the filter, so that a write error
    // reaches it; a filter whose destructor finds it not called calls it
    // there and drops such an error. Base: nothing.
    virtual void Close();

    TStream* Stream;
    TznReport* Report = nullptr; // set by the driver right after construction
    std::string FileName;        // set by the driver right after construction
};

// One entry of FilterRegistry.
struct TznExportFilterInfo {
    TznExportFilterClass FilterClass;
    std::string Description; // the file type of the save dialog, the label of the progress dialog
    std::string FileMask;    // such as "*.rtf"; the extension is the mask from its second character on
};

// Stores the three values in entry FilterCount and counts it. A class may be
// registered more than once. A registration beyond the RegistrySize entries
// raises zn::Exception and leaves the registry as it was.
void RegisterExportFilter(const TznExportFilterClass& filterClass, const std::string& description,
                          const std::string& fileMask);

// The decimal text of a value padded on the left with "0" to ten characters
// (a minus sign stays behind the zeros; a longer text is not cut): the keys
// by which the driver and the filters order texts by position.
std::string PadNumber(int64_t value);

// Releases the registry's entries and texts (FilterCount 0), for the end of
// the engine; the modules that register filters may then start again.
void ReleaseExportFilters();

} // namespace zn
