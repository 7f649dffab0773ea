// Opening and saving a report's prepared pages as a prepared-report file.
#include <string>

#include "build/EMFPages.h"
#include "model/EngineState.h"
#include "model/Report.h"
#include "platform/Stream.h"

namespace zn {

namespace {

// A name with no dot anywhere, folder part included, gets ".znp".
std::string PreparedFileName(const std::string& fileName)
{
    return fileName.find('.') == std::string::npos ? fileName + ".znp" : fileName;
}

} // namespace

void TznReport::OpenPreparedFile(const std::string& fileName)
{
    const uint8_t savedVersion = FileVersion;
    FileVersion = 29;
    try {
        TFileStream file(PreparedFileName(fileName), FileMode::fmOpenRead);
        EMFPages->ReadFromStream(file);
    } catch (...) {
        FileVersion = savedVersion;
        throw;
    }
    BuiltFromTemplate = 0;
    FileVersion = savedVersion;
}

void TznReport::SavePreparedFile(const std::string& fileName)
{
    // The target is replaced only once the whole file is written.
    SafeFileWriter writer(PreparedFileName(fileName));
    EMFPages->WriteToStream(writer.Stream());
    writer.Commit();
}

} // namespace zn
