// How many bytes the calling thread has had from read calls so far (its rchar), for tests that a
// reader stops before it reads a file through. -1 when the system does not tell.
#pragma once

#include <fstream>
#include <string>

namespace kvtest {

inline long long BytesReadByThisThread() {
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return -1;
}

}  // namespace kvtest
