#pragma once
// Turning names of report templates into objects: the data-set component of
// a data-source declaration, a data set named by a report value, the data
// set and field that a name of a report expression refers to, and a report
// object by name; with them the file-date and record-count helpers.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace zn {

class TComponent;
class TDataSet;
class TField;
class TznBand;
class TznDataset;
class TznReport;
class TznView;

// The data source of a run-time band; the run-time bands install it. Until
// then a plain field name finds no data set.
inline TznDataset* (*BandDataSource)(const TznBand& band) = nullptr;

// Longest object name compared, in Windows-1252 characters.
inline constexpr int64_t MaxObjectNameLength = 255;

// "Owner.Component" (ASCII case ignored): the owner is the first form of the
// screen of that name, else the first data module, else the last data
// module owned by a form; the result is the component it owns under the
// rest of the path. Without a full stop the owner's name is empty. nullptr
// when either part is not found.
TComponent* FindComponentByPath(std::string_view path);

// "Form.DataSet" names a component of a top-level form or data module; a
// name without a full stop, a component of the current report's owner.
// A component of another class raises zn::Exception "Invalid class
// typecast"; nothing found records the build error "Non è stato trovato il
// znDataset: " + name and gives nullptr.
TDataSet* FindDataSetByName(const std::string& name);

// Removes one pair of double quotes around name (a lone double quote
// becomes empty); any other name stays as it is.
void StripQuotes(std::string& name);
std::string_view WithoutQuotes(std::string_view name);

// A name with a full stop: "Form.DataSet.Field" (a data set of a top-level
// form or data module), "DataSet.Field" or DataSet."Field" (a data set of
// the current report's owner), or "Form.DataSet" (that data set, no field).
// Both results are nullptr when nothing is found, the field alone when the
// data set has no such field. A component of another class raises
// zn::Exception "Invalid class typecast".
void ResolveFieldReference(const std::string& name, TDataSet*& dataSet, TField*& field);

// The data set and field a name of a report expression refers to: a name
// with a full stop that does not begin with a double quote goes to
// ResolveFieldReference; any other name is a field (quoted or not) of the
// data set bound to the data source of the data band that serves the
// current object (by its ParentBandKind) on the page being built. Both
// results are nullptr outside a build, without such a band, or when its
// source is a plain TznDataset.
//
// With `remembered` (the same name worked out earlier) the field found in a
// band's data set is taken from it while that data set and its fields are
// the ones it was found in, and remembered for the next time otherwise.
struct TExpressionName;
void GetDataSetAndField(const std::string& name, TDataSet*& dataSet, TField*& field,
                        const TExpressionName* remembered = nullptr);

// Blanks and control characters (codes 0 to 32) off both ends.
std::string TrimName(std::string_view name);

// A name of a report expression worked out once for a text that comes back
// record after record: as written, trimmed and upper-cased as the resolver
// compares names, and the field it found last in the data set of its band.
struct TExpressionName {
    explicit TExpressionName(std::string text);

    std::string Text;
    std::string Trimmed;
    std::string Upper; // Trimmed, ASCII letters upper-cased
    // Found last: Field (null: no such field) among the fields FieldsStamp of FieldDataSet.
    mutable const TDataSet* FieldDataSet = nullptr;
    mutable uint64_t FieldsStamp = 0;
    mutable TField* Field = nullptr;
};

// The data band kind whose data source serves fields of objects lying in a
// band of `parentBandKind`: master data for 0 to 6 and 14 to 17, detail data
// for 7 to 9, subdetail data for 10 to 12, table data for 18 to 20; bkNone
// for 13 and above 20.
uint8_t FieldBandKind(uint8_t parentBandKind);

// The first object of the report's template pages (pages in order, each
// page's objects in list order), other than `exclude`, whose name equals
// `name` (its first 255 characters) with ASCII case ignored; nullptr when
// there is none or `report` is null.
TznView* FindObjectByName(const TznReport* report, std::string_view name, const TznView* exclude);

// The file's last-write time as a local date-time, milliseconds included;
// 0 when the file cannot be opened for reading.
TDateTime GetFileDateTime(const std::string& fileName);

// The record count the data set reports (a closed one raises); 0 for no
// data set.
int32_t DataSetRecordCount(const TDataSet* dataSet);

} // namespace zn
