// Finding text in the preview: the word test, the dialog and its options
// kept between searches, the walk over the pages with its origins and match
// count, the found page and record, the centring, the blink and the message
// when nothing is found.
#include "preview/FindForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "PreviewTestSupport.h"
#include "platform/Codec.h"
#include "platform/EmfRecords.h"
#include "platform/MessageBox.h"
#include "platform/ModalSeam.h"
#include "platform/Rounding.h"
#include "preview/PaintPanel.h"
#include "preview/PreviewControls.h"
#include "support/TextFitSupport.h"

namespace zn {

using namespace previewtest;

namespace {

// ---------------------------------------------------------------------------
// The word test.

struct MatchCase {
    const char* text;
    const char* search;
    bool matchCase;
    bool partOfWord;
    bool expected;
};

class TextMatchesTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(TextMatchesTest, Matches)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(TextMatches(EncodeAnsi(c.text), EncodeAnsi(c.search), c.matchCase, c.partOfWord), c.expected)
        << "\"" << c.search << "\" in \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextMatchesTest,
    ::testing::Values(
        // ":" is a delimiter, case folded.
        MatchCase{"TOTALE:", "totale", false, false, true},
        // Part of a word only with "Parte di una parola".
        MatchCase{"Totale", "tot", false, false, false}, MatchCase{"Totale", "tot", false, true, true},
        // The comma, the hyphen and the slash are no delimiters.
        MatchCase{"10,50", "10", false, false, false}, MatchCase{"a-tot", "tot", false, false, false},
        MatchCase{"tot/b", "tot", false, false, false},
        // Every one of the twelve delimiters, before and after.
        MatchCase{" tot!", "tot", false, false, true}, MatchCase{"\"tot'", "tot", false, false, true},
        MatchCase{"(tot)", "tot", false, false, true}, MatchCase{".tot:", "tot", false, false, true},
        MatchCase{";tot?", "tot", false, false, true}, MatchCase{"[tot]", "tot", false, false, true},
        // Only the first occurrence is tested.
        MatchCase{"xab ab", "ab", false, false, false}, MatchCase{"ab xab", "ab", false, false, true},
        // The whole text is a word of its own, whatever its case.
        MatchCase{"Tot", "TOT", false, false, true}, MatchCase{"Tot", "TOT", true, false, false},
        // Match case.
        MatchCase{"TOTALE", "totale", true, true, false}, MatchCase{"il totale", "totale", true, true, true},
        // Only ASCII letters fold.
        MatchCase{"città", "CITTÀ", false, true, false}, MatchCase{"città", "CITTà", false, true, true},
        // An empty search text never matches.
        MatchCase{"Totale", "", false, true, false}, MatchCase{"", "", false, true, false}));

// ---------------------------------------------------------------------------
// The search of the window.

// What a person puts into the dialog before pressing OK.
struct Ask {
    std::string text;
    bool matchCase = false;
    bool partOfWord = true;
    uint8_t origin = foFirstPage;
};

void Fill(TFindForm& form, const Ask& ask)
{
    if (form.FindText->currentText().toStdString() != ask.text) {
        // Typed: the text box's own change handler runs.
        const bool ascii = std::all_of(ask.text.begin(), ask.text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        form.FindText->lineEdit()->selectAll();
        if (ask.text.empty()) {
            QTest::keyClick(form.FindText->lineEdit(), Qt::Key_Delete);
        } else if (ascii) {
            QTest::keyClicks(form.FindText->lineEdit(), QString::fromStdString(ask.text));
            EXPECT_EQ(form.FindText->currentText().toStdString(), ask.text);
        } else {
            // Keys that the test keyboard lacks: the edit as it arrives.
            form.FindText->setEditText(QString::fromStdString(ask.text));
            form.FindTextChange();
        }
    }
    form.FindCase->setChecked(ask.matchCase);
    form.FindSub->setChecked(ask.partOfWord);
    QRadioButton* const buttons[] = {form.FindFirstPage, form.FindCurrentPage, form.FindNext, form.FindPrevious};
    // Nobody can pick a disabled origin.
    ASSERT_TRUE(buttons[ask.origin]->isEnabled());
    buttons[ask.origin]->setChecked(true);
}

// A text record's place in the page (0 for the header).
struct TextAt {
    int32_t page;
    int place;
};

class FindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FindModuleStart();
        // Page 1: nothing that is "totale".
        AddPage(report, A4Width, A4Height, [](TMetafileCanvas& c) {
            c.TextOut(100, 100, "Riepilogo");
            c.TextOut(100, 140, "subtotali");
        });
        // Page 2: twice, the first in capitals before a delimiter and a number.
        AddPage(report, A4Width, A4Height, [](TMetafileCanvas& c) {
            c.TextOut(120, 300, "TOTALE: 10,50");
            c.TextOut(120, 500, "totale");
        });
        // Page 3: once more.
        AddPage(report, A4Width, A4Height, [](TMetafileCanvas& c) { c.TextOut(80, 200, "Totale generale"); });
        window = new TStandardPreview();
        ShowAtSize(*window, report, 1000, 760);
    }
    void TearDown() override
    {
        delete window.data();
        FlushDeferredDeletes();
        FindModuleEnd();
    }

