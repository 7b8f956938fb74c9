// The INI file is held as its lines, each with its own line end, so that a write changes only the
// line of the key and keeps every other byte. A write goes to a new file beside the old one, which
// then replaces it by rename, so a failed write leaves the old file as it was.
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

namespace kv {

namespace {

const char kBlanks[] = " \t\r\n\v\f";
const char kByteOrderMark[] = "\xEF\xBB\xBF";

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

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Writes content to a new file beside path and renames it over path. The new file gets the old
// file's permissions, or the ones a newly created file would get. The name of the new file is
// one that did not exist, so that two writers never share it and no link planted there is
// followed.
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

// Serialises the read, change and write of WriteProfileString within the process, so that two
// threads writing different keys both see their key in the file.
std::mutex g_writeMutex;

}  // namespace

bool ProfileFile::Load(const std::wstring& path) {
    m_lines.clear();
    m_loadFailed = true;
    std::FILE* f = std::fopen(ToNativePath(path).c_str(), "rbe");
    if (!f) {
        m_loadFailed = errno != ENOENT;
        return !m_loadFailed;
    }
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return false;
    }
    std::string content;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return false;

    size_t pos = 0;
    if (content.compare(0, 3, kByteOrderMark) == 0) {
        // The byte order mark stays in front of the first line when the file is written back.
        m_lines.push_back(Line{kByteOrderMark, ""});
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
        m_lines.push_back(std::move(line));
    }
    m_loadFailed = false;
    return true;
}

bool ProfileFile::FindSection(const std::string& section, size_t* header, size_t* end) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        std::string name;
        if (ParseLine(m_lines[i].text, &name, nullptr) != LINE_SECTION ||
            !EqualsNoCase(name, section)) {
            continue;
        }
        *header = i;
        size_t j = i + 1;
        for (std::string other; j < m_lines.size(); ++j) {
            if (ParseLine(m_lines[j].text, &other, nullptr) == LINE_SECTION) break;
        }
        *end = j;
        return true;
    }
    return false;
}

long ProfileFile::FindKey(size_t header, size_t end, const std::string& key, bool exactOnly) const {
    long folded = -1;
    for (size_t i = header + 1; i < end; ++i) {
        std::string name;
        if (ParseLine(m_lines[i].text, &name, nullptr) != LINE_KEY) continue;
        if (name == key) return static_cast<long>(i);
        if (folded < 0 && EqualsNoCase(name, key)) folded = static_cast<long>(i);
    }
    return exactOnly ? -1 : folded;
}

std::wstring ProfileFile::GetString(const std::wstring& section, const std::wstring& key,
                                    const std::wstring& def, size_t maxChars) const {
    std::wstring result = def;
    const std::string sectionText = Trim(WideToAnsi(section));
    const std::string keyText = Trim(WideToAnsi(key));
    size_t header, end;
    if (!sectionText.empty() && !keyText.empty() && FindSection(sectionText, &header, &end)) {
        const long line = FindKey(header, end, keyText, false);
        if (line >= 0) {
            std::string name, value;
            ParseLine(m_lines[static_cast<size_t>(line)].text, &name, &value);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            result = AnsiToWide(value);
        }
    }
    if (result.size() > maxChars) result.resize(maxChars);
    return result;
}

int ProfileFile::GetInt(const std::wstring& section, const std::wstring& key, int def) const {
    const std::wstring text = GetString(section, key, L"");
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

bool ProfileFile::SetString(const std::wstring& section, const std::wstring& key,
                            const std::wstring& value) {
    const std::string sectionText = Trim(WideToAnsi(section));
    const std::string keyText = Trim(WideToAnsi(key));
    const std::string valueText = WideToAnsi(value);
    if (sectionText.empty() || keyText.empty() || sectionText.find(']') != std::string::npos ||
        keyText.find('=') != std::string::npos || keyText[0] == '[' || HasLineBreak(sectionText) ||
        HasLineBreak(keyText) || HasLineBreak(valueText)) {
        return false;
    }
    std::string eol = "\n";
    for (const Line& line : m_lines) {
        if (!line.end.empty()) {
            eol = line.end;
            break;
        }
    }
    const std::string keyLine = keyText + "=" + valueText;
    size_t header, end;
    if (!FindSection(sectionText, &header, &end)) {
        // Ends the last line unless it is only the byte order mark.
        if (!m_lines.empty() && m_lines.back().end.empty() &&
            (m_lines.back().text != kByteOrderMark || m_lines.size() > 1)) {
            m_lines.back().end = eol;
        }
        m_lines.push_back(Line{"[" + sectionText + "]", eol});
        m_lines.push_back(Line{keyLine, eol});
        return true;
    }
    const long line = FindKey(header, end, keyText, true);
    if (line >= 0) {
        m_lines[static_cast<size_t>(line)].text = keyLine;
        return true;
    }
    size_t last = header;
    for (size_t i = header + 1; i < end; ++i) {
        if (m_lines[i].text.find_first_not_of(kBlanks) != std::string::npos) last = i;
    }
    if (m_lines[last].end.empty()) m_lines[last].end = eol;
    m_lines.insert(m_lines.begin() + static_cast<long>(last) + 1, Line{keyLine, eol});
    return true;
}

bool ProfileFile::SetInt(const std::wstring& section, const std::wstring& key, int value) {
    return SetString(section, key, std::to_wstring(value));
}

bool ProfileFile::Save(const std::wstring& file) const {
    std::string path = ToNativePath(file);
    if (path.empty() || m_loadFailed) return false;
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
    std::string content;
    for (const Line& line : m_lines) content += line.text + line.end;
    return ReplaceFile(path, content, exists ? &st : nullptr);
}

std::wstring GetProfileString(const std::wstring& file, const std::wstring& section,
                              const std::wstring& key, const std::wstring& def, size_t maxChars) {
    ProfileFile profile;
    if (!file.empty()) profile.Load(file);
    return profile.GetString(section, key, def, maxChars);
}

int GetProfileInt(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                  int def) {
    ProfileFile profile;
    if (!file.empty()) profile.Load(file);
    return profile.GetInt(section, key, def);
}

bool WriteProfileString(const std::wstring& file, const std::wstring& section,
                        const std::wstring& key, const std::wstring& value) {
    if (file.empty()) return false;
    std::lock_guard<std::mutex> lock(g_writeMutex);
    ProfileFile profile;
    return profile.Load(file) && profile.SetString(section, key, value) && profile.Save(file);
}

bool WriteProfileInt(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     int value) {
    return WriteProfileString(file, section, key, std::to_wstring(value));
}

}  // namespace kv
