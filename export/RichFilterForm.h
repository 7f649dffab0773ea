#pragma once
// The options of an RTF export: the four page margins in millimetres,
// whether every page after the first starts on a new RTF page, and whether
// the blank spacing paragraphs are left out. When shown it proposes the
// margins of the current report's first template page, once that report
// has been built from its template.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QShowEvent;
class QSpinBox;

namespace zn {

class TRichFilterForm : public QDialog {
    Q_OBJECT

public:
    explicit TRichFilterForm(QWidget* owner = nullptr);

    // Italian captions in place of the form's English ones.
    void FormCreate();
    // Proposes the margins of the first template page of a report built
    // from its template; otherwise keeps 10, 10, 10 and 15 mm.
    void FormShow();

    QGroupBox* Group;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    // Each margin box is an edit box with its up-down control (range 0 to
    // 100 mm, no wrap): its value is the up-down's position, which follows
    // the typed number within the range.
    QSpinBox* Edit1; // left margin, mm
    QSpinBox* Edit2; // right margin, mm
    QSpinBox* Edit3; // top margin, mm
    QSpinBox* Edit4; // bottom margin, mm
    QCheckBox* PageBreak;
    QCheckBox* KeepLines;
    QPushButton* OK;
    QPushButton* Cancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Makes room for the texts and the caption in the fonts here.
    void FitTexts();
};

} // namespace zn
