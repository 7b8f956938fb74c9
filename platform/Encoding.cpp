// UTF-8 is coded here directly; CP932 goes through the C library's iconv, which needs no locale.
#include "platform/Encoding.h"
#include "platform/Utf8.h"

#include <iconv.h>

namespace kv {

namespace {
bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
}  // namespace

namespace detail {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

size_t DecodeUtf8(const unsigned char* s, size_t n, size_t i, char32_t* cp) {
    const unsigned char b = s[i];
    size_t len;
    char32_t c, min;
    if (b < 0x80) {
        *cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        len = 2, c = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, c = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (n - i < len) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (s[i + k] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || IsSurrogate(c)) return 0;
    *cp = c;
    return len;
}

}  // namespace detail

namespace {

using detail::AppendUtf8;
using detail::DecodeUtf8;

constexpr char32_t kReplacement = 0xFFFD;

bool IsCp932Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsCp932Trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Length of the CP932 character at s[i]: 2 for a lead byte with a trail byte after it, else 1.
size_t Cp932CharLength(const unsigned char* s, size_t n, size_t i) {
    return (IsCp932Lead(s[i]) && i + 1 < n && IsCp932Trail(s[i + 1])) ? 2 : 1;
}

// One conversion descriptor per thread and direction, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (Ok()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // Converts in[0..inBytes) into out, which must be large enough for the whole result. Returns
    // false when the input holds a sequence that has no form in the target.
    bool Convert(const char* in, size_t inBytes, char* out, size_t outBytes, size_t* written) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        char* dst = out;
        size_t left = outBytes;
        const size_t r = iconv(m_cd, &src, &inBytes, &dst, &left);
        *written = outBytes - left;
        return r != static_cast<size_t>(-1) && inBytes == 0;
    }

private:
    iconv_t m_cd;
};

Converter& Cp932Decoder() {
    thread_local Converter conv("WCHAR_T", "CP932");
    return conv;
}

Converter& Cp932Encoder() {
    thread_local Converter conv("CP932", "WCHAR_T");
    return conv;
}

// The single bytes that the code page's own table leaves out and Windows maps to compatibility
// characters: 0x80 to U+0080, 0xA0 and 0xFD to 0xFF to the private-use U+F8F0 to U+F8F3. 0 for
// every other byte.
wchar_t Cp932CompatibilityChar(unsigned char b) {
    switch (b) {
    case 0x80: return 0x0080;
    case 0xA0: return 0xF8F0;
    case 0xFD: return 0xF8F1;
    case 0xFE: return 0xF8F2;
    case 0xFF: return 0xF8F3;
    default: return 0;
    }
}

// The byte that Cp932CompatibilityChar maps to w, or 0 when w is none of its characters.
unsigned char Cp932CompatibilityByte(wchar_t w) {
    for (const unsigned char b : {0x80, 0xA0, 0xFD, 0xFE, 0xFF}) {
        if (Cp932CompatibilityChar(b) == w) return b;
    }
    return 0;
}

// Decodes the CP932 character of len bytes at s, or U+FFFD when it has no meaning.
wchar_t DecodeCp932Char(const unsigned char* s, size_t len) {
    if (len == 1) {
        const wchar_t compatible = Cp932CompatibilityChar(s[0]);
        if (compatible) return compatible;
    }
    Converter& conv = Cp932Decoder();
    wchar_t w[2];
    size_t written = 0;
    if (conv.Ok() && conv.Convert(reinterpret_cast<const char*>(s), len, reinterpret_cast<char*>(w),
                                  sizeof w, &written) &&
        written == sizeof(wchar_t)) {
        return w[0];
    }
    return static_cast<wchar_t>(kReplacement);
}

// Decodes s[from..to) as UTF-8 onto out. A byte that starts no well-formed sequence becomes
// U+FFFD when replace is set; otherwise the decoding ends there with false, out holding part of
// the text.
bool AppendUtf8Text(const unsigned char* s, size_t from, size_t to, bool replace,
                    std::wstring& out) {
    for (size_t k = from; k < to;) {
        if (s[k] < 0x80) {
            out += static_cast<wchar_t>(s[k++]);
            continue;
        }
        char32_t cp;
        const size_t len = DecodeUtf8(s, to, k, &cp);
        if (len == 0 && !replace) return false;
        out += static_cast<wchar_t>(len ? cp : kReplacement);
        k += len ? len : 1;
    }
    return true;
}

// The fragments of a UTF-8 character that a cut may leave at the edges of s[0..n): *head bytes
// (the continuation bytes, at most three, that open the text) when the text starts at a cut,
// *tail bytes (a lead byte, no more than three bytes from the end, with too few continuation
// bytes after it) when it ends at one.
void FindCutFragments(const unsigned char* s, size_t n, unsigned cut, size_t* head, size_t* tail) {
    *head = *tail = 0;
    if (cut & kTextCutAtStart) {
        while (*head < 3 && *head < n && (s[*head] & 0xC0) == 0x80) ++*head;
    }
    if (cut & kTextCutAtEnd) {
        for (size_t back = 1; back <= 3 && back <= n - *head; ++back) {
            const unsigned char b = s[n - back];
            if ((b & 0xC0) == 0x80) continue;
            const size_t need = b >= 0xF5 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
            if (need > back) *tail = back;
            break;
        }
    }
}

}  // namespace

std::string WideToAnsi(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    AppendUtf8(out, text);
    return out;
}

void AppendUtf8(std::string& out, const std::wstring& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            const char32_t low = static_cast<char32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c > 0x10FFFF || IsSurrogate(c)) c = kReplacement;
        detail::AppendUtf8(out, c);
    }
}

std::wstring Utf8ToWide(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    AppendUtf8Text(reinterpret_cast<const unsigned char*>(text.data()), 0, text.size(), true, out);
    return out;
}

// One encoding for the whole text: UTF-8 when the text, less the fragments at its cut edges, is
// well-formed UTF-8 (each fragment becomes one U+FFFD); otherwise CP932 from its first byte, pair
// by pair (a trail byte may lie in the ASCII range), whatever parts of it would pass for UTF-8.
std::wstring AnsiToWide(const std::string& text, unsigned cut) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    std::wstring out;
    out.reserve(n);
    size_t head, tail;
    FindCutFragments(s, n, cut, &head, &tail);
    if (head) out += static_cast<wchar_t>(kReplacement);
    if (AppendUtf8Text(s, head, n - tail, false, out)) {
        if (tail) out += static_cast<wchar_t>(kReplacement);
        return out;
    }
    out.clear();
    for (size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            out += static_cast<wchar_t>(s[i++]);
            continue;
        }
        const size_t len = Cp932CharLength(s, n, i);
        out += DecodeCp932Char(s + i, len);
        i += len;
    }
    return out;
}

std::string EncodeCp932(const std::wstring& text) {
    std::string out;
    out.reserve(text.size() * 2);
    Converter& conv = Cp932Encoder();
    for (wchar_t w : text) {
        if (static_cast<char32_t>(w) < 0x80) {
            out += static_cast<char>(w);
            continue;
        }
        // The code page's table has no entry for these; they go back to the byte they came from.
        if (const unsigned char single = Cp932CompatibilityByte(w)) {
            out += static_cast<char>(single);
            continue;
        }
        char bytes[8];
        size_t written = 0;
        if (conv.Ok() && conv.Convert(reinterpret_cast<const char*>(&w), sizeof w, bytes,
                                      sizeof bytes, &written) &&
            written > 0) {
            out.append(bytes, written);
        } else {
            out += '?';
        }
    }
    return out;
}

}  // namespace kv
