#include "app/VersionText.h"

namespace kv {

wxString FormatVersionText(const VersionBlock* block) {
    unsigned ms = 0;
    unsigned ls = 0;
    if (block && block->signature == kVersionSignature) {
        ms = block->fileVersionMS;
        ls = block->fileVersionLS;
    }
    return wxString::Format("Version %d.%02d.%04d.%04d", static_cast<int>(ms >> 16),
                            static_cast<int>(ms & 0xFFFF), static_cast<int>(ls >> 16),
                            static_cast<int>(ls & 0xFFFF));
}

}  // namespace kv

wxString GetVersionText() {
    // The block is a weak symbol: its address is null in a binary linked without it.
    const kv::VersionBlock* block = &kvProgramVersionBlock;
    return kv::FormatVersionText(block);
}
