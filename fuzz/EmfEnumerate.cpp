// An enhanced metafile walked record by record with the device state, as
// the export and the search read the texts of a page.
#include "fuzz/FuzzTarget.h"

#include "platform/EmfRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return zn::fuzz::Run([&] {
        zn::emf::Enumerate(zn::fuzz::Bytes(data, size), [](const zn::emf::Record& r, const zn::emf::DcState&) {
            if (r.type == zn::emf::EMR_EXTTEXTOUTW || r.type == zn::emf::EMR_EXTTEXTOUTA) {
                zn::emf::ReadTextRecord(r);
                zn::emf::RecordText(r);
            }
            return true;
        });
    });
}
