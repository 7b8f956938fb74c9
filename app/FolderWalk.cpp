#include "app/FolderWalk.h"

#include <algorithm>
#include <cwctype>

#include "app/ViewSettings.h"
#include "platform/FileSystem.h"

namespace kv {

namespace {

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

bool IsNcFileExtension(const std::wstring& ext, const FolderWalkOptions& options) {
    if (options.anyExtNcFile) return true;
    return std::any_of(options.extensions.begin(), options.extensions.end(),
                       [&](const std::wstring& e) { return EqualNoCase(ext, e); });
}

int FolderWalk::AddPath(const std::wstring& path, int nested) {
    const PathParts parts = SplitPath(path);
    const FileKind kind = GetFileKind(path);
    if (kind == FILE_KIND_NONE) {
        // An entry that vanished since its folder was listed, or a link that leads nowhere, is
        // passed over so that the rest of its folder is still walked.
        return nested ? 1 : 0;
    }
    if (kind != FILE_KIND_DIRECTORY && !parts.fname.empty()) {
        // Devices, pipes and sockets are no files that the analysis could read (a pipe would block
        // it): they are passed over like a file of another extension.
        if (kind != FILE_KIND_FILE) return 1;
        return AddFile(path, parts.ext);
    }
    return WalkFolder(path, nested);
}

int FolderWalk::AddFile(const std::wstring& path, const std::wstring& ext) {
    if (!IsNcFileExtension(ext, m_options)) return 1;
    if (m_target.GetRowCount() > m_options.maxItemCount) {
        m_target.ShowRowLimitMessage();
        return 0;
    }
    return m_target.InsertFileItem(path) == -1 ? 0 : 1;
}

int FolderWalk::WalkFolder(const std::wstring& path, int nested) {
    if (nested && !m_options.treatSubFolder) return 1;

    // A file whose whole name is an extension takes this branch too; it cannot be listed.
    std::vector<std::wstring> names;
    if (!ListDirectory(path, &names)) return 1;

    std::pair<unsigned long long, unsigned long long> id{0, 0};
    const bool known = GetFileIdentity(path, &id.first, &id.second);
    if (known) {
        if (std::find(m_openFolders.begin(), m_openFolders.end(), id) != m_openFolders.end())
            return 1;
        m_openFolders.push_back(id);
    }

    for (const std::wstring& name : names) {
        if (name == L"." || name == L"..") continue;
        std::wstring child = path;
        if (!child.empty() && child.back() != L'/') child += L'/';
        child += name;
        if (AddPath(child, 1) == 0) break;
    }

    if (known) m_openFolders.pop_back();
    return 1;
}

RowTexts MakeRowTexts(const std::wstring& path) {
    const PathParts parts = SplitPath(path);
    RowTexts texts;
    texts.folder = MakePath(parts.drive, parts.dir, L"", L"");
    // The trailing separator goes; the root alone keeps it, or its files would read as relative.
    if (texts.folder.size() > 1) texts.folder.pop_back();
    texts.fileName = parts.fname + parts.ext;
    return texts;
}

std::wstring FolderOfPath(const std::wstring& path) {
    const PathParts parts = SplitPath(path);
    return MakePath(parts.drive, parts.dir, L"", L"");
}

std::wstring JoinRowPath(const std::wstring& folder, const std::wstring& fileName) {
    return MakePath(L"", folder, fileName, L"");
}

std::wstring NcFileDialogFilter(const std::vector<std::wstring>& extensions, bool anyExtNcFile) {
    // Every file: "*.*" would hide the names without a dot from the file chooser of this desktop,
    // so only the description keeps it.
    if (anyExtNcFile) return L"NC ファイル (*.*)|*";
    const std::wstring patterns = JoinExtensionList(extensions);
    return L"NC ファイル (" + patterns + L")|" + patterns;
}

}  // namespace kv
