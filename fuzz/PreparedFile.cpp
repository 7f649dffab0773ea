// The prepared-report file (".znp") as the prepared pages read it.
#include "fuzz/FuzzTarget.h"

#include "build/EMFPages.h"
#include "model/Report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zn::TznReport& report = *new zn::TznReport; // kept to the end of the process
    return zn::fuzz::RunOnStream(data, size, [](zn::TStream& stream) { report.EMFPages->ReadFromStream(stream); });
}