    // The record number of text record n (from 0) of a page, as drawing and
    // searching number it.
    int32_t RecordNo(int32_t page, int n) const
    {
        const int place = IndexOfRecord(report.EMFPages->Items(page)->Metafile->Bytes(), emf::EMR_EXTTEXTOUTW, n);
        EXPECT_GE(place, 1);
        return page * 10000 + place;
    }

    // Runs the window's search with the dialog answered as ask says.
    void Search(const Ask& ask, int result = QDialog::Accepted)
    {
        ScopedModalResponder responder(result, [&](QDialog& dialog) {
            auto* form = dynamic_cast<TFindForm*>(&dialog);
            ASSERT_NE(form, nullptr);
            Fill(*form, ask);
        });
        window->Find();
        EXPECT_EQ(responder.Count(), 1);
        EXPECT_EQ(responder.Titles().front(), "Trova testo.");
    }

    // Searches and expects a match at that record.
    void ExpectFound(const Ask& ask, int32_t page, int n)
    {
        ScopedMessageBoxRecorder boxes;
        Search(ask);
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_TRUE(window->Found);
        EXPECT_EQ(window->FoundPage, page);
        EXPECT_EQ(window->FoundRecord, RecordNo(page, n));
    }

    // Searches and expects the message that nothing was found.
    void ExpectNotFound(const Ask& ask)
    {
        ScopedMessageBoxRecorder boxes;
        Search(ask);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().text, "Non è stato trovato nessun elemento che soddisfi la richiesta.");
        EXPECT_EQ(boxes.Last().caption, "Messaggio.");
        EXPECT_EQ(boxes.Last().icon, MessageIcon::Warning);
        EXPECT_EQ(boxes.Last().buttons, MessageButtons::Ok);
        EXPECT_FALSE(window->Found);
    }

    std::vector<std::string> History() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < OldData.History.Count(); ++i)
            texts.push_back(OldData.History.Strings(i));
        return texts;
    }

    PreviewModuleInstalled module;
    EngineScope engine;
    TznReport report;
    QPointer<TStandardPreview> window;
};

TEST_F(FindTest, TheDialogHasItsItalianTextsAndStartsAsANewProgramHasIt)
{
    TFindForm form;
    EXPECT_EQ(form.windowTitle().toStdString(), "Trova testo.");
    EXPECT_EQ(form.FindLabel->text().toStdString(), "Testo da trovare");
    EXPECT_EQ(form.FindOptions->title().toStdString(), "Opzioni");
    EXPECT_EQ(form.FindCase->text().toStdString(), "Maiuscole/minuscole");
    EXPECT_EQ(form.FindSub->text().toStdString(), "Parte di una parola");
    EXPECT_EQ(form.FindOrigin->title().toStdString(), "Origine");
    EXPECT_EQ(form.FindFirstPage->text().toStdString(), "Prima pagina");
    EXPECT_EQ(form.FindCurrentPage->text().toStdString(), "Pagina corrente");
    EXPECT_EQ(form.FindNext->text().toStdString(), "Successivo");
    EXPECT_EQ(form.FindPrevious->text().toStdString(), "Precedente");
    EXPECT_EQ(form.OKBtn->text().toStdString(), "&OK");
    EXPECT_EQ(form.CancelBtn->text().toStdString(), "&Annulla");
    // 318 x 167, wider only where a text needs it here.
    EXPECT_GE(form.width(), 318);
    EXPECT_EQ(form.height(), 167);
    EXPECT_TRUE(form.FindSub->isChecked());
    EXPECT_TRUE(form.FindFirstPage->isChecked());
    EXPECT_FALSE(form.FindNext->isEnabled());
    EXPECT_FALSE(form.FindPrevious->isEnabled());

    EXPECT_FALSE(OldData.MatchCase);
    EXPECT_TRUE(OldData.PartOfWord);
    EXPECT_FALSE(OldData.NextEnabled);
    EXPECT_FALSE(OldData.PreviousEnabled);
    EXPECT_EQ(OldData.Origin, foFirstPage);
    EXPECT_EQ(OldData.History.Count(), 0);
    EXPECT_EQ(OldData.LastText, "");
}

