#pragma once
// What a bracketed expression of a text object shows while a report is
// built, and the BLOB field that a text or picture object names in its first
// line: the report's TznReport::GetFormattedValue and
// TznReport::FetchBlobField (declared with the report, defined in
// FormattedValue.cpp); FormatValue, which needs no report, is in
// DisplayFormat.h.
#include "expr/DisplayFormat.h"
#include "model/Report.h"
