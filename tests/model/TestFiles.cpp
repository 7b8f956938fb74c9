/*
 * Writes a test's bytes to a new, uniquely named file under /tmp, removes it again with the
 * object, and reads whole files back. The descriptor is closed before the constructor returns, so
 * tests open the file themselves by its path.
 */
#include "TestFiles.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempNcFile::TempNcFile(const std::string& bytes) {
    // A writable array, because mkstemp puts the real name in place of the X's.
    char name[] = "/tmp/kv_model_test_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    m_path = name;
}

TempNcFile::~TempNcFile() { std::remove(m_path.c_str()); }

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
