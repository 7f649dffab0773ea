/*
 * Builds the form with its buttons, its in-memory sample table and its report components, and
 * turns button clicks into report calls. The constructor's order matters: the form is named and
 * added to the screen and the table is filled before the report's AutoLoad is set, because loading
 * looks the table up by name. The click handlers work on the report made there, and a failure in
 * them ends in an exception box.
 */
#include "app/MainWindow.h"

#include <QFont>
#include <QPalette>
#include <QPushButton>

#include <exception>
#include <string>

#include "export/RichExportFilter.h"
#include "model/Report.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

namespace zn {

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(left, top, 75, 25);
    return button;
}

} // namespace

void FillSampleTable(TMemDataSet& table)
{
    // The fields come before the rows, since each record gives its values by position in the order
    // the fields were added.
    table.AddField("Articolo", ftString);
    table.AddField("Quantita", ftInteger);
    table.AddField("Prezzo", ftCurrency);
    table.AppendRecord({"Penne rigate 500 g", 24, 0.89});
    table.AppendRecord({"Olio extravergine di oliva 1 l", 6, 7.5});
    table.AppendRecord({"Parmigiano Reggiano 1 kg", 2, 18.9});
    table.AppendRecord({"Caffè macinato 250 g", 10, 3.2});
    table.AppendRecord({"Pomodori pelati 400 g", 36, 0.65});
}

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName("Form1");
    SetName("Form1");
    // The report file's declarations find the form through the screen.
    Screen().AddForm(this);

    setWindowTitle("Form1");
    setGeometry(327, 212, 193, 81);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button); // the button face colour
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    font.setBold(false);
    font.setItalic(false);
    setFont(font);

    ButtonOpen = MakeButton(this, "ButtonOpen", "Open", 16, 8);
    // With the form as context object, Qt drops the connection when the form is destroyed, so the
    // captured pointer is not used after that.
    connect(ButtonOpen, &QPushButton::clicked, this, [this] { ButtonOpenClick(); });
    ButtonExport = MakeButton(this, "ButtonExport", "Export", 96, 8);
    connect(ButtonExport, &QPushButton::clicked, this, [this] { ButtonExportClick(); });
    setTabOrder(ButtonOpen, ButtonExport);

    Table1 = new TMemDataSet(this);
    Table1->SetName("Table1");
    FillSampleTable(*Table1);

    znReport = new TznReport(this);
    znReport->SetName("znReport");
    try {
        znReport->SetAutoLoad("Reporrt.znf");
    } catch (const EAbort&) {
        // An abort goes on with its own type; the general handler below would turn it into an
        // ordinary Exception with a message.
        throw;
    } catch (const std::exception& error) {
        throw Exception("Error reading znReport.AutoLoad: " + std::string(error.what()));
    }
    znReport->PixelsPerInch = 96;

    znRichExport = new TznRichExportObject(this);
    znRichExport->SetName("znRichExport");
}

// The components go with the form's component part (last made first), while
// the widget still stands.
TForm1::~TForm1() = default;

void TForm1::ButtonOpenClick()
{
    try {
        znReport->PrepareAndPreview();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

void TForm1::ButtonExportClick()
{
    try {
        // The current directory is read at each click, so the target follows a change of directory
        // while the program runs.
        znReport->ExportToFile(TznRichExportFilter::Class(), PathJoin(GetCurrentDir(), "znReport.rtf"));
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

} // namespace zn
