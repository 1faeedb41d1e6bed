/*
 * Lets the user edit a set of options through three lists and a text field. The members hold list
 * indices and text while the dialog is open: OnInitDialog fills them from the caller's options,
 * DoDataExchange moves them to and from the controls, and OnOK converts them back. The caller's
 * struct is written only in OnOK, so cancelling leaves it as it was, and it must outlive the
 * dialog.
 */
#include "modules/livenor/LivenorOptionsDialog.h"

#include "resources/livenor/LivenorIds.h"

namespace {

// A name's position is the stored effect number, so the order must follow LivenorEffect.
const char* const kEffectNames[] = {"Software water", "Software light", "Software noise",
                                    "Random Shifter", "3d Wind"};
const char* const kResolutionNames[] = {"320x200", "640x480", "1024x768", "1280x1024"};
const char* const kQualityNames[] = {"Low", "Normal", "High"};

void FillCombo(HWND dialog, int id, const char* const* names, int count) {
  SendDlgItemMessageA(dialog, id, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, (LPARAM)names[i]);
}

}  // namespace

CLivenorOptionsDialog::CLivenorOptionsDialog(CLivenorOptions* options, CWnd* parent)
    : CDialog(IDD_LIVENOR_OPTIONS, parent),
      m_qualityIndex(0),
      m_resolutionIndex(0),
      m_effectIndex(0),
      m_options(options) {}

void CLivenorOptionsDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_CBIndex(dx, IDC_LIVENOR_QUALITY, m_qualityIndex);
  DDX_CBIndex(dx, IDC_LIVENOR_RESOLUTION, m_resolutionIndex);
  DDX_Text(dx, IDC_LIVENOR_REFRESH, m_refreshText);
  DDX_CBIndex(dx, IDC_LIVENOR_EFFECT, m_effectIndex);
}

BOOL CLivenorOptionsDialog::OnInitDialog() {
  m_refreshText.Format("%lu", (unsigned long)m_options->period);
  m_qualityIndex = (int)m_options->quality;
  m_effectIndex = (int)m_options->effect;
  m_resolutionIndex = ResolutionIndexForWidth(m_options->frameWidth);
  // The lists are filled before the base class call, whose data exchange selects the entries; an
  // index cannot be selected in an empty list.
  FillCombo(m_hWnd, IDC_LIVENOR_EFFECT, kEffectNames, 5);
  FillCombo(m_hWnd, IDC_LIVENOR_RESOLUTION, kResolutionNames, 4);
  FillCombo(m_hWnd, IDC_LIVENOR_QUALITY, kQualityNames, 3);
  return CDialog::OnInitDialog();
}

void CLivenorOptionsDialog::OnOK() {
  // When the exchange fails, the dialog stays open and no option has changed.
  if (!UpdateData(TRUE)) return;
  // The lists always have a selection; an index outside them keeps the
  // option it would replace.
  if (m_qualityIndex >= kQualityLow && m_qualityIndex <= kQualityHigh) {
    m_options->quality = (DWORD)m_qualityIndex;
  }
  ApplyResolutionIndex(m_resolutionIndex, m_options);
  if (m_effectIndex >= 0 && m_effectIndex < kEffectCount) m_options->effect = (DWORD)m_effectIndex;
  m_options->period = RefreshPeriodFromText(m_refreshText);
  EndDialog(IDOK);
}
