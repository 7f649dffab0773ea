#pragma once
// The standard dialogs that the program takes from Qt (open and save a
// file, print) and Qt's standard buttons and texts, in Italian like the
// rest of the program: Qt's own Italian translations, installed for the
// lifetime of this object. Where they are not installed (or cannot be
// read) Qt keeps its English texts and the program runs as before.
#include <QString>

#include <memory>
#include <vector>

class QTranslator;

namespace zn {

class TQtTranslations {
public:
    // folder: where Qt's translation files are; Qt's own folder by default.
    explicit TQtTranslations(const QString& folder = DefaultFolder());
    ~TQtTranslations();
    TQtTranslations(const TQtTranslations&) = delete;
    TQtTranslations& operator=(const TQtTranslations&) = delete;

    // Whether Qt's texts are now Italian.
    bool Loaded() const { return !translators_.empty(); }

    static QString DefaultFolder();

private:
    std::vector<std::unique_ptr<QTranslator>> translators_;
};

} // namespace zn
