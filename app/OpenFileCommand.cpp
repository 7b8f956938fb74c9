#include "app/OpenFileCommand.h"

namespace kv {

std::vector<std::wstring> BuildOpenFileCommand(const std::wstring& tool, const std::wstring& path) {
    return {tool, path};
}

}  // namespace kv
