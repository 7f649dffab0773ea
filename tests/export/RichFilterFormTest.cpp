// The RTF options dialog and the filter's reading of it, answered through
// the modal-dialog seam.
#include "export/RichFilterForm.h"
#include "export/RichExportFilter.h"

#include "model/EngineScope.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/Report.h"
#include "platform/ModalSeam.h"
#include "platform/Stream.h"
#include "support/TextFitSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace zn {
namespace {

// Margins in whole millimetres, in the order of the form's boxes: left, right, top, bottom. The
// braced initialisers below rely on this order.
struct Proposed {
    int left, right, top, bottom;
};

// Edit1 to Edit4 are the left, right, top and bottom boxes, the same order as their labels. Reads
// the values as they stand, so it works on a form that was only constructed as well as on one
// being shown.
Proposed Margins(const TRichFilterForm& form)
{
    return {form.Edit1->value(), form.Edit2->value(), form.Edit3->value(), form.Edit4->value()};
}

// Shows the dialog through the seam and answers what it proposed.
Proposed ProposedByShownDialog()
{
    // The boxes start at 0, so -1 can't come from the dialog; it remains only if the callback
    // never ran.
    Proposed seen{-1, -1, -1, -1};
    // Must be in place before RunModalDialog, which it answers. The margins are copied inside the
    // callback because they are wanted as the shown dialog holds them, not as the constructor left
    // them.
    ScopedModalResponder responder(QDialog::Rejected, [&](QDialog& dialog) {
        seen = Margins(dynamic_cast<TRichFilterForm&>(dialog));
    });
    TRichFilterForm form;
    RunModalDialog(form);
    EXPECT_EQ(responder.Count(), 1);
    return seen;
}

// Takes left, right, top, bottom. The checks don't stop at the first mismatch, so one failure
// reports each side that is off.
void ExpectMargins(const Proposed& p, int left, int right, int top, int bottom)
{
    EXPECT_EQ(p.left, left);
    EXPECT_EQ(p.right, right);
    EXPECT_EQ(p.top, top);
    EXPECT_EQ(p.bottom, bottom);
}

TEST(RichFilterFormTest, ItalianCaptionsAndTheResourceDefaults)
{
    TRichFilterForm form;
    EXPECT_EQ(form.windowTitle(), "Esportazione in formato RTF.");
    EXPECT_EQ(form.Group->title(), "Opzioni");
    EXPECT_EQ(form.Label1->text(), "Margine sinistro (mm)");
    EXPECT_EQ(form.Label2->text(), "Margine destro (mm)");
    EXPECT_EQ(form.Label3->text(), "Margine superiore (mm)");
    EXPECT_EQ(form.Label4->text(), "Margine inferiore (mm)");
    EXPECT_EQ(form.PageBreak->text(), "Salto pagina");
    EXPECT_EQ(form.KeepLines->text(), "Elimina interlinee");
    EXPECT_EQ(form.OK->text(), "&OK");
    EXPECT_EQ(form.Cancel->text(), "&Annulla");
    EXPECT_TRUE(form.OK->isDefault());
    // 212 x 214, wider only where a text or the caption needs it here.
    EXPECT_GE(form.width(), 212);
    EXPECT_EQ(form.height(), 214);
    // This form is never shown, so these are the values set on construction: 10 mm on three sides
    // and 15 mm at the bottom.
    ExpectMargins(Margins(form), 10, 10, 10, 15);
    EXPECT_TRUE(form.PageBreak->isChecked());
    EXPECT_FALSE(form.KeepLines->isChecked());
    for (QSpinBox* box : {form.Edit1, form.Edit2, form.Edit3, form.Edit4}) {
        EXPECT_EQ(box->minimum(), 0);
        EXPECT_EQ(box->maximum(), 100);
        EXPECT_FALSE(box->wrapping());
    }
}

TEST(RichFilterFormTest, EveryTextAndTheCaptionAreShownWholeWithTheControlsInTheirPlaces)
{
    TRichFilterForm form;
    const std::vector<fittest::CutText> cut = fittest::CutTexts(form);
    EXPECT_TRUE(cut.empty()) << fittest::Describe(cut);

    // The labels in their places; the margin boxes one below the other, at
    // 128 or right of the widest label, in the order of the form.
    const QLabel* labels[] = {form.Label1, form.Label2, form.Label3, form.Label4};
    const QSpinBox* boxes[] = {form.Edit1, form.Edit2, form.Edit3, form.Edit4};
    // Rows are 24 pixels apart and each box sits 8 above its label: for i = 2 the label is at y 72
    // and the box at 64.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i]->pos(), QPoint(8, 24 + 24 * i));
        EXPECT_EQ(boxes[i]->y(), 16 + 24 * i);
        EXPECT_GE(boxes[i]->x(), 128);
        EXPECT_EQ(boxes[i]->x(), form.Edit1->x());
    }
    EXPECT_EQ(form.Group->pos(), QPoint(4, 4));
    EXPECT_EQ(form.PageBreak->pos(), QPoint(8, 120));
    EXPECT_EQ(form.KeepLines->pos(), QPoint(8, 144));
    EXPECT_EQ(form.OK->pos(), QPoint(4, 184));
    // The group keeps the form's margins; Cancel ends where the group ends.
    EXPECT_EQ(form.width() - (form.Group->x() + form.Group->width()), 3);
    EXPECT_EQ(form.Cancel->x() + form.Cancel->width(), form.Group->x() + form.Group->width());
    EXPECT_EQ(form.Cancel->y(), 184);
}

