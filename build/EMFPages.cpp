/*
 * Keeps the prepared pages of a report as recorded metafiles and moves them to and from the
 * prepared-report stream. AddPage derives paper and metrics from a template page, opens a
 * recording canvas on a new metafile and publishes it through the shared PageCanvas, which Clear
 * resets before the canvas goes. WriteToStream and ReadFromStream mirror each other: a memo block,
 * a page count, then one record per page that carries its own end position. Metrics are not
 * stored, so reading recomputes them through the printer settings, whose paper it changes along
 * the way. FileVersion and ScratchList are shared engine state that the two also use.
 */
#include "build/EMFPages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "model/EngineState.h"
#include "model/MemoBlock.h"
#include "model/Page.h"
#include "platform/Exception.h"
#include "platform/Rounding.h"
#include "platform/Stream.h"
#include "platform/StringList.h"

namespace zn {

namespace {

// The prepared-report file has no version byte: its string-list block is
// read by the rules of this version.
constexpr uint8_t PreparedFileVersion = 29;

// Framing of one page record (end position, paper size, width, height,
// orientation, page flag) and the smallest EMF header after it.
constexpr int64_t PageFramingBytes = 4 + 2 + 4 + 4 + 1 + 1;
constexpr int64_t MinEmfBytes = 88;

// A scaled size, clamped so that absurd paper sizes or scales from a file
// cannot overflow.
int32_t RoundToInt32(double value)
{
    // Both limits are whole numbers that a double holds exactly, so rounding after the clamp
    // cannot step outside int32_t and the cast stays defined.
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(Round(std::clamp(value, lo, hi)));
}

[[noreturn]] void Damaged(const std::string& why)
{
    throw Exception("Report preparato danneggiato: " + why);
}

// The index counts from 0 and the message from 1, so index 0 is reported as "pagina 1".
[[noreturn]] void PageDamaged(int32_t index, const std::string& why)
{
    Damaged("pagina " + std::to_string(index + 1) + ": " + why);
}

// Sets the global FileVersion for one scope and puts the earlier value back on every way out,
// exceptions included. Not copyable, because a copy would restore the value a second time.
class FileVersionScope {
public:
    explicit FileVersionScope(uint8_t version) : saved_(FileVersion) { FileVersion = version; }
    ~FileVersionScope() { FileVersion = saved_; }
    FileVersionScope(const FileVersionScope&) = delete;
    FileVersionScope& operator=(const FileVersionScope&) = delete;

private:
    uint8_t saved_;
};

// The bytes of an enhanced metafile with no drawing, for a page whose
// recording never completed, so that the file written stays readable.
std::vector<uint8_t> BlankPageBytes(int32_t width, int32_t height)
{
    TMetafile blank;
    blank.SetWidth(width);
    blank.SetHeight(height);
    TMetafileCanvas canvas(blank);
    // The recording has to be completed before Bytes is read below.
    canvas.Close();
    return blank.Bytes();
}

// The paper of the printer settings, to put back when a read fails.
struct SavedPaper {
    explicit SavedPaper(const TPrinterSettings& settings)
        : size(settings.PaperSize), width(settings.PaperWidth), height(settings.PaperHeight),
          orientation(settings.Orientation)
    {
    }
    void Restore(TPrinterSettings& settings) const { settings.SetPaper(size, width, height, orientation); }