TEST_F(FindTest, EveryTextOfTheDialogIsShownWholeWithTheControlsInTheirPlaces)
{
    TFindForm form;
    const std::vector<fittest::CutText> cut = fittest::CutTexts(form);
    EXPECT_TRUE(cut.empty()) << fittest::Describe(cut);

    // A control that grows for its text moves only what stands to its right.
    EXPECT_EQ(form.FindLabel->pos(), QPoint(8, 8));
    EXPECT_EQ(form.FindText->pos(), QPoint(8, 24));
    EXPECT_EQ(form.FindOptions->pos(), QPoint(8, 48));
    EXPECT_EQ(form.FindCase->pos(), QPoint(8, 14));
    EXPECT_EQ(form.FindSub->pos(), QPoint(8, 32));
    EXPECT_EQ(form.FindOrigin->y(), 48);
    EXPECT_EQ(form.FindOrigin->x(), form.FindOptions->x() + form.FindOptions->width() + 4);
    EXPECT_EQ(form.FindFirstPage->pos(), QPoint(8, 14));
    EXPECT_EQ(form.FindCurrentPage->pos(), QPoint(8, 30));
    EXPECT_EQ(form.FindNext->pos(), QPoint(8, 46));
    EXPECT_EQ(form.FindPrevious->pos(), QPoint(8, 62));
    EXPECT_EQ(form.OKBtn->y(), 136);
    EXPECT_EQ(form.CancelBtn->y(), 136);
    EXPECT_EQ(form.CancelBtn->x(), form.OKBtn->x() + 80);
    // The right edges line up as in the form: the text box, the origin box, Cancel.
    EXPECT_EQ(form.width() - (form.FindText->x() + form.FindText->width()), 8);
    EXPECT_EQ(form.width() - (form.FindOrigin->x() + form.FindOrigin->width()), 10);
    EXPECT_EQ(form.width() - (form.CancelBtn->x() + form.CancelBtn->width()), 9);
}

TEST_F(FindTest, TheButtonTheKeyAndThePopupMenuSearch)
{
    ScopedModalResponder responder(QDialog::Rejected);
    window->FindBtn->click();
    QTest::keyClick(window.data(), Qt::Key_F3);
    for (QAction* item : window->PopupMenu->actions())
        if (item->text() == "&Trova")
            item->trigger();
    EXPECT_EQ(responder.Titles(), (std::vector<std::string>(3, "Trova testo.")));
}

TEST_F(FindTest, ChangingTheTextFallsBackToTheFirstPage)
{
    TFindForm form;
    form.FindNext->setEnabled(true);
    form.FindPrevious->setEnabled(true);
    form.SetOrigin(foNext);
    // The program's own change of the text changes nothing.
    form.FindText->setEditText("totale");
    EXPECT_TRUE(form.FindNext->isEnabled());
    EXPECT_EQ(form.CheckedOrigin(), foNext);
    // A person's does.
    QTest::keyClicks(form.FindText->lineEdit(), "x");
    EXPECT_FALSE(form.FindNext->isEnabled());
    EXPECT_FALSE(form.FindPrevious->isEnabled());
    EXPECT_EQ(form.CheckedOrigin(), foFirstPage);

    // From the current page it stays there.
    form.SetOrigin(foCurrentPage);
    QTest::keyClicks(form.FindText->lineEdit(), "y");
    EXPECT_EQ(form.CheckedOrigin(), foCurrentPage);
}

