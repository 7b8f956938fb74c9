// The settings of the view: section "Settings" of the program's INI file, read once at the first
// update and written once when the view goes.
#include <string>

#include "app/KavrelApp.h"
#include "app/KavrelView.h"
#include "app/ProgramPaths.h"
#include "app/ViewSettings.h"
#include "platform/Profile.h"

namespace {

const wchar_t* const kSection = L"Settings";

}  // namespace

std::wstring CKavrelView::s_settingsFile;
std::wstring CKavrelView::s_pluginFolder;

void CKavrelView::SetStartupPaths(const std::wstring& settingsFile,
                                  const std::wstring& pluginFolder) {
    s_settingsFile = settingsFile;
    s_pluginFolder = pluginFolder;
}

void CKavrelView::LoadSaveSettings(bool save) {
    std::wstring path = s_settingsFile;
    if (path.empty()) {
        CKavrelApp* app = kv::GetKavrelApp();
        path = app ? app->GetProfileName() : kv::GetProgramFilePath(L"ini");
    }
    LoadSaveSettingsFile(path, save);
}

void CKavrelView::LoadSaveSettingsFile(const std::wstring& file, bool save) {
    float* const floats[7] = {&MachiningStartPoint.x, &MachiningStartPoint.y,
                              &MachiningStartPoint.z, &RapidFeedrate,
                              &LeastInputIncrement,   &SpeedBound[0],
                              &SpeedBound[1]};
    const wchar_t* const floatKeys[7] = {L"MachiningStartPoint[0]", L"MachiningStartPoint[1]",
                                         L"MachiningStartPoint[2]", L"RapidFeedrate",
                                         L"LeastInputIncrement",    L"SpeedBound[0]",
                                         L"SpeedBound[1]"};

    if (save) {
        // Every key on every save; a write that fails is not reported.
        kv::WriteProfileString(file, kSection, L"InitialDir", InitialDir);
        kv::WriteProfileInt(file, kSection, L"TreatSubFolder", TreatSubFolder);
        kv::WriteProfileString(file, kSection, L"OpenFileTool", OpenFileTool);
        for (int i = 0; i < 7; ++i) {
            kv::WriteProfileString(file, kSection, floatKeys[i], kv::FormatSettingNumber(*floats[i]));
        }
        kv::WriteProfileInt(file, kSection, L"TimeFormat", TimeFormat);
        kv::WriteProfileString(file, kSection, L"NcFileFilter", kv::JoinExtensionList(m_extensions));
        kv::WriteProfileInt(file, kSection, L"AnyExtNcFile", AnyExtNcFile);
        for (const PluginEntry& plugin : m_pluginEntries) {
            if (plugin.referenceName.empty()) continue;
            kv::WriteProfileString(file, kSection, kv::ReferenceValueKey(plugin),
                                   kv::FormatSettingNumber(plugin.referenceValue));
        }
        for (const ColumnEntry& column : m_columns) {
            kv::WriteProfileInt(file, kSection, kv::VisibleColumnKey(column), column.visible);
        }
        return;
    }

    InitialDir = kv::GetProfileString(file, kSection, L"InitialDir", InitialDir);
    TreatSubFolder = kv::GetProfileInt(file, kSection, L"TreatSubFolder", TreatSubFolder);
    OpenFileTool = kv::GetProfileString(file, kSection, L"OpenFileTool", OpenFileTool);
    for (int i = 0; i < 7; ++i) {
        double value;
        if (kv::ParseSettingNumber(kv::GetProfileString(file, kSection, floatKeys[i], L""), &value)) {
            *floats[i] = static_cast<float>(value);
        }
    }
    TimeFormat = kv::GetProfileInt(file, kSection, L"TimeFormat", TimeFormat);
    kv::SplitExtensionList(kv::GetProfileString(file, kSection, L"NcFileFilter", L""),
                           &m_extensions);
    AnyExtNcFile = kv::GetProfileInt(file, kSection, L"AnyExtNcFile", AnyExtNcFile);
    for (PluginEntry& plugin : m_pluginEntries) {
        if (plugin.referenceName.empty()) continue;
        double value;
        if (kv::ParseSettingNumber(
                kv::GetProfileString(file, kSection, kv::ReferenceValueKey(plugin), L""), &value)) {
            plugin.referenceValue = value;
        }
    }
    for (ColumnEntry& column : m_columns) {
        column.visible =
            kv::GetProfileInt(file, kSection, kv::VisibleColumnKey(column), column.visible);
    }
}
