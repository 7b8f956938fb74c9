#include "app/OptionLogic.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <limits>
#include <utility>

#include "app/ViewSettings.h"

namespace kv {

namespace {

// printf into a std::wstring of whatever length the value needs.
template <typename... Args>
std::wstring FormatWide(const char* format, Args... args) {
    int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0) return std::wstring();
    std::string narrow(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(narrow.data(), narrow.size(), format, args...);
    narrow.resize(static_cast<size_t>(length));
    // Number formats give ASCII only.
    return std::wstring(narrow.begin(), narrow.end());
}

}  // namespace

std::vector<std::wstring> ParseNcFileExtensions(const std::wstring& text) {
    std::vector<std::wstring> extensions;
    for (std::wstring& token : SplitExtensionTokens(text)) {
        if (token[0] == L'.' && token.size() > 2) extensions.push_back(std::move(token));
    }
    return extensions;
}

std::wstring FormatNumberField(double value, int significantDigits) {
    return FormatWide("%.*g", significantDigits, value);
}

bool ParseNumberField(const std::wstring& text, double* value) {
    const std::wstring head = text.substr(0, kNumberFieldMaxChars);
    if (ParseInfinityText(head, value)) return true;
    // The runtime's "%lf" takes hexadecimal forms, infinities and NaN as well: it is handed the
    // decimal number alone.
    const size_t length = DecimalNumberLength(head);
    if (length == 0) return false;
    double parsed = 0.0;
    if (std::swscanf(head.substr(0, length).c_str(), L"%lf", &parsed) != 1) return false;
    *value = parsed;
    return true;
}

float NarrowToFloat(double value) {
    // A double beyond the float range has no float value and converting it is undefined: what
    // rounds to the largest float becomes it (less than half a unit past it), the rest infinity.
    const double largest = static_cast<double>(FLT_MAX);
    const double halfUnit = std::ldexp(1.0, FLT_MAX_EXP - FLT_MANT_DIG - 1);
    if (std::fabs(value) > largest) {
        const float magnitude = std::fabs(value) < largest + halfUnit
                                    ? FLT_MAX
                                    : std::numeric_limits<float>::infinity();
        return value < 0 ? -magnitude : magnitude;
    }
    return static_cast<float>(value);
}

bool CopyIfChanged(float field, float& target) {
    if (field == target) return false;
    target = field;
    return true;
}

bool CopyIfChanged(double field, double& target) {
    if (field == target) return false;
    target = field;
    return true;
}

int CheckBoxDisplayValue(int value) { return value < 0 || value > 2 ? 0 : value; }

bool HasReferenceValue(const CheckParameterRow& row) { return !row.referenceName.empty(); }

std::wstring CheckRowCellText(const CheckParameterRow& row, int column) {
    std::wstring text;
    switch (column) {
        case 0:
            text = row.checkName;
            break;
        case 1:
            text = HasReferenceValue(row) ? row.referenceName : L"N/A";
            break;
        case 2:
            text = HasReferenceValue(row) ? FormatWide("%9.4lf", row.referenceValue) : L"N/A";
            break;
        default:
            break;
    }
    if (text.size() > kCheckCellMaxChars) text.resize(kCheckCellMaxChars);
    return text;
}

}  // namespace kv