TEST_F(FindTest, FindsTheTextOnPageTwoWithAndWithoutMatchCase)
{
    // Case off: "TOTALE: 10,50" is the first.
    ExpectFound({"totale"}, 1, 0);
    EXPECT_EQ(window->LastMatch, 1);
    // Case on: only "totale".
    ExpectFound({"totale", true}, 1, 1);
    EXPECT_EQ(window->LastMatch, 1);  // the only match of its search
    // The page of the match is at the top of the view.
    EXPECT_EQ(window->ShownPage, 2);
}

TEST_F(FindTest, WholeWords)
{
    ExpectFound({"totale", false, false}, 1, 0);  // "TOTALE:"
    ExpectNotFound({"tot", false, false});        // part of every word
    ExpectFound({"tot", false, true}, 0, 1);      // "subtotali"
    ExpectNotFound({"10", false, false});         // "10,50"
    ExpectFound({"generale", false, false}, 2, 0);
}

TEST_F(FindTest, AnEmptyTextIsNeverFound) { ExpectNotFound({""}); }

TEST_F(FindTest, FromTheCurrentPageTheFirstMatchOnItOrLaterIsTaken)
{
    window->ShowPage(3);
    ASSERT_EQ(window->ShownPage, 3);
    ExpectFound({"totale", false, true, foCurrentPage}, 2, 0);
    // The two matches of page 2 were counted on the way.
    EXPECT_EQ(window->LastMatch, 3);
    EXPECT_EQ(OldData.Origin, foCurrentPage);
}

TEST_F(FindTest, NextAndPreviousStepThroughTheMatchesOfTheReport)
{
    ExpectFound({"totale"}, 1, 0);
    EXPECT_TRUE(OldData.NextEnabled);
    EXPECT_FALSE(OldData.PreviousEnabled);
    // "Precedente" cannot be picked yet; after the first match it would find nothing.

    ExpectFound({"totale", false, true, foNext}, 1, 1);
    EXPECT_EQ(window->LastMatch, 2);
    EXPECT_TRUE(OldData.NextEnabled);
    EXPECT_TRUE(OldData.PreviousEnabled);
    ExpectFound({"totale", false, true, foNext}, 2, 0);
    EXPECT_EQ(window->ShownPage, 3);
    ExpectNotFound({"totale", false, true, foNext});
    EXPECT_EQ(window->LastMatch, 3);  // kept
    // Nothing found leaves the buttons as they were.
    EXPECT_TRUE(OldData.NextEnabled);
    EXPECT_TRUE(OldData.PreviousEnabled);

    ExpectFound({"totale", false, true, foPrevious}, 1, 1);
    ExpectFound({"totale", false, true, foPrevious}, 1, 0);
    ExpectNotFound({"totale", false, true, foPrevious});
    EXPECT_EQ(window->LastMatch, 1);
}

TEST_F(FindTest, PreviousAfterTheFirstMatchFindsNothing)
{
    ExpectFound({"totale"}, 1, 0);
    // Picked once "Successivo" made "Precedente" available.
    ExpectFound({"totale", false, true, foNext}, 1, 1);
    ExpectFound({"totale", false, true, foPrevious}, 1, 0);
    ExpectNotFound({"totale", false, true, foPrevious});
}

TEST_F(FindTest, TheSameSearchFromTheFirstPageFindsTheSameRecord)
{
    ExpectFound({"totale"}, 1, 0);
    ExpectFound({"totale"}, 1, 0);
}

TEST_F(FindTest, TheHistoryGainsAFoundTextOnceAtItsEnd)
{
    ExpectNotFound({"assente"});
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(OldData.LastText, "assente");
    ExpectFound({"totale"}, 1, 0);
    ExpectFound({"generale"}, 2, 0);
    ExpectFound({"totale"}, 1, 0);
    ExpectFound({"TOTALE"}, 1, 0);
    EXPECT_EQ(History(), (std::vector<std::string>{"totale", "generale"}));
    EXPECT_EQ(OldData.LastText, "TOTALE");

    // The next dialog offers them, with the last text and options.
    OldData.MatchCase = true;
    std::vector<std::string> offered;
    std::string text;
    bool matchCase = false;
    {
        ScopedModalResponder responder(QDialog::Rejected, [&](QDialog& dialog) {
            auto& form = dynamic_cast<TFindForm&>(dialog);
            for (int i = 0; i < form.FindText->count(); ++i)
                offered.push_back(form.FindText->itemText(i).toStdString());
            text = form.FindText->currentText().toStdString();
            matchCase = form.FindCase->isChecked();
        });
        window->Find();
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"totale", "generale"}));
    EXPECT_EQ(text, "TOTALE");
    EXPECT_TRUE(matchCase);
}

