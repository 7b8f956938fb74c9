// The program's version block: fixed file and product versions and the string block, compiled
// into the program (not into the library kv_app, so a binary built without it has none).
#pragma once

#include <cstdint>

namespace kv {

constexpr uint32_t kVersionSignature = 0xFEEF04BDu;

struct VersionBlock {
    uint32_t signature;          // kVersionSignature
    uint32_t fileVersionMS;      // major << 16 | minor
    uint32_t fileVersionLS;      // build << 16 | revision
    uint32_t productVersionMS;
    uint32_t productVersionLS;
    uint16_t language;           // 0x0411 Japanese
    uint16_t codePage;           // 1200 UTF-16
    const wchar_t* fileDescription;
    const wchar_t* fileVersion;
    const wchar_t* internalName;
    const wchar_t* originalFilename;
    const wchar_t* productName;
    const wchar_t* productVersion;
};

}  // namespace kv

// The block of the running program; its address is null in a binary linked without it.
extern "C" const kv::VersionBlock kvProgramVersionBlock __attribute__((weak));
