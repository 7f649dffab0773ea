// The report file (".znf"): data-source declarations, the body header, page
// and object records, the values block and the stored strings. Files of
// versions 21 to 29 are read (a first byte of 20 or less is data of a
// version-21 file, above 29 is read as 29); version 29 is written.
//
// Every count, length and position taken from the file is checked against
// what the stream still holds, so a damaged file ends in the damage box and
// an empty A4 page, never in a huge allocation, an endless loop or a read
// past the end.
#include <cstdint>
#include <memory>
#include <string>

#include "model/BandView.h"
#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/Kinds.h"
#include "model/MemoBlock.h"
#include "model/NameLookup.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/Values.h"
#include "model/View.h"
#include "platform/Component.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"
#include "platform/Stream.h"
#include "platform/StringList.h"

namespace zn {

namespace {

constexpr uint8_t CurrentFileVersion = 29;
constexpr uint8_t OldestFileVersion = 21;

constexpr uint8_t PageRecordMarker = 255;
constexpr uint8_t ValuesBlockMarker = 254;
constexpr uint8_t FirstEndMarker = 11; // 11 to 253 end the body

// Pages an object record can address with its one-byte page index.
constexpr int32_t MaxAddressablePages = 256;

// The smallest declaration: kind, empty name, the two range bytes, two
// reserved bytes and the record count.
constexpr int64_t MinDeclarationBytes = 1 + 1 + 1 + 1 + 2 + 4;

const char* const DamageText = "Non è stato possibile terminare la fase di caricamento del report.\n\r"
                               "Probabilmente il report è corrotto, o contiene componenti non inseriti "
                               "all'interno del progetto.";
const char* const MissingDataSetText = "Non è stato trovato il znDataset: ";

// Raised where the reader itself finds the body or the declarations damaged.
class FileDamage : public Exception {
public:
    FileDamage() : Exception("Report file damaged") {}
};

// Fields the stream cannot deliver keep the value they had.
template <typename T> void ReadKeep(TStream& stream, T& field)
{
    if constexpr (sizeof(T) == 1) {
        uint8_t raw = 0;
        if (stream.ReadU8(raw))
            field = static_cast<T>(raw);
    } else if constexpr (sizeof(T) == 2) {
        int16_t raw = 0;
        if (stream.ReadI16(raw))
            field = static_cast<T>(raw);
    } else {
        static_assert(sizeof(T) == 4);
        int32_t raw = 0;
        if (stream.ReadI32(raw))
            field = static_cast<T>(raw);
    }
}

void SkipBytes(TStream& stream, int64_t count)
{
    std::string ignored;
    stream.ReadBytes(ignored, count);
}

struct Declaration {
    uint8_t Kind = 0;
    std::string ComponentPath;
    uint8_t Filtered = 0;
    std::string Filter;
    std::string Name;
    uint8_t RangeBegin = 0;
    uint8_t RangeEnd = 0;
    int32_t RangeEndCount = 0;
};

// One data-set declaration; false when the stream ends inside it.
bool ReadDeclaration(TStream& stream, Declaration& d)
{
    bool whole = stream.ReadU8(d.Kind);
    if (whole && d.Kind != 0) {
        whole = stream.ReadShortString(d.ComponentPath);
        if (whole && FileVersion >= 27)
            whole = stream.ReadU8(d.Filtered) && stream.ReadShortString(d.Filter);
    }
    std::string reserved;
    return whole && stream.ReadShortString(d.Name) && stream.ReadU8(d.RangeBegin) && stream.ReadU8(d.RangeEnd) &&
           stream.ReadBytes(reserved, 2) && stream.ReadI32(d.RangeEndCount);
}

// The data-set declarations, into the report's (empty) list. A component
// that is missing or no data set is skipped with a warning; a name that is
// no identifier raises to the caller; running out of bytes is damage.
void ReadDeclarations(TznReport& report, TStream& stream)
{
    int32_t count = 0;
    stream.ReadI32(count);
    if (count > 0 && count > stream.Remaining() / MinDeclarationBytes)
        throw FileDamage();
    for (int32_t i = 0; i < count; ++i) {
        Declaration d;
        if (!ReadDeclaration(stream, d))
            throw FileDamage();
        std::unique_ptr<TznDataset> source;
        if (d.Kind == 0) {
            source = std::make_unique<TznDataset>();
        } else {
            auto* dataSet = dynamic_cast<TDataSet*>(FindComponentByPath(d.ComponentPath));
            if (!dataSet) {
                MessageBox(MissingDataSetText + d.ComponentPath, "Attenzione", MessageIcon::Warning);
                continue;
            }
            auto bound = std::make_unique<TznDBDataSet>();
            bound->SetDataSet(dataSet);
            if (FileVersion >= 27) {
                bound->Filtered = d.Filtered == 1;
                bound->Filter = d.Filter;
            }
            source = std::move(bound);
        }
        source->SetName(d.Name);
        source->RangeBegin = static_cast<TRangeBegin>(d.RangeBegin);
        source->RangeEnd = static_cast<TRangeEnd>(d.RangeEnd);
        source->RangeEndCount = d.RangeEndCount;
        // A name already listed keeps its first source.
        int listed = 0;
        if (!report.DataSets->Find(d.Name, listed)) {
            report.DataSets->AddObject(d.Name, source.get());
            source.release();
        }
    }
}

// What a declaration stores as the path of a bound data-set component:
// "Owner.Component", the component's name alone when it has no owner, and
// nothing without a component. The last two cannot be found on reading,
// which then warns about them.
std::string ComponentPathOf(TznDBDataSet& source)
{
    const std::string savedError = source.LastError; // asking for the data set notes its state
    TDataSet* dataSet = source.GetDataSet();
    source.LastError = savedError;
    if (!dataSet)
        return std::string();
    if (!dataSet->Owner())
        return dataSet->Name();
    return dataSet->Owner()->Name() + "." + dataSet->Name();
}

} // namespace

// ---- Page record ----

void TznPage::ReadHeader(TStream& stream)
{
    int32_t size = PaperSize;
    int32_t width = PaperWidth;
    int32_t height = PaperHeight;
    uint8_t orientation = Orientation;
    ReadKeep(stream, size);
    ReadKeep(stream, width);
    ReadKeep(stream, height);
    ReadKeep(stream, MarginLeft);
    ReadKeep(stream, MarginTop);
    ReadKeep(stream, MarginRight);
    ReadKeep(stream, MarginBottom);
    ReadKeep(stream, orientation);
    ReadKeep(stream, PrintHeaderOnFirstPage);
    ReadKeep(stream, PrintFooterOnLastPage);
    ReadKeep(stream, RepeatTableHeader);
    ReadKeep(stream, AppendToPrevious);
    if (FileVersion <= 28)
        SkipBytes(stream, 2);
    ReadKeep(stream, ColumnCount);
    ReadKeep(stream, ColumnGap);
    if (FileVersion >= 25) {
        ReadKeep(stream, ScaleX);
        ReadKeep(stream, ScaleY);
    }
    ApplyPaper(size, width, height, orientation);
}

void TznPage::WriteHeader(TStream& stream) const
{
    stream.WriteI32(PaperSize);
    stream.WriteI32(PaperWidth);
    stream.WriteI32(PaperHeight);
    stream.WriteI32(MarginLeft);
    stream.WriteI32(MarginTop);
    stream.WriteI32(MarginRight);
    stream.WriteI32(MarginBottom);
    stream.WriteU8(Orientation);
    stream.WriteI16(PrintHeaderOnFirstPage);
    stream.WriteI16(PrintFooterOnLastPage);
    stream.WriteI16(RepeatTableHeader);
    stream.WriteI16(AppendToPrevious);
    stream.WriteI32(ColumnCount);
    stream.WriteI32(ColumnGap);
    stream.WriteI32(ScaleX);
    stream.WriteI32(ScaleY);
}

// ---- Body ----

void TznPages::ReadFromStream(TStream& stream)
{
    if (!Report)
        throw Exception("Pagine senza report");
    // The engine's scratch list; a local one when the engine is not started.
    TStringList local;
    TStringList& scratch = ScratchList ? *ScratchList : local;
    Clear();
    if (FileVersion <= 28)
        SkipBytes(stream, 2);
    ReadKeep(stream, Report->TwoPass);
    if (FileVersion >= 23) {
        ReadKeep(stream, Report->InterleavePages);
        ReadKeep(stream, Report->InterleavedPageNumbers);
    } else {
        Report->InterleavePages = 0;
        Report->InterleavedPageNumbers = 0;
    }
    if (FileVersion <= 28)
        ReadMemoBlock(stream, scratch); // an old list nothing uses any more

    const int64_t size = stream.Size();
    for (;;) {
        const int64_t recordStart = stream.Position();
        if (recordStart >= size)
            break;
        uint8_t type = 0;
        if (!stream.ReadU8(type))
            break;

        if (type == PageRecordMarker) {
            AddPage()->ReadHeader(stream);
            continue;
        }
        if (type == ValuesBlockMarker) {
            Report->Values->ReadData(stream);
            ReadMemoBlock(stream, scratch);
            Report->StoredStrings->Assign(scratch);
            continue;
        }
        if (type >= FirstEndMarker)
            break;
        if (type > okSubReport && type != okAddIn)
            throw FileDamage();

        std::string className;
        if (type == okAddIn) {
            ReadMemoBlock(stream, scratch);
            if (scratch.Count() == 0)
                throw FileDamage();
            className = scratch.Strings(0);
        }
        uint8_t pageIndex = 0;
        stream.ReadU8(pageIndex);
        // The page first, so that no object is made for a page that is not there.
        TznPage* page = Items(pageIndex);
        std::unique_ptr<TznView> view(CreateViewObject(type, className));
        if (!view)
            throw FileDamage();
        page->AddObject(view.get());
        TznView* loading = view.release();
        loading->LoadFromStream(stream);
        // Whatever an object read, the next record starts after this one and
        // within the stream (a picture's end position points anywhere).
        const int64_t end = stream.Position();
        if (end <= recordStart || end > size)
            throw FileDamage();
    }
}

void TznPages::WriteToStream(TStream& stream) const
{
    if (!Report)
        throw Exception("Pagine senza report");
    stream.WriteI16(Report->TwoPass);
    stream.WriteI16(Report->InterleavePages);
    stream.WriteI16(Report->InterleavedPageNumbers);
    for (const TznPage* page : List) {
        stream.WriteU8(PageRecordMarker);
        page->WriteHeader(stream);
    }
    for (int32_t index = 0; index < Count(); ++index) {
        for (TznView* view : List[static_cast<size_t>(index)]->Objects) {
            stream.WriteU8(view->ObjectType);
            if (view->ObjectType == okAddIn) {
                TStringList className;
                className.Add(view->ClassName());
                WriteMemoBlock(stream, className);
            }
            stream.WriteU8(static_cast<uint8_t>(index & 0xFF));
            view->SaveToStream(stream);
        }
    }
    stream.WriteU8(ValuesBlockMarker);
    Report->Values->WriteData(stream);
    WriteMemoBlock(stream, *Report->StoredStrings);
}

// ---- Whole file ----

void TznReport::ReadFromStream(TStream& stream)
{
    CurrentReport = this;
    const int64_t start = stream.Position();

    uint8_t version = 0;
    stream.ReadU8(version);
    if (version < OldestFileVersion) {
        FileVersion = OldestFileVersion;
        stream.SetPosition(start);
    } else {
        FileVersion = version > CurrentFileVersion ? CurrentFileVersion : version;
    }

    // The band objects take the sources they name with them; what the list
    // still holds goes too, so that every read starts from the file alone.
    Pages->Clear();
    ClearDataSets();

    bool damaged = false;
    try {
        try {
            if (FileVersion >= 23)
                ReadDeclarations(*this, stream);
        } catch (const FileDamage&) {
            damaged = true;
        }
        if (!damaged) {
            try {
                Pages->ReadFromStream(stream);
            } catch (...) {
                damaged = true;
            }
        }
    } catch (...) {
        if (Pages->Count() == 0)
            Pages->AddPage();
        throw;
    }

    if (damaged) {
        MessageBox(DamageText, "Errore", MessageIcon::Error);
        ClearDataSets();
        Pages->Clear();
        Pages->AddPage();
        return;
    }
    if (Pages->Count() == 0)
        Pages->AddPage();

    // Files before version 23 declare no sources: their data bands name
    // sources that the application places beside the report.
    if (FileVersion <= 22) {
        for (const TznPage* page : Pages->List) {
            for (const TznView* view : page->Objects) {
                const auto* band = dynamic_cast<const TznBandView*>(view);
                if (!band || !IsDataBandKind(band->GetBandType()))
                    continue;
                TComponent* found = Owner() ? Owner()->FindComponent(view->FormatString) : nullptr;
                if (!found)
                    found = FindGlobalComponent(view->FormatString);
                if (!found)
                    MessageBox(MissingDataSetText + view->FormatString, "Attenzione", MessageIcon::Warning);
                else if (!dynamic_cast<TznDataset*>(found))
                    throw Exception("Invalid class typecast");
            }
        }
    }
}

void TznReport::WriteToStream(TStream& stream)
{
    // What the format cannot hold is refused before a byte is written.
    if (Pages->Count() > MaxAddressablePages)
        throw Exception("Il report ha più di 256 pagine e non può essere salvato");
    if (StoredStrings->Count() > MaxMemoLines)
        throw Exception("Il blocco di testo ha più di 65535 righe e non può essere salvato");
    for (const TznPage* page : Pages->List)
        for (const TznView* view : page->Objects)
            if (view->Memo.Count() > MaxMemoLines)
                throw Exception("Il blocco di testo ha più di 65535 righe e non può essere salvato");

    FileVersion = CurrentFileVersion;
    stream.WriteU8(CurrentFileVersion);

    int32_t count = 0;
    for (int i = 0; i < DataSets->Count(); ++i)
        if (DataSets->Objects(i))
            ++count;
    stream.WriteI32(count);
    for (int i = 0; i < DataSets->Count(); ++i) {
        auto* source = DataSets->ObjectAs<TznDataset>(i);
        if (!source)
            continue;
        if (auto* bound = dynamic_cast<TznDBDataSet*>(source)) {
            stream.WriteU8(1);
            stream.WriteShortString(ComponentPathOf(*bound));
            stream.WriteU8(bound->Filtered ? 1 : 0);
            stream.WriteShortString(bound->Filter);
        } else {
            stream.WriteU8(0);
        }
        stream.WriteShortString(source->Name());
        stream.WriteU8(source->RangeBegin);
        stream.WriteU8(source->RangeEnd);
        stream.WriteU16(0);
        stream.WriteI32(source->RangeEndCount);
    }

    Pages->WriteToStream(stream);
}

} // namespace zn
