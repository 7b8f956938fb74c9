// Adding files and folders to the file list, without any window: which paths become rows, how a
// folder is walked, and the texts a new row gets. The list view supplies the list through
// FolderWalkTarget; tests supply a fake one.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kv {

// The settings of the view that decide which files become rows.
struct FolderWalkOptions {
    std::vector<std::wstring> extensions;  // with their dots, compared without regard to case
    bool anyExtNcFile = false;             // every file counts as an NC file
    bool treatSubFolder = true;            // folders met by a walk are walked too
    int maxItemCount = 1000;               // a file is refused once more rows than this exist
};

// The list that rows are added to.
class FolderWalkTarget {
public:
    virtual ~FolderWalkTarget() = default;
    virtual int GetRowCount() = 0;
    // Appends a row for the file; returns its index, -1 when the list refuses it, or 0 when its
    // record could not be made.
    virtual int InsertFileItem(const std::wstring& path) = 0;
    // Tells the user that a file was refused because the list is full.
    virtual void ShowRowLimitMessage() = 0;
};

// One add operation. It remembers the folders it is inside, so that a symbolic link back to one
// of them is not followed again.
class FolderWalk {
public:
    FolderWalk(const FolderWalkOptions& options, FolderWalkTarget& target)
        : m_options(options), m_target(target) {}

    // Adds a file or walks a folder. nested is 0 for a path the user gave, 1 for an entry found by
    // a walk. Returns 0 when the path does not exist, when a file is refused because the list is
    // full, or when the list refuses the row; 1 otherwise (also for a file skipped by its
    // extension, a skipped sub-folder and every walked folder, even when its walk stopped early).
    int AddPath(const std::wstring& path, int nested);

private:
    int AddFile(const std::wstring& path, const std::wstring& ext);
    int WalkFolder(const std::wstring& path, int nested);

    const FolderWalkOptions& m_options;
    FolderWalkTarget& m_target;
    std::vector<std::pair<unsigned long long, unsigned long long>> m_openFolders;
};

// True when a file with this extension (dot included) is an NC file under the options.
bool IsNcFileExtension(const std::wstring& ext, const FolderWalkOptions& options);

// The folder and file-name texts of a new row: "/data/a.nc" gives "/data" and "a.nc"; a bare name
// gives an empty folder; a file directly under the root keeps "/" as its folder, so that joining
// folder and name gives the file's path back.
struct RowTexts {
    std::wstring folder;
    std::wstring fileName;
};
RowTexts MakeRowTexts(const std::wstring& path);

// The folder part of a path with its trailing separator ("/data/a.nc" gives "/data/"), or empty.
std::wstring FolderOfPath(const std::wstring& path);

// The path of a row's file: folder and file name joined with a separator (none after an empty
// folder or one that already ends with it).
std::wstring JoinRowPath(const std::wstring& folder, const std::wstring& fileName);

// The filter of the file dialog in the form "description|pattern"; with anyExtNcFile the pattern
// "*" admits every file, names without a dot included.
std::wstring NcFileDialogFilter(const std::vector<std::wstring>& extensions, bool anyExtNcFile);

}  // namespace kv
