/*
 * Asks for a text, walks the pages of a preview for it and scrolls to the match. FindInPreview
 * fills the dialog from OldData, copies the choices into the window's Search fields and draws page
 * after page until Found is set. FindTextRecordAccepted sets it, judging one text record at a
 * time: it numbers the matches and picks one by page or by its distance from LastMatch. That
 * number stays in the window between searches, so Next and Previous can start again from the first
 * page. OK and Cancel both end by saving the dialog to OldData.
 */
#include "preview/FindForm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <optional>

#include "platform/Codec.h"
#include "platform/EmfRecords.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/ModalSeam.h"
#include "platform/Rounding.h"
#include "preview/PaintPanel.h"
#include "preview/PreviewControls.h"
#include "preview/StandardPreview.h"

namespace zn {

// Shared by all preview windows, whereas the number of the last match belongs to each window.
TFindData OldData;

void FindModuleStart()
{
    // These are the values the first dialog opens with, so this has to run before FindInPreview.
    OldData.MatchCase = false;
    OldData.PartOfWord = true;
    OldData.NextEnabled = false;
    OldData.PreviousEnabled = false;
    OldData.Origin = foFirstPage;
    OldData.History.Clear();
    OldData.LastText.clear();
}

void FindModuleEnd()
{
    OldData.History.Clear();
    OldData.LastText.clear();
}

namespace {

// Decodes UTF-8; toStdString is the way back, so texts stay UTF-8 until they are compared.
QString Q(const std::string& text) { return QString::fromStdString(text); }

QRadioButton* MakeRadio(QWidget* parent, const char* name, int left, int top)
{
    auto* button = new QRadioButton(parent);
    button->setObjectName(name);
    // Relative to the group box. The width is a minimum that FitTexts may enlarge.
    button->setGeometry(left, top, 140, 17);
    return button;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, int left, int top)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setGeometry(left, top, 130, 17);
    return box;
}

// The characters around a whole word.
bool IsDelimiter(char c)
{
    // Any character not listed counts as part of a word, the comma and the hyphen included.
    switch (c) {
    case ' ': case '!': case '"': case '\'': case '(': case ')':
    case '.': case ':': case ';': case '?': case '[': case ']':
        return true;
    default:
        return false;
    }
}

int32_t Clamped(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// A product beyond 32 bits stops at the limit instead of wrapping round.
int32_t ScaledEdge(int64_t value, double scale) { return Clamped(Round(static_cast<double>(value) * scale)); }

int ScrollTarget(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// What the dialog showed when it opened, put back on Cancel.
struct TDialogState {
    std::string Text;
    bool MatchCase = false;
    bool PartOfWord = true;
    // Whether the button can be chosen; which one is checked is in Origin.
    bool NextEnabled = false;
    bool PreviousEnabled = false;
    uint8_t Origin = foFirstPage;
};

TDialogState StateOf(const TFindForm& form)
{
    // The values are matched to the fields of TDialogState by position, so both orders must change
    // together.
    return {form.FindText->currentText().toStdString(), form.FindCase->isChecked(), form.FindSub->isChecked(),
            form.FindNext->isEnabled(), form.FindPrevious->isEnabled(), form.CheckedOrigin()};
}

void PutBack(TFindForm& form, const TDialogState& state)
{
    // Setting the text from code does not run FindTextChange, which would disable the two step
    // buttons and could move the origin.
    form.FindText->setEditText(Q(state.Text));
    form.FindCase->setChecked(state.MatchCase);
    form.FindSub->setChecked(state.PartOfWord);
    form.FindNext->setEnabled(state.NextEnabled);
    form.FindPrevious->setEnabled(state.PreviousEnabled);
    form.SetOrigin(state.Origin);
}

bool ItemsHold(const QComboBox& box, const std::string& text)
{
    for (int i = 0; i < box.count(); ++i)
        if (SameText(box.itemText(i).toStdString(), text))
            return true;
    return false;
}

// SearchMode stays on only while the pages are walked, whatever ends the walk.
class SearchModeScope {
public:
    // The destructor sets false rather than an earlier value, so a nested scope would end the mode
    // for the outer one too.
    explicit SearchModeScope(TStandardPreview& window) : window_(window) { window_.SearchMode = true; }
    ~SearchModeScope() { window_.SearchMode = false; }
    // A copy would switch the mode off when it is destroyed, while the walk still runs.
    SearchModeScope(const SearchModeScope&) = delete;
    SearchModeScope& operator=(const SearchModeScope&) = delete;

private:
    TStandardPreview& window_;
};

} // namespace

TFindForm::TFindForm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("FindForm");
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(318, 167); // client area, pixels

    FindLabel = new QLabel(this);
    FindLabel->setObjectName("FindLabel");
    FindLabel->setGeometry(8, 8, 302, 13);
    FindText = new QComboBox(this);
    FindText->setObjectName("FindText");
    FindText->setEditable(true);
    // Enter adds nothing to the list; an entry is added only by FindInPreview after a match.
    FindText->setInsertPolicy(QComboBox::NoInsert);
    FindText->setGeometry(8, 24, 302, 21);
    // What is typed stays as typed: no completion from the history, and
    // leaving the box with a text of the history is no pick from it.
    KeepTextAsTyped(*FindText);
    // The user's edits and picks change the text; the program's own do not.
    connect(FindText->lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { FindTextChange(); });
    // Unlike currentIndexChanged, activated is emitted for the user's picks only, so filling the
    // list leaves the step buttons alone.
    connect(FindText, &QComboBox::activated, this, [this](int) { FindTextChange(); });

    FindOptions = new QGroupBox(this);
    FindOptions->setObjectName("FindOptions");
    FindOptions->setGeometry(8, 48, 140, 81);
    FindCase = MakeCheck(FindOptions, "FindCase", 8, 14);
    FindSub = MakeCheck(FindOptions, "FindSub", 8, 32);
    FindSub->setChecked(true);

    FindOrigin = new QGroupBox(this);
    FindOrigin->setObjectName("FindOrigin");
    FindOrigin->setGeometry(152, 48, 156, 81);
    // The four buttons share one parent, which is what makes Qt treat them as mutually exclusive.
    FindFirstPage = MakeRadio(FindOrigin, "FindFirstPage", 8, 14);
    FindCurrentPage = MakeRadio(FindOrigin, "FindCurrentPage", 8, 30);
    FindNext = MakeRadio(FindOrigin, "FindNext", 8, 46);
    FindPrevious = MakeRadio(FindOrigin, "FindPrevious", 8, 62);
    FindFirstPage->setChecked(true);
    FindNext->setEnabled(false);
    FindPrevious->setEnabled(false);

    OKBtn = new QPushButton(this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setGeometry(154, 136, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setGeometry(234, 136, 75, 25);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well

    setTabOrder(FindText, FindCase);
    setTabOrder(FindCase, FindSub);
    setTabOrder(FindSub, FindFirstPage);
    setTabOrder(FindFirstPage, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    // The texts must be set before FitTexts measures them, and the final size must be known before
    // the form is centred.
    FormCreate();
    FitTexts();

    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFindForm::FormCreate()
{
    setWindowTitle(Q("Trova testo."));
    FindLabel->setText(Q("Testo da trovare"));
    FindOptions->setTitle(Q("Opzioni"));
    FindCase->setText(Q("Maiuscole/minuscole"));
    FindSub->setText(Q("Parte di una parola"));
    FindOrigin->setTitle(Q("Origine"));
    FindFirstPage->setText(Q("Prima pagina"));
    FindCurrentPage->setText(Q("Pagina corrente"));
    FindNext->setText(Q("Successivo"));
    FindPrevious->setText(Q("Precedente"));
    OKBtn->setText(Q("&OK"));
    CancelBtn->setText(Q("&Annulla"));
}

namespace {

// Widens the buttons to what their texts need in the form's font here; answers
// how much the box holding them must grow to keep its margin at their right.
int GrowForTexts(QGroupBox& box, std::initializer_list<QAbstractButton*> buttons, int rightMargin)
{
    // Starting at 0 means a box never shrinks. In the origin box, 156 wide, a button at 8 that
    // needs 150 gives 8 + 150 + 8 - 156 = 10; at its designed width of 140 it gives 0.
    int grow = 0;
    for (QAbstractButton* button : buttons) {
        button->resize(std::max(button->width(), button->sizeHint().width()), button->height());
        grow = std::max(grow, button->x() + button->width() + rightMargin - box.width());
    }
    return grow;
}

void MoveRight(QWidget& widget, int by) { widget.move(widget.x() + by, widget.y()); }
void Widen(QWidget& widget, int by) { widget.resize(widget.width() + by, widget.height()); }

} // namespace

void TFindForm::FitTexts()
{
    // Where a text needs more room than the form gives it, its control and
    // the box around it grow, and what stands to their right moves by as
    // much; the text box above them and the form widen with them.
    const auto makeRoom = [this](QGroupBox& box, int grow, std::initializer_list<QWidget*> toTheRight) {
        if (grow <= 0)
            return;
        Widen(box, grow);
        for (QWidget* right : toTheRight)
            MoveRight(*right, grow);
        Widen(*FindLabel, grow);
        Widen(*FindText, grow);
        // The form has a fixed size, so a plain resize could not widen it.
        setFixedSize(width() + grow, height());
    };
    // The growths add up. If the options need 10 and the origins 6, FindOrigin moves from 152 to
    // 162, OKBtn from 154 to 170, and the form becomes 334 wide.
    makeRoom(*FindOptions, GrowForTexts(*FindOptions, {FindCase, FindSub}, 2), {FindOrigin, OKBtn, CancelBtn});
    makeRoom(*FindOrigin, GrowForTexts(*FindOrigin, {FindFirstPage, FindCurrentPage, FindNext, FindPrevious}, 8),
             {OKBtn, CancelBtn});
}

void TFindForm::FormShow() { FindText->setFocus(); }

void TFindForm::showEvent(QShowEvent* event)
{
    // The base class handles the event first; the focus is then set each time the form is shown.
    QDialog::showEvent(event);
    FormShow();
}

// The number of the last match means nothing for another text, so stepping from it is withdrawn
// until a new search succeeds.
void TFindForm::FindTextChange()
{
    const bool stepping = FindNext->isChecked() || FindPrevious->isChecked();
    FindNext->setEnabled(false);
    FindPrevious->setEnabled(false);
    // Disabling a radio button leaves it checked, and the search would still read it as the
    // origin.
    if (stepping)
        FindFirstPage->setChecked(true);
}

uint8_t TFindForm::CheckedOrigin() const
{
    if (FindFirstPage->isChecked())
        return foFirstPage;
    if (FindCurrentPage->isChecked())
        return foCurrentPage;
    if (FindNext->isChecked())
        return foNext;
    // Also the answer when no button is checked.
    return foPrevious;
}

void TFindForm::SetOrigin(uint8_t origin)
{
    // The origin is used as an index, so this order must follow the values of the fo constants.
    QRadioButton* const buttons[] = {FindFirstPage, FindCurrentPage, FindNext, FindPrevious};
    // The buttons exclude each other only while one is being checked.
    for (QRadioButton* button : buttons) {
        // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted
        // first.
        button->setAutoExclusive(false);
        button->setChecked(false);
    }
    // Restored before the new button is checked, so that later clicks exclude each other again.
    for (QRadioButton* button : buttons)
        button->setAutoExclusive(true);
    // A larger value leaves all four unchecked.
    if (origin <= foPrevious)
        buttons[origin]->setChecked(true);
}

bool TextMatches(const std::string& text, const std::string& searchText, bool matchCase, bool partOfWord)
{
    // find would report an empty text at position 0 of every record.
    if (searchText.empty())
        return false;
    const std::string t = matchCase ? text : UpperCase(text);
    const std::string s = matchCase ? searchText : UpperCase(searchText);
    const size_t at = t.find(s);  // from 0
    if (at == std::string::npos)
        return false;
    if (partOfWord || t == s)
        return true;
    // Whole words: only this first occurrence is looked at.
    if (at > 0 && !IsDelimiter(t[at - 1]))
        return false;
    // For "art" in "the art." the match starts at 4 and ends at 7; the space at 3 and the dot at 7
    // are delimiters, so it is a whole word. At the end of the text there is no character to read,
    // hence the size test first.
    const size_t end = at + s.size();
    return end == t.size() || IsDelimiter(t[end]);
}

// Every call overwrites Found, so a call for a further record after an accepted one can clear it;
// the walk has to stop at the first true.
bool FindTextRecordAccepted(TStandardPreview& window, const emf::Record& record, int32_t pageIndex, double xScale,
                            double yScale, int32_t penWidth)
{
    // A record that cannot be read as text is no match and does not advance the count.
    const std::optional<emf::TextRecord> fields = emf::ReadTextRecord(record);
    const std::optional<std::string> utf8 = emf::RecordText(record);
    if (!fields || !utf8) {
        window.Found = false;
        return false;
    }
    // Compared as the code page's characters, control characters left out.
    std::string text = EncodeAnsi(*utf8);
    // Without the cast, characters from 0x80 up would be negative where char is signed, and
    // accented letters would be dropped.
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 32; });
    const bool matched =
        TextMatches(text, EncodeAnsi(window.SearchText), window.SearchCase, window.SearchPartOfWord);
    // Counted before the origin is considered, so a match has the same number in every search for
    // the same text and options. A record counts once, however often it holds the text.
    if (matched)
        ++window.MatchCount;

    bool accepted = false;
    if (matched) {
        // ShownPage counts from 1 and pageIndex from 0: with page 3 shown, matches from index 2 on
        // are accepted. When stepping from match 4, Next takes number 5 and Previous number 3;
        // from match 1 Previous finds nothing, as no match is numbered 0.
        if (!window.SearchNext && !window.SearchPrevious)
            accepted = !window.SearchFromCurrentPage || pageIndex >= window.ShownPage - 1;
        else if (window.SearchNext)
            accepted = int64_t{window.MatchCount} == int64_t{window.LastMatch} + 1;
        else
            accepted = int64_t{window.MatchCount} == int64_t{window.LastMatch} - 1;
    }
    if (!accepted) {
        window.Found = false;
        return false;
    }

    // Changed only on acceptance, so a failed search keeps the number to step from.
    window.LastMatch = window.MatchCount;
    // The bounds widened for the pen, at the zoom; relative to the page's corner.
    const int64_t w = int64_t{penWidth} / 2 + 4;
    // A pen 5 wide gives 5 / 2 + 4 = 6. At scale 1.5 a left edge of 100 becomes (100 - 6) * 1.5 =
    // 141 and a right edge of 200 becomes 309.
    const TRect& b = fields->bounds;
    window.FoundRect = {ScaledEdge(b.Left - w, xScale), ScaledEdge(b.Top - w, yScale), ScaledEdge(b.Right + w, xScale),
                        ScaledEdge(b.Bottom + w, yScale)};
    window.FoundPage = pageIndex;
    window.BlinkCount = 0;
    window.Timer->start();
    window.Found = true;
    return true;
}

void EndFoundHighlight(TStandardPreview& window)
{
    if (!window.Found)
        return;
    window.BlinkCount = 8;
    // Called directly, without waiting for the next tick of the timer.
    window.TimerTimer();
}

void FindInPreview(TStandardPreview& window)
{
    TFindForm form;

    form.FindCase->setChecked(OldData.MatchCase);
    form.FindSub->setChecked(OldData.PartOfWord);
    form.SetOrigin(OldData.Origin);
    form.FindNext->setEnabled(OldData.NextEnabled);
    form.FindPrevious->setEnabled(OldData.PreviousEnabled);
    // Clearing also empties the edit line, so the last text is set only after the list is filled.
    form.FindText->clear();
    for (int i = 0; i < OldData.History.Count(); ++i)
        form.FindText->addItem(Q(OldData.History.Strings(i)));
    // Qt makes the first item added to an empty box current and shows its text; this undoes it.
    form.FindText->setCurrentIndex(-1);
    form.FindText->setEditText(Q(OldData.LastText));
    // Taken once all fields are filled, so that Cancel restores exactly what was shown.
    const TDialogState shown = StateOf(form);

    if (RunModalDialog(form) == QDialog::Accepted) {
        // Must come before Found is cleared, because it does nothing when Found is false.
        EndFoundHighlight(window);
        ProcessMessages();

        window.Found = false;
        window.SearchText = form.FindText->currentText().toStdString();
        window.SearchCase = form.FindCase->isChecked();
        window.SearchPartOfWord = form.FindSub->isChecked();
        window.SearchNext = form.FindNext->isChecked();
        window.SearchPrevious = form.FindPrevious->isChecked();
        window.SearchFromCurrentPage = form.FindCurrentPage->isChecked();
        // LastMatch is left as it is, since Next and Previous are measured from it.
        window.MatchCount = 0;
        {
            // Every search walks from the first page, so that matches are
            // numbered over the whole report.
            SearchModeScope searching(window);
            // The walk ends with the first page that leaves Found set.
            for (int32_t i = 0; i < window.PageCount() && !window.Found; ++i)
                window.DrawPage(window.PaintPanel->CanvasHandle(), i, {0, 0, 10, 10});
        }

        if (window.Found) {
            form.FindNext->setEnabled(true);
            // After a plain search only Next becomes available; Previous follows once a step has
            // succeeded.
            form.FindPrevious->setEnabled(form.FindNext->isChecked() || form.FindPrevious->isChecked());
            const std::string text = form.FindText->currentText().toStdString();
            // An unsorted string list keeps duplicates, so repeats have to be held back here.
            if (!ItemsHold(*form.FindText, text))
                form.FindText->addItem(Q(text));
            // FoundPage counts from 0: index 4 is page 5. The page is shown first because the
            // origins below are read for the view as it then stands.
            if (window.FoundPage + 1 != window.ShownPage)
                window.ShowPage(window.FoundPage + 1);
            // The match in the middle of the panel; the scroll bars clamp.
            const TRect& r = window.FoundRect;
            TPoint origin = window.GetPageOrigin(window.FoundPage);
            // Adding the bar's value to the origin gives a position independent of scrolling. With
            // origin -20, bar 50, a match from 300 to 400 and a panel 600 wide, the target is 330
            // - (600 - 100) / 2 = 80.
            window.HScroll->setValue(ScrollTarget(
                int64_t{origin.X} + window.HScroll->value() + r.Left -
                (int64_t{window.PaintPanel->width()} - (int64_t{r.Right} - r.Left)) / 2));
            // Read again because the horizontal bar has just been set.
            origin = window.GetPageOrigin(window.FoundPage);
            window.VScroll->setValue(ScrollTarget(
                int64_t{origin.Y} + window.VScroll->value() + r.Top -
                (int64_t{window.PaintPanel->height()} - (int64_t{r.Bottom} - r.Top)) / 2));
            window.TimerTimer();
        } else {
            // The text does not enter the history, but it is still saved below as the last text.
            MessageBox("Non è stato trovato nessun elemento che soddisfi la richiesta.", "Messaggio.",
                       MessageIcon::Warning, MessageButtons::Ok);
        }
    } else {
        // The saving below runs after Cancel too, so the edits must be undone first.
        PutBack(form, shown);
    }

    OldData.MatchCase = form.FindCase->isChecked();
    OldData.PartOfWord = form.FindSub->isChecked();
    OldData.Origin = form.CheckedOrigin();
    OldData.NextEnabled = form.FindNext->isEnabled();
    OldData.PreviousEnabled = form.FindPrevious->isEnabled();
    OldData.LastText = form.FindText->currentText().toStdString();
    // Rebuilt from the box in its order, which takes in a text added by this search.
    OldData.History.Clear();
    for (int i = 0; i < form.FindText->count(); ++i)
        OldData.History.Add(form.FindText->itemText(i).toStdString());
}

} // namespace zn
