// Page "ＮＣコード設定" of the options: the machine settings with which NC programs are read and
// measured (start point, rapid feed rate, least input increment, the two speed-class bounds).
#pragma once

#include <wx/panel.h>

#include "app/OptionTargets.h"

class wxTextCtrl;

class CFormviewOptionNcCodeSetting : public wxPanel {
public:
    explicit CFormviewOptionNcCodeSetting(const kv::OptionTargets& targets);
    ~CFormviewOptionNcCodeSetting() override;

    // Creates the page as a hidden child of parent and fills it from the targets.
    bool Create(wxWindow* parent);

    // save false: shows every float at 6 significant digits; save true: reads the edits in the
    // order 1009, 1012, 1013, 1014, 1004, 1010, 1011 and stops at the first that holds no number
    // (the prompt is shown and that edit gets the focus), returning false.
    bool DoDataExchange(bool save);

    // Reads the edits and copies every field that differs from the target into it, setting
    // m_bChanged; writes nothing when an edit holds no number.
    void ApplyToView();

    float m_fRapidFeedrate = 0;
    float m_fMachiningStartPoint[3] = {0, 0, 0};
    float m_fLeastInputIncrement = 0;
    int m_bChanged = 0;
    float m_fSpeedBound[2] = {0, 0};

private:
    void OnInitDialog();

    kv::OptionTargets m_targets;
    wxTextCtrl* m_editRapidFeedrate = nullptr;
    wxTextCtrl* m_editStartPoint[3] = {nullptr, nullptr, nullptr};
    wxTextCtrl* m_editLeastInputIncrement = nullptr;
    wxTextCtrl* m_editSpeedBound[2] = {nullptr, nullptr};
};
