#include "model/View.h"

#include "model/Page.h"
#include "model/Report.h"

namespace zn {

TznView::TznView(TznReport* report) : Report(report) {}

TznView::~TznView() = default;

TznSubReportView::TznSubReportView(TznReport* report) : TznView(report)
{
    ObjectType = okSubReport;
}

TznSubReportView::~TznSubReportView()
{
    if (Deleting)
        return;
    Deleting = 1;
    // A damaged file may name a page that does not exist.
    if (Report && SubPage >= 0 && SubPage < Report->Pages->Count())
        Report->Pages->DeletePage(SubPage);
}

} // namespace zn
