// Reading the golden NC files of tests/golden: NAME.nc with NAME.json beside it, whose numbers are
// hex floats ("0x1.9p+7") and flag words hex integers, so that a test compares them bit for bit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/KvNcCode.h"

namespace kvgolden {

using nlohmann::json;

// The golden file names without extension, sorted.
inline std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(KV_GOLDEN_DIR)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string NcPath(const std::string& name) {
    return std::string(KV_GOLDEN_DIR) + "/" + name + ".nc";
}

// The expectations of one golden file; an empty value when it cannot be read.
inline json Load(const std::string& name) {
    std::ifstream in(std::string(KV_GOLDEN_DIR) + "/" + name + ".json");
    if (!in) return json();
    return json::parse(in);
}

inline double Hex(const json& value) {
    return std::strtod(value.get<std::string>().c_str(), nullptr);
}
inline float HexFloat(const json& value) { return static_cast<float>(Hex(value)); }
inline NcPoint HexPoint(const json& value) {
    return {HexFloat(value.at(0)), HexFloat(value.at(1)), HexFloat(value.at(2))};
}
inline uint32_t HexWord(const json& value) {
    return static_cast<uint32_t>(std::strtoul(value.get<std::string>().c_str(), nullptr, 16));
}

}  // namespace kvgolden
