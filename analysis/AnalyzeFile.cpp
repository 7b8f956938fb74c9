#include "analysis/AnalyzeFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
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
#include "platform/TextFile.h"

namespace {

// Opens path for the binary test and the reading: a plain file only. Folders, pipes and devices
// are refused without blocking (a pipe would block the open or the reading), as the original
// platform refuses to open them. The descriptor, or -1.
int OpenRegularFile(const std::wstring& path) {
    const int fd = ::open(kv::ToNativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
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

bool StopRequested() { return ContinueCallback(0, 0) == 0; }

// A detail section asks for a stop before every this many lines.
constexpr size_t kStopTestLines = 4096;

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

bool IsBinaryFile(int fd, bool* stopped) {
    if (fd < 0) return false;
    unsigned char buf[65536];
    size_t carry = 0;  // an odd byte left over from the previous read
    off_t offset = 0;  // read by position: the descriptor keeps its own for the reader
    for (;;) {
        if (stopped && ContinueCallback(0, 0) == 0) {
            *stopped = true;
            return false;
        }
        ssize_t got = ::pread(fd, buf + carry, sizeof(buf) - carry, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) got = 0;  // a read error ends the test as the end of the file does
        offset += got;
        const size_t total = carry + static_cast<size_t>(got);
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

bool AppendDetailSection(std::string& detail, const PluginEntry& entry,
                         const std::vector<uint32_t>& hits, const CKvNcCodePtrArray& program,
                         const std::vector<NcTextCut>& cuts) {
    std::wstring header = L"--" + entry.checkName;
    if (!entry.referenceName.empty()) {
        // Room for every double in full: the largest has 309 digits before the point, and a
        // value that does not fit would be cut off.
        wchar_t value[400];
        std::swprintf(value, sizeof(value) / sizeof(value[0]), L"%9.4f", entry.referenceValue);
        header += L" | 基準値名 : ";
        header += entry.referenceName;
        header += L" = ";
        header += value;
    }
    header += L"--\r\n";
    kv::AppendUtf8(detail, header);
    for (size_t k = 0; k < hits.size(); ++k) {
        if (k % kStopTestLines == 0 &&
            ContinueCallback(CheckCount(k), CheckCount(hits.size())) == 0)
            return false;
        const uint32_t index = hits[k];
        char number[32];
        const int digits = std::snprintf(number, sizeof(number), "%05llu | ",
                                         static_cast<unsigned long long>(index) + 1);
        detail.append(number, static_cast<size_t>(digits));
        // An index beyond the program (a faulty plug-in) names no block: its text stays empty.
        if (index < program.size() && program[index] && program[index]->text) {
            kv::AppendUtf8(detail, kv::AnsiToWide(program[index]->text, NcTextCutOf(cuts, index)));
        }
        detail += "\r\n";
    }
    return true;
}

namespace {

// AnalyzeFile up to the end; a lack of memory anywhere raises std::bad_alloc, with nothing
// written into item.
int AnalyzeFileOrThrow(const AnalysisParams& params, AnalyzeItem* item, WorkerLink* link) {
    std::wstring path;
    size_t lists;
    {
        RecordAccess access(link);
        if (!access.allowed()) return 0;
        path = kv::MakePath(L"", item->folder, item->fileName, L"");
        lists = item->hits.size();
    }

    if (!kv::PathExists(path)) return Finish(item, kStatusFileMissing, 1, link);
    // The file is opened once: the reader reads the very file that the binary test passed, even
    // when another has taken its name meanwhile.
    kv::TextFileReader file;
    const int fd = OpenRegularFile(path);
    if (fd < 0 || !file.OpenDescriptor(fd)) return Finish(item, kStatusError, 1, link);
    // A stop during the test ends as one while reading: the record stays as it is.
    bool stopped = false;
    const bool binary = IsBinaryFile(fd, &stopped);
    if (stopped) return 0;
    if (binary) return Finish(item, kStatusBinaryFile, 1, link);

    CKvNcCodePtrArray program;
    SetArcTolerance(program, 0.0f);
    SetRapidFeedrate(program, params.rapidFeedrate);
    SetMachiningStartPoint(program, params.machiningStartPoint);
    program.leastInputIncrement =
        params.leastInputIncrement > 0.0f ? params.leastInputIncrement : 0.0001f;

    std::vector<NcTextCut> cuts;
    const int read = ReadNcProgram(&file, &program, &cuts);
    file.Close();
    if (read == 0) return 0;
    if (read != 1) return Finish(item, kStatusParseFailed, -1, link);

    // The six measurements in one pass over the blocks.
    ProgramMeasures measures;
    if (MeasureProgram(program, params.speedBound, &measures) == 0) return 0;

    // The record may hold fewer hit lists than there are plug-ins (or more): the lists that both
    // have are filled, each from its own plug-in. A plug-in's call is not interrupted; a stop is
    // answered before each one, while its hits are taken, and while its section is written.
    const size_t checks = std::min(lists, params.pluginEntries.size());
    std::vector<std::vector<uint32_t>> hits(checks);
    std::vector<bool> answered(checks, false);
    std::string detail;
    for (size_t i = 0; i < checks; ++i) {
        // A worker given up calls no further plug-in: the view may unload them at any time.
        if (GivenUp(link) || StopRequested()) return 0;
        const PluginEntry& entry = params.pluginEntries[i];
        const int answer = CallCheckNcCode(entry, &program, hits[i], &stopped);
        if (stopped || StopRequested()) return 0;
        if (answer != 1) continue;
        answered[i] = true;
        if (!hits[i].empty() && !AppendDetailSection(detail, entry, hits[i], program, cuts)) return 0;
    }
    program.RemoveAll();
    // The row keeps the text as long as it lives: no room beyond it.
    detail.shrink_to_fit();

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
    // The record came waiting, and the room of that text takes this one of the same length: the
    // status, written last, needs no memory.
    item->status = kStatusAnalyzed;
    return 1;
}

}  // namespace

int AnalyzeFile(const AnalysisParams& params, AnalyzeItem* item, WorkerLink* link) {
    if (!item) return 1;
    try {
        return AnalyzeFileOrThrow(params, item, link);
    } catch (const std::bad_alloc&) {
        // Memory ran out somewhere in this file's analysis: what it held went with the frames
        // left, and the row ends as one that could not be read, as when the reader itself runs
        // out. Written into the room of the waiting text, this needs no memory.
        return Finish(item, kStatusParseFailed, -1, link);
    }
}