TEST_F(FindTest, CancelPutsTheDialogBackAsItWasShown)
{
    ExpectFound({"totale"}, 1, 0);
    const int32_t lastMatch = window->LastMatch;
    window->BlinkCount = 8;
    window->TimerTimer();  // the blink over
    Search({"altro", true, false, foCurrentPage}, QDialog::Rejected);
    EXPECT_FALSE(window->Found);
    EXPECT_EQ(window->LastMatch, lastMatch);
    EXPECT_EQ(OldData.LastText, "totale");
    EXPECT_FALSE(OldData.MatchCase);
    EXPECT_TRUE(OldData.PartOfWord);
    EXPECT_EQ(OldData.Origin, foFirstPage);
    EXPECT_TRUE(OldData.NextEnabled);
    EXPECT_EQ(History(), (std::vector<std::string>{"totale"}));
}

TEST_F(FindTest, TheMatchAreaIsTheRecordsBoundsWidenedAtTheZoom)
{
    ExpectFound({"generale"}, 2, 0);
    const std::vector<uint8_t>& bytes = report.EMFPages->Items(2)->Metafile->Bytes();
    const size_t at = Records(bytes)[static_cast<size_t>(IndexOfRecord(bytes, emf::EMR_EXTTEXTOUTW))].offset;
    const auto field = [&](size_t off) { return static_cast<int32_t>(U32(bytes, at + off)); };
    // The page selects no pen before its text: the initial one (width 0 or
    // 1) widens the bounds by 4 on every side; 794/2100 pixels per tenth of
    // a millimetre over the metafile's 793 pixels at 100 %.
    const double scale = 2100 * 794.0 / 2100.0 / 793 * 100 / 100;
    const TRect expected{static_cast<int32_t>(Round((field(8) - 4) * scale)),
                         static_cast<int32_t>(Round((field(12) - 4) * scale)),
                         static_cast<int32_t>(Round((field(16) + 4) * scale)),
                         static_cast<int32_t>(Round((field(20) + 4) * scale))};
    EXPECT_EQ(window->FoundRect, expected);
    // The text was drawn at (80, 200): the box lies around it.
    EXPECT_LE(window->FoundRect.Left, 80);
    EXPECT_LE(window->FoundRect.Top, 200);
}

TEST_F(FindTest, TheMatchAreaWidensForThePenSelectedWhenTheTextIsDrawn)
{
    // The same text at (100, 50) on two more pages; the second draws a line
    // with a pen of width 3 first, which stays selected for its text.
    AddPage(report, A4Width, A4Height, [](TMetafileCanvas& c) { c.TextOut(100, 50, "Saldo"); });
    AddPage(report, A4Width, A4Height, [](TMetafileCanvas& c) {
        c.Pen().SetWidth(3);
        c.MoveTo(10, 1000);
        c.LineTo(700, 1000);
        c.TextOut(100, 50, "Saldo");
    });
    ExpectFound({"saldo"}, 3, 0);
    const TRect thin = window->FoundRect;
    ExpectFound({"saldo", false, true, foNext}, 4, 0);
    const TRect wide = window->FoundRect;
    // 3 div 2 + 4 = 5 on every side, against 4 for a pen of width 1.
    EXPECT_EQ(wide.Left, thin.Left - 1);
    EXPECT_EQ(wide.Top, thin.Top - 1);
    EXPECT_EQ(wide.Right, thin.Right + 1);
    EXPECT_EQ(wide.Bottom, thin.Bottom + 1);
}

