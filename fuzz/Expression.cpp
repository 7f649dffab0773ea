// A report expression evaluated with the report's resolver of names and
// functions, the input taken as Windows-1252 text.
#include "fuzz/FuzzTarget.h"

#include "expr/Expr.h"
#include "model/EngineState.h"
#include "model/Report.h"
#include "platform/Variant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The report installs its resolver; kept to the end of the process.
    static const zn::TznReport* const report = new zn::TznReport;
    (void)report;
    zn::Variant value;
    zn::fuzz::Run([&] { zn::EvaluateExpression(zn::fuzz::Text(data, size), value); });
    // A failed function call records a build error; each input starts without one.
    zn::BuildFailed = 0;
    zn::BuildErrorText.clear();
    return 0;
}
