/*
 * Ties a report's life to the global CurrentReport and the evaluator's value handler, and brings
 * its template in from a file. SetAutoLoad leads to ResetReport or to OpenReportFile, which
 * settles the path by the folder rules before ReadFromStream replaces the template;
 * ReloadIfChanged takes the same way when the file's time differs. Pages are emptied before the
 * list of data sources wherever both go, since bands free sources too.
 */
#include "model/Report.h"

#include <optional>

#include "build/EMFPages.h"
#include "expr/Expr.h"
#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/Values.h"
#include "platform/Codec.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Stream.h"

namespace zn {

namespace {

// A name that stays inside the folder it is joined to.
bool IsPlainFileName(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

} // namespace

TznReport::TznReport(TComponent* owner)
    : TComponent(owner),
      PixelsPerInch(ScreenPixelsPerInch),
      Pages(std::make_unique<TznPages>(this)),
      EMFPages(std::make_unique<TznEMFPages>(this)),
      StoredStrings(std::make_unique<TStringList>()),
      Values(std::make_unique<TznValues>()),
      DataSets(std::make_unique<TStringList>())
{
    DataSets->SetSorted(true);
    CurrentReport = this;
    // The handler holds a raw pointer to this report, so it must be withdrawn before the object
    // goes. The second argument is the key for that, passed again to RemoveExprValueHandler.
    SetExprValueHandler(
        [this](const std::string& name, const std::vector<std::string>* args, Variant& value) {
            ResolveIdentifier(name, args, value);
        },
        this);
    // A constructor that throws gets no destructor call, so both global registrations are undone
    // by hand here; the members free themselves.
    try {
        ResetReport();
    } catch (...) {
        RemoveExprValueHandler(this);
        if (CurrentReport == this)
            CurrentReport = nullptr;
        throw;
    }
}

TznReport::~TznReport()
{
    CurrentReport = this;
    Values.reset();
    StoredStrings.reset();
    EMFPages.reset();
    // Freeing the pages frees the data sources that data bands name.
    Pages.reset();
    // The count is asked anew on each round, so components that disappear along with another are
    // not visited again.
    while (ComponentCount() > 0) {
        TComponent* component = Components(ComponentCount() - 1);
        RemoveComponent(component);
        delete component;
    }
    ClearDataSets();
    DataSets.reset();
    CurrentReport = nullptr;
    // Nothing may go on naming a report that is gone (progress, resolver).
    if (BuildingReport == this)
        BuildingReport = nullptr;
    RemoveExprValueHandler(this);
}

// PixelsPerInch, Title and the AutoLoad fields keep their values.
void TznReport::ResetReport()
{
    EMFPages->Clear();
    Pages->Clear();
    Pages->AddPage();
    StoredStrings->Clear();
    Values->Clear();
    InterleavePages = 0;
    InterleavedPageNumbers = 0;
    TwoPass = 0;
    ClearDataSets();
}

void TznReport::SetAutoLoad(const std::string& value)
{
    if (value == autoLoad_)
        return;
    // Stored before the open because OpenReportFile notes path and date only while autoLoad_ is
    // set.
    autoLoad_ = value;
    if (!value.empty())
        OpenReportFile(value);
    else
        ResetReport();
}

std::string TznReport::PathName() const
{
    if (Owner())
        return Owner()->Name() + "." + Name();
    return Name();
}

void TznReport::OpenReportFile(const std::string& requestedName)
{
    // The dot is looked for in the whole text, folder included: "sales" becomes "sales.znf",
    // "./sales" stays as it is.
    std::string fileName = requestedName;
    if (fileName.find('.') == std::string::npos)
        fileName += ".znf";

    if (!ReportDir.empty()) {
        // Folders are compared resolved (absolute, links followed), and the
        // file is opened inside the permitted folder by its plain name.
        const std::string permitted = ExpandFileName(ReportDir);
        const std::string name = ExtractFileName(fileName);
        // A bare name counts as lying in ReportDir: with ReportDir "rep", "sales" is opened as
        // sales.znf inside rep, while "other/sales" raises unless both folders resolve to the same
        // place.
        std::string folder = ExtractFileDir(fileName);
        if (folder.empty())
            folder = ReportDir;
        if (!IsPlainFileName(name) || ExpandFileName(folder) != permitted)
            throw Exception("Si è tentato di caricare il report \"" + PathName() +
                            "\" da una cartella non valida.\r\nE' possibile caricare il report solo dalla "
                            "cartella:  \"" +
                            ReportDir + "\"");
        fileName = PathJoin(permitted, name);
    }

    // A file missing here is looked for under the program's folder (or
    // PathFromExe below it); while it is read the current directory is
    // that folder, and it is put back afterwards, also on failure.
    std::optional<CurrentDirGuard> searchDir;
    std::string openedPath = fileName;
    if (!FileExists(fileName)) {
        const std::string folder = PathFromExe.empty() ? ProgramFolder() : PathJoin(ProgramFolder(), PathFromExe);
        // The guard must exist before the directory changes, since it holds the one to return to.
        searchDir.emplace();
        if (SetCurrentDir(folder) && FileExists(fileName))
            openedPath = ExpandFileName(fileName); // a full path, so that the date check finds it again
        else
            searchDir.reset();
    }
    if (!FileExists(openedPath))
        throw Exception("Si è tentato di caricare da disco il report '" + PathName() + "'. \r\nMa il file '" +
                        fileName + "' è inesistente");

    // A direct call with another name while AutoLoad is set also changes the file that
    // ReloadIfChanged watches.
    if (!autoLoad_.empty()) {
        AutoLoadedPath = openedPath;
        AutoLoadedDate = FileLastWriteTime(openedPath);
    }

    // Up to here the present template is untouched, so a refused or absent file leaves it whole.
    TFileStream stream(openedPath, FileMode::fmOpenRead);
    ReadFromStream(stream);
}

void TznReport::ReloadIfChanged()
{
    if (autoLoad_.empty())
        return;
    // Any difference counts, so an older copy put in its place is loaded too.
    if (FileLastWriteTime(AutoLoadedPath) != AutoLoadedDate)
        OpenReportFile(AutoLoadedPath);
}

void TznReport::ClearDataSets()
{
    std::vector<TznDataset*> sources;
    sources.reserve(static_cast<size_t>(DataSets->Count()));
    for (int i = 0; i < DataSets->Count(); ++i)
        sources.push_back(DataSets->ObjectAs<TznDataset>(i));
    // Emptied before the first delete, so that no code run by a source's destructor finds a
    // dangling entry in the list.
    DataSets->Clear();
    for (TznDataset* source : sources)
        if (source && !source->Owner())
            delete source;
}

void TznReport::AggregateStart(const std::string& functionName, Variant& value) const
{
    // The extremes let a first real value win either comparison: 12 is below 1e200 and above
    // -1e200.
    if (functionName == "SUM" || functionName == "AVG")
        value = Variant(0);
    else if (functionName == "MIN")
        value = Variant(1e200);
    else
        value = Variant(-1e200);
}

bool TznReport::HasStoredData() const { return StoredStrings->Count() > 0; }

void TznReport::ReadStoredData(TStream& stream)
{
    // A count of 1000 with 400 bytes left raises before the loop starts.
    const int32_t count = stream.ReadI32Strict();
    // Every line takes at least its length byte.
    if (count < 0 || count > stream.Remaining())
        throw Exception("Errore di lettura del flusso");
    TStringList lines;
    for (int32_t i = 0; i < count; ++i) {
        std::string bytes;
        if (!stream.ReadBytes(bytes, stream.ReadU8Strict()))
            throw Exception("Errore di lettura del flusso");
        lines.Add(DecodeAnsi(bytes));
    }
    StoredStrings->Assign(lines);
}

void TznReport::WriteStoredData(TStream& stream) const
{
    stream.WriteI32(StoredStrings->Count());
    for (int i = 0; i < StoredStrings->Count(); ++i) {
        // The length is measured after encoding because the length byte counts bytes: a line of
        // 300 is stored as its first 255. With one byte per character the cut splits none.
        std::string bytes = EncodeAnsi(StoredStrings->Strings(i));
        if (bytes.size() > 255)
            bytes.resize(255);
        stream.WriteU8(static_cast<uint8_t>(bytes.size()));
        stream.WriteBytes(bytes);
    }
}

void TznReport::ReadStoredPixelsPerInch(TStream& stream) { PixelsPerInch = stream.ReadI32Strict(); }

void TznReport::WriteStoredPixelsPerInch(TStream& stream) const { stream.WriteI32(PixelsPerInch); }

} // namespace zn
