// The INI file is read whole for every call and rewritten whole for every write. A write goes to a
// new file beside the old one, which then replaces it by rename, so a failed write leaves the old
// file as it was.
#include "platform/Profile.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace kv {

namespace {

const char kBlanks[] = " \t\r\n\v\f";

std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string::npos) return std::string();
    const size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// One line of the file, split into its text and its line end ("\n", "\r\n" or empty at the end).
struct Line {
    std::string text;
    std::string end;
};

enum LineKind { LINE_OTHER, LINE_SECTION, LINE_KEY };

// Classifies a line. A line that starts with '[' heads a section unless an '=' follows its first
// ']', or it has no ']' but an '=' (then it is a key that starts with a bracket). A line with an
// '=' holds a key; any other line is kept as it is and means nothing.
LineKind ParseLine(const std::string& text, std::string* name, std::string* value) {
    const size_t start = text.find_first_not_of(kBlanks);
    if (start == std::string::npos) return LINE_OTHER;
    const size_t equals = text.find('=');
    if (text[start] == '[') {
        const size_t close = text.find(']', start);
        const bool header = close == std::string::npos ? equals == std::string::npos
                                                       : text.find('=', close) == std::string::npos;
        if (header) {
            const size_t stop = close == std::string::npos ? text.size() : close;
            *name = Trim(text.substr(start + 1, stop - start - 1));
            return LINE_SECTION;
        }
    }
    if (equals == std::string::npos) return LINE_OTHER;
    *name = Trim(text.substr(0, equals));
    if (value) *value = Trim(text.substr(equals + 1));
    return LINE_KEY;
}

// Reads the file into lines. False when it exists but cannot be read; a missing file gives no
// lines and *exists false.
bool LoadLines(const std::string& path, std::vector<Line>* lines, bool* exists) {
    lines->clear();
    *exists = false;
    std::FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return errno == ENOENT;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return false;
    }
    *exists = true;
    std::string content;
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return false;

    size_t pos = 0;
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        // The byte order mark stays in front of the first line when the file is written back.
        lines->push_back(Line{"\xEF\xBB\xBF", ""});
        pos = 3;
    }
    while (pos < content.size()) {
        const size_t nl = content.find('\n', pos);
        Line line;
        if (nl == std::string::npos) {
            line.text = content.substr(pos);
            pos = content.size();
        } else {
            size_t stop = nl;
            if (stop > pos && content[stop - 1] == '\r') --stop;
            line.text = content.substr(pos, stop - pos);
            line.end = content.substr(stop, nl + 1 - stop);
            pos = nl + 1;
        }
        lines->push_back(std::move(line));
    }
    return true;
}

// Where Find met the section and the key: the index of the section's header line (or -1), of the
// key's line (or -1), and of the line after which a new key belongs, the last line of the section
// that is not blank.
struct Location {
    long section = -1;
    long key = -1;
    long lastFilled = -1;
    std::string keyName;  // the key as the file spells it
};

// Looks up key in the first section called section; *value gets the key's value when found.
Location Find(const std::vector<Line>& lines, const std::string& section, const std::string& key,
              std::string* value) {
    Location loc;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name, v;
        const LineKind kind = ParseLine(lines[i].text, &name, &v);
        if (kind == LINE_SECTION) {
            if (loc.section >= 0) break;
            if (EqualsNoCase(name, section)) loc.section = loc.lastFilled = static_cast<long>(i);
            continue;
        }
        if (loc.section < 0) continue;
        if (kind != LINE_OTHER || lines[i].text.find_first_not_of(kBlanks) != std::string::npos)
            loc.lastFilled = static_cast<long>(i);
        if (kind == LINE_KEY && loc.key < 0 && EqualsNoCase(name, key)) {
            loc.key = static_cast<long>(i);
            loc.keyName = name;
            if (value) *value = v;
        }
    }
    return loc;
}

