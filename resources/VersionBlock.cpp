/*
 * Fills the version block with constants; version 1.8.2008.621 packs into two words, the first
 * being 0x00010008.
 */
#include "resources/VersionBlock.h"

extern "C" const kv::VersionBlock kvProgramVersionBlock = {
    kv::kVersionSignature,
    (1u << 16) | 8u,
    (2008u << 16) | 621u,
    (1u << 16) | 8u,
    (2008u << 16) | 621u,
    0x0411,
    1200,
    L"Kavrel",
    L"1, 8, 2008, 621",
    L"Kavrel",
    L"Kavrel",
    L"Kavrel",
    L"1, 8, 2008, 621",
};
