#pragma once
// Finding text in the preview: the find dialog ("Trova testo."), the options
// it keeps from one search to the next, the test of one text record of a
// prepared page, and the whole search of the window from the dialog to the
// blinking match. Matches are counted over the whole report, so
// "Successivo" and "Precedente" step from one matching text record to the
// next or the previous one.
#include <QDialog>

#include <cstdint>
#include <string>

#include "platform/StringList.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QShowEvent;

namespace zn {

namespace emf {
struct Record;
}

class TStandardPreview;

// Where a search starts (the dialog's "Origine").
inline constexpr uint8_t foFirstPage = 0;
inline constexpr uint8_t foCurrentPage = 1;
inline constexpr uint8_t foNext = 2;
inline constexpr uint8_t foPrevious = 3;

// The dialog's state between searches.
struct TFindData {
    bool MatchCase = false;       // "Maiuscole/minuscole"
    bool PartOfWord = true;       // "Parte di una parola"
    bool NextEnabled = false;     // "Successivo" enabled
    bool PreviousEnabled = false; // "Precedente" enabled
    uint8_t Origin = foFirstPage;
    TStringList History;          // texts found, in the order of their first success
    std::string LastText;         // the text box when the dialog last closed
};

// One for the program's run.
extern TFindData OldData;

// Start of the find module: the options as a new program has them (also
// what a test starts from). The end empties the history and the last text.
void FindModuleStart();
void FindModuleEnd();

class TFindForm : public QDialog {
public:
    explicit TFindForm(QWidget* owner = nullptr);

    // Italian captions.
    void FormCreate();
    // Gives the text box the focus.
    void FormShow();
    // A changed text: "Successivo" and "Precedente" disabled, and a search
    // from one of them falls back to "Prima pagina".
    void FindTextChange();

    // The origin button that is checked: foFirstPage ... foPrevious (the
    // last also when none is).
    uint8_t CheckedOrigin() const;
    // Unchecks the four origin buttons, then checks the one of origin.
    void SetOrigin(uint8_t origin);

    QLabel* FindLabel;
    QComboBox* FindText;
    QGroupBox* FindOptions;
    QCheckBox* FindCase;
    QCheckBox* FindSub;
    QGroupBox* FindOrigin;
    QRadioButton* FindFirstPage;
    QRadioButton* FindCurrentPage;
    QRadioButton* FindNext;
    QRadioButton* FindPrevious;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Makes room for the texts in the form's font here.
    void FitTexts();
};

// Whether a record's text (Windows-1252 bytes, control characters already
// removed) matches the searched text (Windows-1252 bytes): the first
// occurrence, ASCII case ignored unless matchCase, and unless partOfWord
// with a delimiter (or the end of the text) on both sides of it. An empty
// searched text never matches.
bool TextMatches(const std::string& text, const std::string& searchText, bool matchCase, bool partOfWord);

// The text test of one text record of page pageIndex during the window's
// search, with the page's scales and the width of the device's current pen:
// counts a match, and accepts it (true) when the search's origin takes it;
// an accepted match becomes the window's found match and starts its blink.
bool FindTextRecordAccepted(TStandardPreview& window, const emf::Record& record, int32_t pageIndex, double xScale,
                            double yScale, int32_t penWidth);

// The window's search: the dialog, the walk over every page, then the match
// centred in the page panel and blinking, or the message that nothing was
// found.
void FindInPreview(TStandardPreview& window);

// Ends a blinking match at once (drawn normally again).
void EndFoundHighlight(TStandardPreview& window);

} // namespace zn
