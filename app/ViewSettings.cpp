#include "app/ViewSettings.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace kv {

std::wstring FormatSettingNumber(double value) {
    // Large enough for the 39 integer digits of the largest float and far beyond.
    wchar_t buffer[512];
    // swprintf returns a negative count instead of cutting the text. The largest double needs 309
    // digits, a sign, the point and six decimals, 317 characters in all.
    const int written = std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%f", value);
    if (written < 0) return L"0.000000";
    return buffer;
}

size_t DecimalNumberLength(const std::wstring& text) {
    const size_t n = text.size();
    const auto isDigit = [&](size_t k) { return k < n && text[k] >= L'0' && text[k] <= L'9'; };
    const auto isSign = [&](size_t k) { return k < n && (text[k] == L'+' || text[k] == L'-'); };
    size_t i = 0;
    while (i < n && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
    if (isSign(i)) ++i;
    size_t digits = 0;
    for (; isDigit(i); ++i) ++digits;
    if (i < n && text[i] == L'.') {
        for (++i; isDigit(i); ++i) ++digits;
    }
    // A sign or a point alone is no number: "-.5" passes with its one digit, "-." gives 0.
    if (digits == 0) return 0;
    if (i < n && (text[i] == L'e' || text[i] == L'E')) {
        // The exponent counts only when a digit follows: "1e+5x" gives 4, while "1e+" gives 1,
        // since i moves past the "e" only on success.
        size_t k = i + 1;
        if (isSign(k)) ++k;
        if (isDigit(k)) {
            while (isDigit(k)) ++k;
            i = k;
        }
    }
    return i;
}

bool ParseInfinityText(const std::wstring& text, double* value) {
    if (text != L"inf" && text != L"-inf") return false;
    *value = text[0] == L'-' ? -HUGE_VAL : HUGE_VAL;
    return true;
}

bool ParseSettingNumber(const std::wstring& text, double* value) {
    if (text.empty()) return false;
    if (ParseInfinityText(text, value)) return true;
    // The runtime's conversion takes hexadecimal forms, infinities and NaN as well: it is handed
    // the decimal number alone.
    const size_t length = DecimalNumberLength(text);
    *value = length == 0 ? 0.0 : std::wcstod(text.substr(0, length).c_str(), nullptr);
    return true;
}

std::wstring JoinExtensionList(const std::vector<std::wstring>& extensions) {
    std::wstring text;
    for (size_t i = 0; i < extensions.size(); ++i) {
        if (i > 0) text += L';';
        text += L'*';
        text += extensions[i];
    }
    return text;
}

std::vector<std::wstring> SplitExtensionTokens(const std::wstring& text) {
    // The cut can fall inside a token; its front part is then kept as a token.
    const std::wstring used = text.substr(0, kExtensionListMaxChars);
    std::vector<std::wstring> tokens;
    std::wstring token;
    for (wchar_t c : used) {
        if (c == L' ' || c == L'*' || c == L';') {
            if (!token.empty()) tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    // The last token may have no separator after it, as ".ncd" in "*.nc;*.ncd".
    if (!token.empty()) tokens.push_back(token);
    return tokens;
}

void SplitExtensionList(const std::wstring& text, std::vector<std::wstring>* extensions) {
    if (text.empty()) return;
    *extensions = SplitExtensionTokens(text);
}

std::wstring ReferenceValueKey(const PluginEntry& plugin) {
    return plugin.checkName + L"_" + plugin.referenceName;
}

std::wstring VisibleColumnKey(const ColumnEntry& column) { return L"表示列_" + column.title; }

}  // namespace kv
