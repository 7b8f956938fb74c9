// Helpers of the model tests: files with given bytes in a temporary folder, and float bit
// comparison.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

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