std::wstring Truncate(std::wstring s, size_t maxChars) {
    if (s.size() > maxChars) s.resize(maxChars);
    return s;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Writes content to a new file beside path and renames it over path. The new file gets the old
// file's permissions, or the ones a newly created file would get.
bool ReplaceFile(const std::string& path, const std::string& content, const struct stat* old) {
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".~" + std::to_string(getpid()) + "." + std::to_string(counter++);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = true;
    if (old) ok = fchmod(fd, old->st_mode & 07777) == 0;
    for (size_t done = 0; ok && done < content.size();) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    if (close(fd) != 0) ok = false;
    if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) unlink(temp.c_str());
    return ok;
}

std::mutex g_writeMutex;

}  // namespace

std::wstring GetProfileString(const std::wstring& file, const std::wstring& section,
                              const std::wstring& key, const std::wstring& def, size_t maxChars) {
    const std::string sectionText = Trim(WideToAnsi(section));
    const std::string keyText = Trim(WideToAnsi(key));
    if (file.empty() || sectionText.empty() || keyText.empty()) return Truncate(def, maxChars);
    std::vector<Line> lines;
    bool exists = false;
    if (!LoadLines(ToNativePath(file), &lines, &exists) || !exists) return Truncate(def, maxChars);
    std::string value;
    if (Find(lines, sectionText, keyText, &value).key < 0) return Truncate(def, maxChars);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return Truncate(AnsiToWide(value), maxChars);
}

int GetProfileInt(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                  int def) {
    const std::wstring text = GetProfileString(file, section, key, L"");
    if (text.empty()) return def;
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long n = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        n = n * 10 + (text[i] - L'0');
        if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) n = -n;
    if (n > INT_MAX) n = INT_MAX;
    return static_cast<int>(n);
}

bool WriteProfileString(const std::wstring& file, const std::wstring& section,
                        const std::wstring& key, const std::wstring& value) {
    const std::string sectionText = Trim(WideToAnsi(section));
    const std::string keyText = Trim(WideToAnsi(key));
    const std::string valueText = WideToAnsi(value);
    // What could not be read back as the same section, key and value is refused.
    if (file.empty() || sectionText.empty() || keyText.empty() ||
        sectionText.find(']') != std::string::npos || keyText.find('=') != std::string::npos ||
        HasLineBreak(sectionText) || HasLineBreak(keyText) || HasLineBreak(valueText)) {
        return false;
    }

    std::lock_guard<std::mutex> lock(g_writeMutex);
    std::string path = ToNativePath(file);
    struct stat st;
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists) {
        // Write through a symbolic link to the file it names; a read-only file stays unwritten.
        if (char* real = realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
        if (!S_ISREG(st.st_mode) || access(path.c_str(), W_OK) != 0) return false;
    }
    std::vector<Line> lines;
    bool loaded = false;
    if (!LoadLines(path, &lines, &loaded)) return false;

    std::string eol = "\n";
    for (const Line& line : lines) {
        if (!line.end.empty()) {
            eol = line.end;
            break;
        }
    }
    const std::string keyLine = keyText + "=" + valueText;
    const Location loc = Find(lines, sectionText, keyText, nullptr);
    if (loc.key >= 0) {
        lines[loc.key].text = loc.keyName + "=" + valueText;
    } else {
        if (loc.section < 0 && !lines.empty() && lines.back().end.empty() &&
            !lines.back().text.empty()) {
            // Ends the last line unless it is only the byte order mark.
            if (lines.back().text != "\xEF\xBB\xBF" || lines.size() > 1) lines.back().end = eol;
        }
        if (loc.section < 0) {
            lines.push_back(Line{"[" + sectionText + "]", eol});
            lines.push_back(Line{keyLine, eol});
        } else {
            if (lines[loc.lastFilled].end.empty()) lines[loc.lastFilled].end = eol;
            lines.insert(lines.begin() + loc.lastFilled + 1, Line{keyLine, eol});
        }
    }
    std::string content;
    for (const Line& line : lines) content += line.text + line.end;
    return ReplaceFile(path, content, exists ? &st : nullptr);
}

bool WriteProfileInt(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     int value) {
    return WriteProfileString(file, section, key, std::to_wstring(value));
}

}  // namespace kv
