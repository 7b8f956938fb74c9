// The rules of the options dialog that need no window: the extension list of the general page,
// the number fields' display and reading, the change test of the machine settings and the rows of
// the check page. The pages call these; the tests call them directly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kv {

// Only this many characters of a number field are read.
constexpr size_t kNumberFieldMaxChars = 399;
// Significant digits of a float field and of a double field.
constexpr int kFloatFieldDigits = 6;
constexpr int kDoubleFieldDigits = 15;
// The longest cell text of the check page's list.
constexpr size_t kCheckCellMaxChars = 259;

// The general page shows the extension list as kv::JoinExtensionList (ViewSettings.h) makes it.

// The extensions that the user's text names: of the tokens of kv::SplitExtensionTokens (the first
// 259 characters split at every run of blanks, "*" and ";"), every token that begins with "." and
// is longer than two characters is taken as typed, in order, duplicates included.
std::vector<std::wstring> ParseNcFileExtensions(const std::wstring& text);

// A number as a number field shows it: "%.*g" at the given number of significant digits.
std::wstring FormatNumberField(double value, int significantDigits);

// Reads a number field the way "%lf" scans it: leading blanks skipped, the longest leading decimal
// number (kv::DecimalNumberLength) taken and anything after it ignored. Only the first 399
// characters are looked at. The text that FormatNumberField shows for an infinity reads back as
// that infinity (kv::ParseInfinityText). False (value untouched) when the text does not begin with
// a number, as "nan" and "infinity" do not.
bool ParseNumberField(const std::wstring& text, double* value);

// A double narrowed to a float as a float field stores it; values beyond the float range become
// infinities of their sign.
float NarrowToFloat(double value);

// Copies field into target when the two differ and returns true then; an unordered comparison
// (a NaN on either side) counts as a difference.
bool CopyIfChanged(float field, float& target);
bool CopyIfChanged(double field, double& target);

// A check box's stored value as it is shown: values outside 0 to 2 are shown as 0.
int CheckBoxDisplayValue(int value);

// One row of the check page: a copy of one plug-in's texts and its reference value, which the
// reference-value dialog may change. pluginIndex ties the row to its plug-in.
struct CheckParameterRow {
    std::wstring checkName;
    std::wstring referenceName;
    double referenceValue = 0.0;
    size_t pluginIndex = 0;
};

// Whether the row's reference value can be edited: only a check with a reference-value name.
bool HasReferenceValue(const CheckParameterRow& row);

// The text of one cell: column 0 the check name, column 1 the reference-value name and column 2
// the value with "%9.4lf", both "N/A" for a check without a reference-value name; other columns
// are empty. Texts are cut to 259 characters.
std::wstring CheckRowCellText(const CheckParameterRow& row, int column);

}  // namespace kv
