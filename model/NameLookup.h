#pragma once
// Turning names of report templates into objects: the data-set component of
// a data-source declaration, a data set named by a report value, and the
// data set and field that a name of a report expression refers to.
#include <string>
#include <string_view>

namespace zn {

class TComponent;
class TDataSet;
class TField;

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
// data set of the current object's data band.
void GetDataSetAndField(const std::string& name, TDataSet*& dataSet, TField*& field);

} // namespace zn
