// Helpers of the model tests: files with given bytes in a temporary folder, float bit
// comparison, and a forced number of threads for the passes that run on several.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/Parallel.h"

// A file with the given bytes that is removed again when the object goes.
class TempNcFile {
public:
    explicit TempNcFile(const std::string& bytes);
    ~TempNcFile();
    TempNcFile(const TempNcFile&) = delete;
    TempNcFile& operator=(const TempNcFile&) = delete;
    const char* path() const { return m_path.c_str(); }

private:
    std::string m_path;
};

inline uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The bytes of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// While it lives, the passes that run on several threads use threads of them, whatever the number
// of processors: the threaded paths are tested on a machine of one processor too.
class ForcedPassThreads {
public:
    explicit ForcedPassThreads(size_t threads) { kv::SetPassThreads(threads); }
    ~ForcedPassThreads() { kv::SetPassThreads(0); }
    ForcedPassThreads(const ForcedPassThreads&) = delete;
    ForcedPassThreads& operator=(const ForcedPassThreads&) = delete;
};