TEST_F(FindTest, TheMatchIsCentredAndBlinksFourTimes)
{
    ExpectFound({"totale", true}, 1, 1);
    const TRect& r = window->FoundRect;
    const TPoint origin = window->GetPageOrigin(1);
    const int panelH = window->PaintPanel->height();
    // In the middle of the panel vertically (the range allows it).
    EXPECT_EQ(origin.Y + r.Top, (panelH - (r.Bottom - r.Top)) / 2);
    // The horizontal bar has no range here: the page keeps its centred place.
    EXPECT_EQ(window->HScroll->value(), 0);

    // Find's own step shows the highlight; the timer runs every 250 ms.
    EXPECT_EQ(window->BlinkCount, 1);
    EXPECT_TRUE(window->Timer->isActive());
    EXPECT_EQ(window->Timer->interval(), 250);
    for (int step = 2; step <= 8; ++step) {
        window->TimerTimer();
        EXPECT_TRUE(window->Found) << step;
    }
    window->TimerTimer();
    EXPECT_EQ(window->BlinkCount, 9);
    EXPECT_FALSE(window->Found);
    EXPECT_FALSE(window->Timer->isActive());
}

TEST_F(FindTest, ANewSearchEndsTheBlinkFirst)
{
    ExpectFound({"totale"}, 1, 0);
    ASSERT_EQ(window->BlinkCount, 1);
    ExpectNotFound({"assente"});
    EXPECT_EQ(window->BlinkCount, 9);
    EXPECT_FALSE(window->Timer->isActive());
    EXPECT_FALSE(window->SearchMode);
}

TEST_F(FindTest, SearchModeIsOnOnlyWhileThePagesAreWalked)
{
    std::vector<bool> modes;
    ScopedMessageBoxRecorder boxes;
    {
        ScopedModalResponder responder(QDialog::Accepted, [&](QDialog& dialog) {
            Fill(dynamic_cast<TFindForm&>(dialog), {"totale"});
            modes.push_back(window->SearchMode);
        });
        window->Find();
    }
    EXPECT_EQ(modes, (std::vector<bool>{false}));
    EXPECT_FALSE(window->SearchMode);
    EXPECT_EQ(window->SearchText, "totale");
    EXPECT_FALSE(window->SearchCase);
    EXPECT_TRUE(window->SearchPartOfWord);
    EXPECT_FALSE(window->SearchNext);
    EXPECT_FALSE(window->SearchPrevious);
    EXPECT_FALSE(window->SearchFromCurrentPage);
}

TEST_F(FindTest, TextRecordsOfBothKindsAndControlCharacters)
{
    // An 8-bit record and a record whose text holds a line break.
    TPreparedPage& page = AddPage(report);
    std::vector<int32_t> a{0, 0, 50, 20, 1, 0, 0, 10, 10, 4, 76, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> ansi = MakeRecord(emf::EMR_EXTTEXTOUTA, a);
    const char bytes[4] = {'E', '\x80', ' ', 'x'};  // "€ x"
    ansi.insert(ansi.end(), bytes, bytes + 4);
    Put32(ansi, 4, static_cast<uint32_t>(ansi.size()));
    std::vector<int32_t> w{0, 30, 50, 50, 1, 0, 0, 10, 40, 6, 76, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> wide = MakeRecord(emf::EMR_EXTTEXTOUTW, w);
    const char16_t units[6] = {u'a', u'b', u'\r', u'\n', u'c', u'd'};
    for (char16_t u : units) {
        wide.push_back(static_cast<uint8_t>(u & 0xFF));
        wide.push_back(static_cast<uint8_t>(u >> 8));
    }
    Put32(wide, 4, static_cast<uint32_t>(wide.size()));
    SpliceRecords(page, {ansi, wide});
    const std::vector<uint8_t>& emfBytes = page.Metafile->Bytes();
    ASSERT_GE(IndexOfRecord(emfBytes, emf::EMR_EXTTEXTOUTA), 1);

    ScopedMessageBoxRecorder boxes;
    // "€" is byte 0x80 of the code page; the search folds the ASCII letters.
    Search({"e€ X", false, false});
    EXPECT_TRUE(window->Found);
    EXPECT_EQ(window->FoundPage, 3);
    EXPECT_EQ(window->FoundRecord, 3 * 10000 + IndexOfRecord(emfBytes, emf::EMR_EXTTEXTOUTA));
    // The line break inside the text is left out.
    Search({"abcd", false, false});
    EXPECT_TRUE(window->Found);
    EXPECT_EQ(window->FoundPage, 3);
    EXPECT_EQ(window->FoundRecord, 3 * 10000 + IndexOfRecord(emfBytes, emf::EMR_EXTTEXTOUTW));
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

} // namespace zn
