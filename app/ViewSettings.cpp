#include "app/ViewSettings.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace kv {

std::wstring FormatSettingNumber(double value) {
    // Large enough for the 39 integer digits of the largest float and far beyond.
    wchar_t buffer[512];
    const int written = std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%f", value);
    if (written < 0) return L"0.000000";
    return buffer;
}

bool ParseSettingNumber(const std::wstring& text, double* value) {
    if (text.empty()) return false;
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    const double parsed = std::wcstod(begin, &end);
    *value = end == begin ? 0.0 : parsed;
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
