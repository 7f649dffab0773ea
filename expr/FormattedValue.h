#pragma once
// What a bracketed expression of a text object shows while a report is
// built, and the BLOB field that a text or picture object names in its first
// line. These are the report's own operations (GetFormattedValue,
// FormatValue, FetchBlobField), taking the report they work for.
#include <string>

#include "expr/DisplayFormat.h"
#include "platform/Variant.h"

namespace zn {

class TStringList;
class TznReport;
class TznView;

// The display text of one bracketed expression (the text between the
// brackets) of CurrentView. The report's resolver is asked for the whole
// text as a name first; when it does not know it, the text is evaluated.
// In the aggregate pre-pass the value's plain text is given and CurrentValue
// is left alone; otherwise CurrentValue takes the value and it is formatted
// by CurrentView's display format. After a build error nothing happens; a
// failing value records "Errore. " + its message. In both cases result is
// left as it was.
void GetFormattedValue(TznReport& report, const std::string& text, std::string& result);

// The text of value by a display-format word and a format string.
void FormatValue(const Variant& value, TDisplayFormat format, const std::string& formatString, std::string& result);

// When the report binds BLOB fields and lines begins with "[name]": the BLOB
// field of the report value or data-source field of that name is loaded into
// view. Exceptions pass to the caller.
void FetchBlobField(TznReport& report, TStringList& lines, TznView& view);

} // namespace zn
