// A picture object that shows the picture of a BLOB field: the field's
// value is the input, loaded and drawn onto a recorded page as a build does.
#include "fuzz/FuzzTarget.h"

#include "model/EngineState.h"
#include "model/PictureView.h"
#include "model/Report.h"
#include "model/Values.h"
#include "platform/DataSet.h"
#include "platform/EmfRecorder.h"
#include "platform/Metafile.h"
#include "platform/Variant.h"

namespace {

// A report whose value "Foto" is the field of that name, and a picture
// object that names it; kept to the end of the process.
struct BlobReport {
    BlobReport()
    {
        report.UsesBlobValues = 1;
        value = report.Values->AddValue();
        report.Values->SetName(value, "Foto");
        report.Values->Items(value)->Kind = zn::vkDataField;
        view.X = 10;
        view.Y = 20;
        view.Width = 100;
        view.Height = 100;
        view.Memo.Add("[Foto]");
    }
    zn::TznReport report;
    int value = 0;
    zn::TznPictureView view{nullptr};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static BlobReport& blob = *new BlobReport;
    zn::TMemDataSet records;
    records.AddField("Foto", zn::ftGraphic);
    records.AppendRecord({zn::Variant(zn::fuzz::Text(data, size))});
    records.Open();
    blob.report.Values->Items(blob.value)->Field = records.FindField("Foto");
    zn::CurrentReport = &blob.report;
    zn::DocumentMode = 1;
    zn::TMetafile page;
    page.SetWidth(794);
    page.SetHeight(1123);
    zn::fuzz::Run([&] {
        zn::TMetafileCanvas canvas(page);
        blob.view.Flags = static_cast<uint16_t>(size % 8); // stretched, centred, proportional in turn
        blob.view.Draw(canvas);
        canvas.Close();
    });
    blob.report.Values->Items(blob.value)->Field = nullptr;
    blob.view.BlobPicture.SetGraphic(nullptr);
    return 0;
}
