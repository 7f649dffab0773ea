#pragma once
// The program's one window: two buttons over the report component and the
// RTF export component. "Open" prepares the report and shows the preview;
// "Export" writes the report as "znReport.rtf" in the current directory.
//
// The window also carries the demo data set "Table1" (Italian sample rows),
// which the sample report file declares as "Form1.Table1". It is made before
// the report component, since the report opens its file as soon as its
// AutoLoad is set and looks the declared data sets up at that moment.
//
// Units: pixels (the screen's 96 per inch).
#include <QWidget>

#include "platform/Component.h"

class QPushButton;

namespace zn {

class TMemDataSet;
class TznReport;
class TznRichExportObject;

class TForm1 : public QWidget, public TComponent {
    Q_OBJECT

public:
    // Builds the window from its form description, in its stored order:
    // ButtonOpen, ButtonExport, znReport (AutoLoad "Reporrt.znf", which opens
    // the report file, then PixelsPerInch 96), znRichExport. A report file
    // that cannot be opened raises "Error reading znReport.AutoLoad: " and
    // the report's message; nothing of the window is left then.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Both show whatever they raise in the default exception box.
    void ButtonOpenClick();
    void ButtonExportClick();

    // Published fields, in their order.
    TznReport* znReport = nullptr;
    TznRichExportObject* znRichExport = nullptr;
    QPushButton* ButtonOpen = nullptr;
    QPushButton* ButtonExport = nullptr;

    // The demo data set (owned by the form, as the report file expects).
    TMemDataSet* Table1 = nullptr;
};

// Fills the demo data set: the fields Articolo (text), Quantita (integer)
// and Prezzo (money) and a few rows.
void FillSampleTable(TMemDataSet& table);

} // namespace zn
