// Loads every check plug-in into a binary that holds no code of the program model: a plug-in that
// still needed a symbol of the program (a block class's type record, a virtual function) fails to
// load here with every symbol bound at once.
#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "analysis/KvPlugin.h"

namespace {

struct Case {
    const char* library;
    const char* checkName;
    const char* referenceName;
    double referenceDefault;
};

const Case kCases[] = {
    {"Tessolm", u8"微小長さ直線", u8"微小長さ", 0.001},
    {"Ribbart", u8"360度円弧", "", 0.0},
    {"Quondel", u8"過大角度円弧", u8"過大角度[deg]", 359.0},
    {"Zumbric", u8"最大Z違反", u8"最大Z", 1000.0},
    {"Sulvane", u8"微小送り速度", u8"微小送り速度[mm/min]", 1.0},
};

// Opens the library anew for each test. A fatal failure in SetUp skips the test body but TearDown
// still runs, hence its null check.
class PluginLoad : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const std::string path = std::string(KV_PLUGIN_DIR) + "/" + GetParam().library + ".so";
        m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
    }
    void TearDown() override {
        if (m_library) dlclose(m_library);
    }
    void* m_library = nullptr;
};

// Leaves the block allocated, because the test still asks for its size after reading the text; the
// test frees both blocks itself.
std::string BlockText(HGLOBAL block) {
    const char* text = static_cast<const char*>(kv::GlobalLock(block));
    std::string result(text);
    kv::GlobalUnlock(block);
    return result;
}

TEST_P(PluginLoad, ExportsAnswerWithoutTheProgram) {
    auto info = reinterpret_cast<GetPluginInfoProc>(dlsym(m_library, kGetPluginInfoName));
    auto check = reinterpret_cast<CheckNcCodeProc>(dlsym(m_library, kCheckNcCodeName));
    ASSERT_NE(info, nullptr);
    ASSERT_NE(check, nullptr);

    HGLOBAL name = nullptr;
    HGLOBAL reference = nullptr;
    // No case has -1 as its default, so a plug-in that never writes the value is caught, even
    // where the expected default is 0.
    double value = -1.0;
    ASSERT_EQ(info(&name, &reference, &value), 1);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(BlockText(name), GetParam().checkName);
    // The block must hold the UTF-8 bytes and the terminator, nothing more. For "360度円弧" that is 3
    // ASCII bytes, 3 characters of 3 bytes each and 1 zero, 13 in all; an empty name still takes
    // 1.
    EXPECT_EQ(kv::GlobalSize(name), std::strlen(GetParam().checkName) + 1);
    EXPECT_EQ(BlockText(reference), GetParam().referenceName);
    EXPECT_EQ(kv::GlobalSize(reference), std::strlen(GetParam().referenceName) + 1);
    EXPECT_EQ(value, GetParam().referenceDefault);
    kv::GlobalFree(name);
    kv::GlobalFree(reference);

    // Marker values: a null program must be answered with -1 before either output is written, so 7
    // and the null handle have to survive the call.
    uint32_t count = 7;
    HGLOBAL hits = nullptr;
    EXPECT_EQ(check(nullptr, &count, &hits, 0.0), -1);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(hits, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Checks, PluginLoad, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.library); });

}  // namespace
