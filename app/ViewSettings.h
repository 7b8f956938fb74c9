// The written forms and read rules of the list view's settings, without any window.
#pragma once

#include <string>
#include <vector>

#include "analysis/PluginHost.h"
#include "app/ColumnTable.h"

namespace kv {

// The longest part of an extension list value that is split.
inline constexpr size_t kExtensionListMaxChars = 259;

// A number as the settings file holds it: "%f", fixed-point with six decimals.
std::wstring FormatSettingNumber(double value);

// The length of the decimal number at the front of text, the white space in front of it included:
// an optional sign, digits with an optional point and digits (one digit at least), an optional
// exponent ("e" or "E", an optional sign, digits). 0 when the text does not begin with one:
// hexadecimal forms are the number 0 followed by other characters, "inf" and "nan" no number.
size_t DecimalNumberLength(const std::wstring& text);

// Reads back the text that the number formats write for an infinity ("%f" and "%g" both give
// "inf" and "-inf"): true, with *value the infinity of that sign, when text is exactly one of the
// two; false and *value untouched for any other text ("INF", " inf", "infinity").
bool ParseInfinityText(const std::wstring& text, double* value);

// Reads a number as the runtime's text-to-number conversion does: leading white space skipped, the
// longest leading part that forms a decimal number taken, 0 when there is none. The text that
// FormatSettingNumber writes for an infinity reads back as that infinity (ParseInfinityText).
// False, and *value untouched, when the text is empty: the setting then keeps its value.
bool ParseSettingNumber(const std::wstring& text, double* value);

// The extensions as a file pattern list: each preceded by "*", joined by ";" ("*.nc;*.ncd"; an
// empty list gives an empty text). The settings value and the options page's text both take it.
std::wstring JoinExtensionList(const std::vector<std::wstring>& extensions);

// The tokens of an extension list text, in order, as they stand: only the first 259 characters
// are used, and every run of spaces, "*" and ";" separates (no empty token arises).
std::vector<std::wstring> SplitExtensionTokens(const std::wstring& text);

// Replaces *extensions by every token of text (SplitExtensionTokens). An empty text leaves the
// list as it is; a text of separators only empties it.
void SplitExtensionList(const std::wstring& text, std::vector<std::wstring>* extensions);

// The key of a plug-in's reference value, "<check name>_<reference name>".
std::wstring ReferenceValueKey(const PluginEntry& plugin);

// The key of a column's visible flag, "表示列_<title>".
std::wstring VisibleColumnKey(const ColumnEntry& column);

}  // namespace kv
