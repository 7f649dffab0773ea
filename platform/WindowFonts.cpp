/*
 * Maps the dialogs' face name to a real family in Qt's substitution table, using the font file
 * that the registry names for it.
 */
#include "platform/WindowFonts.h"

#include "platform/FontMetrics.h"

#include <QFont>
#include <QRawFont>
#include <QString>

namespace zn {

void AliasWindowFaces()
{
    constexpr const char* WindowFace = "MS Sans Serif";
    const std::string file = FontMetricsRegistry::fontFile(WindowFace, FW_NORMAL, false);
    if (file.empty())
        return;
    // The face is loaded only for its family name.
    const QRawFont face(QString::fromStdString(file), 12);
    if (face.isValid() && !face.familyName().isEmpty())
        QFont::insertSubstitution(WindowFace, face.familyName());
}

} // namespace zn