TEST(RichFilterFormTest, WithoutABuiltReportTheDialogKeepsItsOwnMargins)
{
    EngineScope engine;
    ASSERT_EQ(CurrentReport, nullptr);
    ExpectMargins(ProposedByShownDialog(), 10, 10, 10, 15);

    TznReport report; // never built from its template
    TznPage* page = report.Pages->Items(0);
    // 76 pixels would be 20 mm if the page were read, so a proposed 10 shows that the page of an
    // unbuilt report is ignored.
    page->MarginLeft = 76;
    ExpectMargins(ProposedByShownDialog(), 10, 10, 10, 15);
}

TEST(RichFilterFormTest, AfterABuildTheFirstTemplatePageGivesTheMargins)
{
    EngineScope engine;
    TznReport report;
    // The flag is what lets the dialog take the page's margins; the test above leaves it unset and
    // gets the defaults.
    report.BuiltFromTemplate = 1;
    TznPage* page = report.Pages->Items(0);
    page->MarginLeft = 76;
    page->MarginTop = 38;
    page->MarginRight = 57;
    // Zero is a margin like the others: it must come through as 0 and not fall back to the default
    // 15.
    page->MarginBottom = 0;
    // The page is filled left, top, right, bottom, but the expectation runs left, right, top,
    // bottom: 76 / 3.8 = 20, 57 / 3.8 = 15, 38 / 3.8 = 10.
    ExpectMargins(ProposedByShownDialog(), 20, 15, 10, 0);

    // 3.8 pixels per millimetre, rounded; beyond 100 mm the box holds its most.
    page->MarginLeft = 39;   // 10.26
    page->MarginTop = 40;    // 10.53
    page->MarginRight = 500; // 131.6
    page->MarginBottom = 57;
    ExpectMargins(ProposedByShownDialog(), 10, 100, 11, 15);
}

class ConfirmOptionsTest : public ::testing::Test {
protected:
    // Declared before the filter, which holds its address, so that it is built first and destroyed
    // last.
    TMemoryStream stream;
    TznRichExportFilter filter{&stream};
};

TEST_F(ConfirmOptionsTest, AcceptedDefaultsGiveTheDefaultMarginsInTwips)
{
    ScopedModalResponder responder(QDialog::Accepted);
    EXPECT_TRUE(filter.ConfirmOptions());
    // Stops the test here if no dialog was shown, since the next line indexes the first title.
    ASSERT_EQ(responder.Count(), 1);
    EXPECT_EQ(responder.Titles()[0], "Esportazione in formato RTF.");
    // One millimetre counts as 56.7 twips: 10 mm gives 567, and the 15 mm at the bottom gives
    // 850.5.
    EXPECT_EQ(filter.MarginLeft, 567);
    EXPECT_EQ(filter.MarginRight, 567);
    EXPECT_EQ(filter.MarginTop, 567);
    EXPECT_EQ(filter.MarginBottom, 850); // 850.5 to the even neighbour
    EXPECT_TRUE(filter.PageBreak);
    EXPECT_FALSE(filter.KeepLines);
}

