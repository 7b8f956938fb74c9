#include "app/OpenFileCommand.h"

#include <memory>

#include <wx/arrstr.h>
#include <wx/cmdline.h>
#include <wx/mimetype.h>

namespace kv {

namespace {

// Stands for the file in the command asked of the MIME types manager: letters and digits only, so
// that no splitting or quoting can touch it.
const wchar_t kFileStandIn[] = L"kavrelfile7f3c9e2a";

}  // namespace

std::vector<std::wstring> BuildOpenFileCommand(const std::wstring& tool, const std::wstring& path) {
    if (!tool.empty()) return {tool, path};
    return TextEditorCommand(path);
}

std::vector<std::wstring> TextEditorCommand(const std::wstring& path) {
    const std::unique_ptr<wxFileType> type(
        wxTheMimeTypesManager->GetFileTypeFromMimeType("text/plain"));
    wxString command;
    if (!type ||
        !type->GetOpenCommand(&command, wxFileType::MessageParameters(kFileStandIn, "text/plain")) ||
        command.empty()) {
        return {};
    }
    // The command is split as a shell would split it, and then the stand-in is replaced by the
    // path, which so reaches the program with every character it holds.
    const std::wstring standIn = kFileStandIn;
    std::vector<std::wstring> words;
    for (const wxString& arg : wxCmdLineParser::ConvertStringToArgs(command, wxCMD_LINE_SPLIT_UNIX)) {
        std::wstring word = arg.ToStdWstring();
        for (size_t at = word.find(standIn); at != std::wstring::npos;
             at = word.find(standIn, at + path.size())) {
            word.replace(at, standIn.size(), path);
        }
        words.push_back(word);
    }
    if (words.empty() || words[0].empty()) return {};
    return words;
}

}  // namespace kv
