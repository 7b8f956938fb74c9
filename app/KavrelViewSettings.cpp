// The settings of the view: section "Settings" of the program's INI file, read once at the first
// update and written once when the view goes.
#include <string>

#include "app/KavrelApp.h"
#include "app/KavrelView.h"
#include "app/OptionLogic.h"
#include "app/ProgramPaths.h"
#include "app/ViewSettings.h"
#include "platform/Profile.h"

namespace {

const wchar_t* const kSection = L"Settings";

}  // namespace

// Shared by all views. An empty settings path makes LoadSaveSettings work out the file itself.
std::wstring CKavrelView::s_settingsFile;
std::wstring CKavrelView::s_pluginFolder;

// Takes effect from the next load or save, because the path is looked up again on each call. Call
// it before the first load, or that load reads the other file.
void CKavrelView::SetStartupPaths(const std::wstring& settingsFile,
                                  const std::wstring& pluginFolder) {
    s_settingsFile = settingsFile;
    s_pluginFolder = pluginFolder;
}

// The first source that applies wins: the path given at startup, then the application object's
// profile name, then, without an application object, the ini path from GetProgramFilePath.
void CKavrelView::LoadSaveSettings(bool save) {
    std::wstring path = s_settingsFile;
    if (path.empty()) {
        CKavrelApp* app = kv::GetKavrelApp();
        path = app ? app->GetProfileName() : kv::GetProgramFilePath(L"ini");
    }
    LoadSaveSettingsFile(path, save);
}

// Both directions live in one function so that keys and fields stay paired. The plug-in and column
// tables must be filled beforehand, since only their present entries are read or written.
void CKavrelView::LoadSaveSettingsFile(const std::wstring& file, bool save) {
    // Entry i here belongs to entry i of floatKeys. A new number goes at the same place in both
    // arrays, and the count 7 in the declarations and both loops must grow with it.
    float* const floats[7] = {&MachiningStartPoint.x, &MachiningStartPoint.y,
                              &MachiningStartPoint.z, &RapidFeedrate,
                              &LeastInputIncrement,   &SpeedBound[0],
                              &SpeedBound[1]};
    const wchar_t* const floatKeys[7] = {L"MachiningStartPoint[0]", L"MachiningStartPoint[1]",
                                         L"MachiningStartPoint[2]", L"RapidFeedrate",
                                         L"LeastInputIncrement",    L"SpeedBound[0]",
                                         L"SpeedBound[1]"};

    kv::ProfileFile settings;
    // A file that cannot be read counts as empty: every setting keeps its value, and nothing is
    // written over it.
    settings.Load(file);
    if (save) {
        // Every key on every save; a write that fails is not reported.
        settings.SetString(kSection, L"InitialDir", InitialDir);
        settings.SetInt(kSection, L"TreatSubFolder", TreatSubFolder);
        settings.SetString(kSection, L"OpenFileTool", OpenFileTool);
        for (int i = 0; i < 7; ++i) {
            settings.SetString(kSection, floatKeys[i], kv::FormatSettingNumber(*floats[i]));
        }
        settings.SetInt(kSection, L"TimeFormat", TimeFormat);
        // The whole list is stored under a single key; loading takes it apart again with
        // SplitExtensionList.
        settings.SetString(kSection, L"NcFileFilter", kv::JoinExtensionList(m_extensions));
        settings.SetInt(kSection, L"AnyExtNcFile", AnyExtNcFile);
        for (const PluginEntry& plugin : m_pluginEntries) {
            // A plug-in without a reference name has no reference value to keep. The load loop
            // skips the same entries, so the two must change together.
            if (plugin.referenceName.empty()) continue;
            settings.SetString(kSection, kv::ReferenceValueKey(plugin),
                               kv::FormatSettingNumber(plugin.referenceValue));
        }
        for (const ColumnEntry& column : m_columns) {
            settings.SetInt(kSection, kv::VisibleColumnKey(column), column.visible);
        }
        settings.Save(file);
        return;
    }

    InitialDir = settings.GetString(kSection, L"InitialDir", InitialDir);
    TreatSubFolder = settings.GetInt(kSection, L"TreatSubFolder", TreatSubFolder);
    OpenFileTool = settings.GetString(kSection, L"OpenFileTool", OpenFileTool);
    for (int i = 0; i < 7; ++i) {
        double value;
        // The field is assigned only after a successful parse, so text that is no number leaves
        // the earlier value standing and the unset local is never used.
        if (kv::ParseSettingNumber(settings.GetString(kSection, floatKeys[i], L""), &value)) {
            // A number beyond the float range becomes an infinity of its sign.
            *floats[i] = kv::NarrowToFloat(value);
        }
    }
    TimeFormat = settings.GetInt(kSection, L"TimeFormat", TimeFormat);
    kv::SplitExtensionList(settings.GetString(kSection, L"NcFileFilter", L""),
                           &m_extensions);
    AnyExtNcFile = settings.GetInt(kSection, L"AnyExtNcFile", AnyExtNcFile);
    for (PluginEntry& plugin : m_pluginEntries) {
        if (plugin.referenceName.empty()) continue;
        double value;
        if (kv::ParseSettingNumber(
                settings.GetString(kSection, kv::ReferenceValueKey(plugin), L""), &value)) {
            // Kept in double precision, unlike the seven floats above, so no narrowing step is
            // needed.
            plugin.referenceValue = value;
        }
    }
    // RebuildColumns leaves out entries whose flag is 0, so a loaded flag reaches the list only at
    // the next rebuild.
    for (ColumnEntry& column : m_columns) {
        column.visible =
            settings.GetInt(kSection, kv::VisibleColumnKey(column), column.visible);
    }
}
