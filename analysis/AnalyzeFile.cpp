#include "analysis/AnalyzeFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "model/NcMetrics.h"
#include "model/NcProgram.h"
#include "model/NcReader.h"
#include "model/StopSignal.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"

namespace {

// Opens path for the binary test: a plain file only. Folders, pipes and devices are refused
// (a pipe would block the open or the reading), as the original platform refuses to open them.
std::FILE* OpenRegularFileForReading(const std::wstring& path) {
    const int fd = ::open(kv::ToNativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

// The locks around an access to the record: the worker's link (when there is one) and the record
// lock. allowed() is false when the worker has been given up; the record must not be touched then.
class RecordAccess {
public:
    explicit RecordAccess(WorkerLink* link) {
        if (link) {
            m_linkLock = std::unique_lock<std::mutex>(link->mutex);
            m_allowed = !link->givenUp;
        }
        if (m_allowed) m_recordLock = std::unique_lock<std::mutex>(AnalyzeItemMutex());
    }
    bool allowed() const { return m_allowed; }

private:
    std::unique_lock<std::mutex> m_linkLock;
    std::unique_lock<std::mutex> m_recordLock;
    bool m_allowed = true;
};

// Writes status into item and answers result; 0, with nothing written, when the worker has been
// given up.
int Finish(AnalyzeItem* item, const wchar_t* status, int result, WorkerLink* link) {
    RecordAccess access(link);
    if (!access.allowed()) return 0;
    item->status = status;
    return result;
}

bool GivenUp(WorkerLink* link) {
    if (!link) return false;
    std::lock_guard<std::mutex> lock(link->mutex);
    return link->givenUp;
}

}  // namespace

char* WideToAnsi(const wchar_t* text) {
    // UTF-8 takes up to 3 bytes per UTF-16 unit, more than the 2 of a double-byte code page, so
    // the buffer is sized by the converted text.
    const std::string ansi = text ? kv::WideToAnsi(std::wstring(text)) : std::string();
    char* copy = static_cast<char*>(std::malloc(ansi.size() + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, ansi.c_str(), ansi.size() + 1);
    return copy;
}

bool IsBinaryFile(std::FILE* file, bool* stopped) {
    if (!file) return false;
    unsigned char buf[65536];
    size_t carry = 0;  // an odd byte left over from the previous read
    for (;;) {
        if (stopped && ContinueCallback(0, 0) == 0) {
            *stopped = true;
            return false;
        }
        const size_t got = std::fread(buf + carry, 1, sizeof(buf) - carry, file);
        const size_t total = carry + got;
        const size_t whole = total & ~static_cast<size_t>(1);
        for (size_t i = 0; i < whole; i += 2) {
            if (buf[i + 1] == 0 && buf[i] <= 8) return true;
        }
        // The end: a last single byte is no unit and takes no part.
        if (got == 0) return false;
        carry = total - whole;
        if (carry) buf[0] = buf[whole];
    }
}

void AppendDetailSection(std::wstring& detail, const PluginEntry& entry,
                         const std::vector<uint32_t>& hits, const CKvNcCodePtrArray& program,
                         const std::vector<NcTextCut>& cuts) {
    detail += L"--";
    detail += entry.checkName;
    if (!entry.referenceName.empty()) {
        // Room for every double in full: the largest has 309 digits before the point, and a
        // value that does not fit would be cut off.
        wchar_t value[400];
        std::swprintf(value, sizeof(value) / sizeof(value[0]), L"%9.4f", entry.referenceValue);
        detail += L" | 基準値名 : ";
        detail += entry.referenceName;
        detail += L" = ";
        detail += value;
    }
    detail += L"--\r\n";
    for (const uint32_t index : hits) {
        wchar_t number[32];
        std::swprintf(number, sizeof(number) / sizeof(number[0]), L"%05llu",
                      static_cast<unsigned long long>(index) + 1);
        detail += number;
        detail += L" | ";
        // An index beyond the program (a faulty plug-in) names no block: its text stays empty.
        if (index < program.size() && program[index] && program[index]->text) {
            detail += kv::AnsiToWide(program[index]->text, NcTextCutOf(cuts, index));
        }
        detail += L"\r\n";
    }
}

int AnalyzeFile(const AnalysisParams& params, AnalyzeItem* item, WorkerLink* link) {
    if (!item) return 1;
    std::wstring path;
    size_t lists;
    {
        RecordAccess access(link);
        if (!access.allowed()) return 0;
        path = kv::MakePath(L"", item->folder, item->fileName, L"");
        lists = item->hits.size();
    }

    if (!kv::PathExists(path)) return Finish(item, kStatusFileMissing, 1, link);
    std::FILE* file = OpenRegularFileForReading(path);
    if (!file) return Finish(item, kStatusError, 1, link);
    // A stop during the test ends as one while reading: the record stays as it is.
    bool stopped = false;
    const bool binary = IsBinaryFile(file, &stopped);
    std::fclose(file);
    if (stopped) return 0;
    if (binary) return Finish(item, kStatusBinaryFile, 1, link);

    CKvNcCodePtrArray program;
    SetArcTolerance(program, 0.0f);
    SetRapidFeedrate(program, params.rapidFeedrate);
    SetMachiningStartPoint(program, params.machiningStartPoint);
    program.leastInputIncrement =
        params.leastInputIncrement > 0.0f ? params.leastInputIncrement : 0.0001f;

    // The reader opens the file by the path's own bytes: a name that is not UTF-8 keeps them in
    // the wide path, and a conversion to text would replace them.
    std::vector<NcTextCut> cuts;
    const int read = ParseNcFile(kv::ToNativePath(path).c_str(), &program, &cuts);
    if (read == 0) return 0;
    if (read != 1) return Finish(item, kStatusParseFailed, -1, link);

    // The six measurements in one pass over the blocks.
    ProgramMeasures measures;
    MeasureProgram(program, params.speedBound, &measures);

    // The record may hold fewer hit lists than there are plug-ins (or more): the lists that both
    // have are filled, each from its own plug-in.
    const size_t checks = std::min(lists, params.pluginEntries.size());
    std::vector<std::vector<uint32_t>> hits(checks);
    std::vector<bool> answered(checks, false);
    std::wstring detail;
    for (size_t i = 0; i < checks; ++i) {
        // A worker given up calls no further plug-in: the view may unload them at any time.
        if (GivenUp(link)) return 0;
        const PluginEntry& entry = params.pluginEntries[i];
        if (CallCheckNcCode(entry, &program, hits[i]) != 1) continue;
        answered[i] = true;
        if (!hits[i].empty()) AppendDetailSection(detail, entry, hits[i], program, cuts);
    }
    program.RemoveAll();

    RecordAccess access(link);
    if (!access.allowed()) return 0;
    item->timeByMode = measures.timeByMode;
    item->timeBySpeed = measures.timeBySpeed;
    item->lengthByMode = measures.lengthByMode;
    item->lengthBySpeed = measures.lengthBySpeed;
    item->minXByMode = measures.minXByMode;
    item->maxXByMode = measures.maxXByMode;
    item->minYByMode = measures.minYByMode;
    item->maxYByMode = measures.maxYByMode;
    item->minZByMode = measures.minZByMode;
    item->maxZByMode = measures.maxZByMode;
    item->minXBySpeed = measures.minXBySpeed;
    item->maxXBySpeed = measures.maxXBySpeed;
    item->minYBySpeed = measures.minYBySpeed;
    item->maxYBySpeed = measures.maxYBySpeed;
    item->minZBySpeed = measures.minZBySpeed;
    item->maxZBySpeed = measures.maxZBySpeed;
    // A plug-in that did not answer 1 leaves its list as it was.
    for (size_t i = 0; i < checks; ++i) {
        if (answered[i]) item->hits[i] = std::move(hits[i]);
    }
    item->detail = std::move(detail);
    item->status = kStatusAnalyzed;
    return 1;
}