TEST_F(ConfirmOptionsTest, TypedMarginsAndTicksAreTaken)
{
    // The callback decides the outcome itself through its click on OK, so the responder imposes no
    // result.
    ScopedModalResponder responder(ModalKeepResult, [](QDialog& dialog) {
        auto& form = dynamic_cast<TRichFilterForm&>(dialog);
        // Selecting first makes the typed digits replace the proposed 10 instead of joining it.
        form.Edit1->selectAll();
        QTest::keyClicks(form.Edit1, "25"); // 1417.5 twips, to the even 1418
        form.Edit2->selectAll();
        QTest::keyClicks(form.Edit2, "5"); // 283.5 -> 284
        form.Edit3->setValue(0);
        form.Edit4->setValue(100);
        form.PageBreak->setChecked(false);
        form.KeepLines->setChecked(true);
        form.OK->click();
    });
    ASSERT_TRUE(filter.ConfirmOptions());
    EXPECT_EQ(filter.MarginLeft, 1418);
    EXPECT_EQ(filter.MarginRight, 284);
    EXPECT_EQ(filter.MarginTop, 0);
    EXPECT_EQ(filter.MarginBottom, 5670);
    EXPECT_FALSE(filter.PageBreak);
    EXPECT_TRUE(filter.KeepLines);
}

TEST_F(ConfirmOptionsTest, ATypedNumberBeyondTheRangeIsNotTaken)
{
    ScopedModalResponder responder(QDialog::Accepted, [](QDialog& dialog) {
        auto& form = dynamic_cast<TRichFilterForm&>(dialog);
        form.Edit1->selectAll();
        QTest::keyClicks(form.Edit1, "250"); // the third digit does not fit the range
    });
    ASSERT_TRUE(filter.ConfirmOptions());
    // The box keeps the 2 and the 5, so the margin is neither the default 567 nor the 5670 of a
    // value cut to 100 mm.
    EXPECT_EQ(filter.MarginLeft, 1418); // 25 mm
}

TEST_F(ConfirmOptionsTest, DeclinedInAnyWayLeavesTheFilterAsItWas)
{
    using Decline = std::function<void(TRichFilterForm&)>;
    const std::vector<Decline> ways{
        [](TRichFilterForm& form) { form.Cancel->click(); },
        [](TRichFilterForm& form) { QTest::keyClick(&form, Qt::Key_Escape); },
        [](TRichFilterForm& form) { form.close(); },
    };
    // The same filter goes through each way of declining, so a value left behind by one would show
    // up in the next.
    for (const Decline& way : ways) {
        ScopedModalResponder responder(ModalKeepResult, [&](QDialog& dialog) {
            auto& form = dynamic_cast<TRichFilterForm&>(dialog);
            // Changed before declining, so that a wrongly taken margin would show as 2835 twips
            // instead of 0.
            form.Edit1->setValue(50);
            form.KeepLines->setChecked(true);
            way(form);
        });
        EXPECT_FALSE(filter.ConfirmOptions());
        EXPECT_EQ(responder.Count(), 1);
        EXPECT_EQ(filter.MarginLeft, 0);
        EXPECT_EQ(filter.MarginBottom, 0);
        // The dialog opens with this box ticked, so false shows that not even its defaults are
        // copied on a refusal.
        EXPECT_FALSE(filter.PageBreak);
        EXPECT_FALSE(filter.KeepLines);
    }
    ScopedModalResponder rejected(QDialog::Rejected);
    EXPECT_FALSE(filter.ConfirmOptions());
    EXPECT_EQ(filter.MarginLeft, 0);
}

TEST_F(ConfirmOptionsTest, WithNobodyToAnswerTheDialogIsDeclinedAtOnce)
{
    // The offscreen platform without a handler: never waits.
    EXPECT_FALSE(filter.ConfirmOptions());
    EXPECT_EQ(filter.MarginLeft, 0);
}

TEST_F(ConfirmOptionsTest, AcceptedOptionsShapeTheDocument)
{
    ScopedModalResponder responder(QDialog::Accepted, [](QDialog& dialog) {
        auto& form = dynamic_cast<TRichFilterForm&>(dialog);
        form.Edit1->setValue(25);
        form.Edit3->setValue(5);
    });
    ASSERT_TRUE(filter.ConfirmOptions());
    // Closed without any page having been given to it, so the document holds just the header, the
    // two tables and the closing brace. Left and top come from the 25 and 5 set above (1418 and
    // 284 twips), right and bottom from the untouched 10 and 15 (567 and 850).
    filter.Close();
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()),
              "{\\rtf1\\ansi\r\n\\margl1418\\margr567\\margt284\\margb850\r\n{\\fonttbl{\\f0 Arial}}\r\n{\\colortbl;}\r\n}");
}

} // namespace
} // namespace zn