    int32_t size, width, height;
    uint8_t orientation;
};

} // namespace

TznEMFPages::TznEMFPages(TznReport* report) : Report(report) {}

// Goes through Clear so that PageCanvas is not left pointing at a canvas owned by this list.
TznEMFPages::~TznEMFPages() { Clear(); }

TPreparedPage* TznEMFPages::Items(int32_t index) const
{
    // Checked while still signed: a negative index cast to size_t would become a huge one.
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return List[static_cast<size_t>(index)].get();
}

void TznEMFPages::Clear()
{
    for (const std::unique_ptr<TPreparedPage>& page : List) {
        if (!page->Canvas)
            continue;
        // PageCanvas may belong to another list, so it is reset only when it points at the canvas
        // about to be freed.
        if (PageCanvas == page->Canvas.get())
            PageCanvas = nullptr;
        page->Canvas.reset();
    }
    List.clear();
}

void TznEMFPages::AddPage(const TznPage& templatePage)
{
    if (templatePage.ScaleX <= 0 || templatePage.ScaleY <= 0)
        throw Exception("Scala della pagina non valida: " + std::to_string(templatePage.ScaleX) + " x " +
                        std::to_string(templatePage.ScaleY));
    // These are divisors, the inverse of the scale: ScaleX 200 gives sx 0.5, so a paper width of
    // 2100 becomes 2100 / 0.5 = 4200.
    const double sx = 100.0 / templatePage.ScaleX;
    const double sy = 100.0 / templatePage.ScaleY;

    // The page is completed outside List; an exception before the push_back below leaves both List
    // and PageCanvas as they were.
    auto page = std::make_unique<TPreparedPage>();
    page->Metafile = std::make_unique<TMetafile>();
    page->PaperSize = sx == 1 && sy == 1 ? static_cast<int16_t>(templatePage.PaperSize)
                                         : static_cast<int16_t>(PaperCustom);
    page->Width = RoundToInt32(templatePage.PaperWidth / sx);
    page->Height = RoundToInt32(templatePage.PaperHeight / sy);
    page->Orientation = templatePage.Orientation;
    page->PageFlag = 1;

    TPageMetrics& metrics = page->Metrics;
    metrics = templatePage.Metrics;
    metrics.Width = RoundToInt32(metrics.Width / sx);
    metrics.PrintableWidth = RoundToInt32(metrics.PrintableWidth / sx);
    metrics.Height = RoundToInt32(metrics.Height / sy);
    metrics.PrintableHeight = RoundToInt32(metrics.PrintableHeight / sy);

    // Recorded at the template's own size (page pixels); the page is scaled
    // only when it is shown or printed on its scaled paper.
    page->Metafile->SetWidth(RoundToInt32(metrics.Width * sx));
    // Multiplying by the divisor undoes the scaling above: at scale 200 a height of 1000 became
    // 2000 in the metrics, and 2000 * 0.5 records at 1000 again.
    page->Metafile->SetHeight(RoundToInt32(metrics.Height * sy));
    // Pages of one report are much alike: the page before gives the size to reserve.
    const size_t expectedBytes = List.empty() || !List.back()->Metafile ? 0 : List.back()->Metafile->Bytes().size();
    page->Canvas = std::make_unique<TMetafileCanvas>(*page->Metafile, expectedBytes);
    if (PageCharset != 1)
        page->Canvas->Font().SetCharset(PageCharset);

    // Taken before the move, which leaves page empty. The canvas itself stays at the same address
    // when List takes ownership.
    TMetafileCanvas* canvas = page->Canvas.get();
    List.push_back(std::move(page));
    PageCanvas = canvas;
}

void TznEMFPages::WriteToStream(TStream& stream) const
{
    TStringList local;
    // A shared ScratchList loses its former contents here.
    TStringList& strings = ScratchList ? *ScratchList : local;
    strings.Clear();
    WriteMemoBlock(stream, strings);

    stream.WriteI32(Count());
    for (const std::unique_ptr<TPreparedPage>& page : List) {
        // End positions count from the start of the stream, not of the report. A record starting
        // at 1000 with 16 bytes of framing and a metafile of 5000 bytes stores 6016.
        const int64_t start = stream.Position();
        stream.WriteI32(0); // the end position, known once the metafile is written
        stream.WriteI16(page->PaperSize);
        stream.WriteI32(page->Width);
        stream.WriteI32(page->Height);
        stream.WriteU8(page->Orientation);
        stream.WriteU8(page->PageFlag);
        const TMetafile* metafile = page->Metafile.get();
        if (metafile && !metafile->Empty()) {
            const std::vector<uint8_t>& bytes = metafile->Bytes();
            stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        } else {
            const std::vector<uint8_t> bytes = BlankPageBytes(metafile ? metafile->Width() : page->Metrics.Width,
                                                              metafile ? metafile->Height() : page->Metrics.Height);
            stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        }
        const int64_t end = stream.Position();
        // The file stores positions in 32 bits.
        if (end > std::numeric_limits<int32_t>::max())
            throw Exception("Il report preparato è troppo grande per essere salvato");
        stream.SetPosition(start);
        stream.WriteI32(static_cast<int32_t>(end));
        // After the end position is filled in, the stream stands just behind it; without this move
        // the next record would overwrite this page's paper fields.
        stream.Seek(0, SeekOrigin::soEnd);
    }
}

void TznEMFPages::ReadFromStream(TStream& stream)
{
    FileVersionScope version(PreparedFileVersion);
    const int64_t size = stream.Size();

    TStringList local;
    ReadMemoBlock(stream, ScratchList ? *ScratchList : local);

    int32_t count = 0;
    if (!stream.ReadI32(count))
        Damaged("manca il numero di pagine");
    // Bounds the count by the smallest possible record, 16 + 88 = 104 bytes: with 1000 bytes left
    // at most 9 pages pass. A count of 0 is valid and gives an empty list.
    if (count < 0 || count > stream.Remaining() / (PageFramingBytes + MinEmfBytes))
        Damaged("numero di pagine non valido (" + std::to_string(count) + ")");

    // Without started printer settings the metrics come from a private copy.
    std::unique_ptr<TPrinterSettings> ownSettings;
    TPrinterSettings* settings = PrinterSettings;
    if (!settings) {
        ownSettings = std::make_unique<TPrinterSettings>();
        settings = ownSettings.get();
    }
    // The loop sets each page's paper on these settings, which may be the shared ones. Only a
    // failure puts the old paper back; after a successful read the last page's paper remains set.
    const SavedPaper savedPaper(*settings);

    std::vector<std::unique_ptr<TPreparedPage>> pages;
    try {
        for (int32_t i = 0; i < count; ++i) {
            // Tested before the strict reads, so that a cut-off record is reported with its page
            // number.
            if (stream.Remaining() < PageFramingBytes)
                PageDamaged(i, "dati della pagina troncati");
            const int32_t end = stream.ReadI32Strict();
            auto page = std::make_unique<TPreparedPage>();
            page->PaperSize = stream.ReadI16Strict();
            page->Width = stream.ReadI32Strict();
            page->Height = stream.ReadI32Strict();
            page->Orientation = stream.ReadU8Strict();
            page->PageFlag = stream.ReadU8Strict();

            const int64_t metafileStart = stream.Position();
            // Guarantees a positive length for the read below and an end inside the stream; an end
            // equal to metafileStart would mean a page without a metafile.
            if (end <= metafileStart || end > size)
                PageDamaged(i, "posizione di fine non valida (" + std::to_string(end) + ")");
            std::string bytes;
            if (!stream.ReadBytes(bytes, end - metafileStart))
                PageDamaged(i, "dati della pagina troncati");
            page->Metafile = std::make_unique<TMetafile>();
            try {
                page->Metafile->LoadFromPrefix(
                    std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            } catch (const Exception& error) {
                // Raised again with the page number in front of the loader's own message.
                PageDamaged(i, error.message());
            }
            if (!page->Metafile->Enhanced())
                PageDamaged(i, "la pagina non è un metafile avanzato");

            settings->SetPaper(page->PaperSize, page->Width, page->Height, page->Orientation);
            settings->GetPageMetrics(page->Metrics);
            stream.SetPosition(end);
            pages.push_back(std::move(page));
        }
    } catch (...) {
        savedPaper.Restore(*settings);
        throw;
    }

    // Reached only when every page was read, so a damaged stream leaves the old pages and their
    // open canvas untouched.
    Clear();
    List = std::move(pages);
}

} // namespace zn
