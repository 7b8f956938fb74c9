/*
 * Edits seven machine settings as text, keeping a float field for each between the targets and the
 * edit controls. Create looks up the edits, loads the fields and shows them; ApplyToView reads
 * every edit back before it touches a target, so one unreadable number leaves all targets as they
 * were. The change flag tells the dialog's side whether applying altered anything.
 */
#include "app/FormviewOptionNcCodeSetting.h"

#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/OptionExchange.h"
#include "app/OptionIds.h"
#include "app/OptionLogic.h"

CFormviewOptionNcCodeSetting::CFormviewOptionNcCodeSetting(const kv::OptionTargets& targets)
    : m_targets(targets) {}

CFormviewOptionNcCodeSetting::~CFormviewOptionNcCodeSetting() = default;

bool CFormviewOptionNcCodeSetting::Create(wxWindow* parent) {
    kv::RegisterOptionControlIds();
    if (!wxXmlResource::Get()->LoadPanel(this, parent, "IDD_FORMVIEW_OPTION_NCCODESETTING"))
        return false;
    m_editRapidFeedrate = XRCCTRL(*this, "IDC_RAPID_FEEDRATE", wxTextCtrl);
    // Indexes 0, 1 and 2 stand for X, Y and Z here, in the fields and in the exchange, so the
    // three must stay in step.
    m_editStartPoint[0] = XRCCTRL(*this, "IDC_START_POINT_X", wxTextCtrl);
    m_editStartPoint[1] = XRCCTRL(*this, "IDC_START_POINT_Y", wxTextCtrl);
    m_editStartPoint[2] = XRCCTRL(*this, "IDC_START_POINT_Z", wxTextCtrl);
    m_editLeastInputIncrement = XRCCTRL(*this, "IDC_LEAST_INPUT_INCREMENT", wxTextCtrl);
    m_editSpeedBound[0] = XRCCTRL(*this, "IDC_SPEED_BOUND_LOWER", wxTextCtrl);
    m_editSpeedBound[1] = XRCCTRL(*this, "IDC_SPEED_BOUND_UPPER", wxTextCtrl);
    // Needs every edit pointer set, since it shows the values at once.
    OnInitDialog();
    return true;
}

void CFormviewOptionNcCodeSetting::OnInitDialog() {
    m_fMachiningStartPoint[0] = m_targets.machiningStartPoint->x;
    m_fMachiningStartPoint[1] = m_targets.machiningStartPoint->y;
    m_fMachiningStartPoint[2] = m_targets.machiningStartPoint->z;
    m_fRapidFeedrate = *m_targets.rapidFeedrate;
    m_fLeastInputIncrement = *m_targets.leastInputIncrement;
    m_fSpeedBound[0] = m_targets.speedBound[0];
    m_fSpeedBound[1] = m_targets.speedBound[1];
    DoDataExchange(false);
}

bool CFormviewOptionNcCodeSetting::DoDataExchange(bool save) {
    // The && chain fixes the reading order and ends at the first failure. If the Y edit holds no
    // number, the feed rate and X fields already have their new values, while Z and the rest keep
    // the old ones.
    return kv::ExchangeFloat(m_editRapidFeedrate, save, m_fRapidFeedrate) &&
           kv::ExchangeFloat(m_editStartPoint[0], save, m_fMachiningStartPoint[0]) &&
           kv::ExchangeFloat(m_editStartPoint[1], save, m_fMachiningStartPoint[1]) &&
           kv::ExchangeFloat(m_editStartPoint[2], save, m_fMachiningStartPoint[2]) &&
           kv::ExchangeFloat(m_editLeastInputIncrement, save, m_fLeastInputIncrement) &&
           kv::ExchangeFloat(m_editSpeedBound[0], save, m_fSpeedBound[0]) &&
           kv::ExchangeFloat(m_editSpeedBound[1], save, m_fSpeedBound[1]);
}

void CFormviewOptionNcCodeSetting::ApplyToView() {
    // Leaving here keeps the targets untouched, although some fields may already have been
    // updated.
    if (!DoDataExchange(true)) return;
    // Every field is compared, so no change is skipped once one is found.
    const bool changed[] = {
        kv::CopyIfChanged(m_fMachiningStartPoint[0], m_targets.machiningStartPoint->x),
        kv::CopyIfChanged(m_fMachiningStartPoint[1], m_targets.machiningStartPoint->y),
        kv::CopyIfChanged(m_fMachiningStartPoint[2], m_targets.machiningStartPoint->z),
        kv::CopyIfChanged(m_fRapidFeedrate, *m_targets.rapidFeedrate),
        kv::CopyIfChanged(m_fLeastInputIncrement, *m_targets.leastInputIncrement),
        kv::CopyIfChanged(m_fSpeedBound[0], m_targets.speedBound[0]),
        kv::CopyIfChanged(m_fSpeedBound[1], m_targets.speedBound[1]),
    };
    // The flag is only ever raised: a second apply without edits finds no difference, yet it stays
    // 1 from the first.
    for (bool c : changed)
        if (c) m_bChanged = 1;
}
