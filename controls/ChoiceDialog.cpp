/*
 * Fills a combo box from the caller's string array and returns the picked index as the dialog's
 * result. The constructor only stores its arguments; OnInitDialog, which runs once the controls
 * exist, loads the icons, adds the strings and sets the starting selection. OnOK and OnCancel end
 * the dialog with an index or -1 instead of a button id.
 */
#include "controls/ChoiceDialog.h"

#include "resources/controls/DialogIds.h"

IMPLEMENT_DYNAMIC(CChoiceDialog, CDialog)

namespace {

HICON LoadIconOfSize(int iconId, int sizeMetricX, int sizeMetricY) {
  return (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(iconId), IMAGE_ICON,
                             ::GetSystemMetrics(sizeMetricX), ::GetSystemMetrics(sizeMetricY), 0);
}

}  // namespace

CChoiceDialog::CChoiceDialog(const char* caption, const char* prompt, CStringArray* choices,
                             int initialIndex, int iconId, CWnd* parent)
    : CDialog(IDD_CHOICE, parent),
      m_iconId(iconId),
      m_initialIndex(initialIndex),
      m_caption(caption),
      m_choices(choices),
      m_prompt(prompt),
      m_bigIcon(NULL),
      m_smallIcon(NULL) {}

CChoiceDialog::~CChoiceDialog() {
  // LoadImage was called without LR_SHARED, so the icons have to be destroyed here.
  if (m_bigIcon != NULL) ::DestroyIcon(m_bigIcon);
  if (m_smallIcon != NULL) ::DestroyIcon(m_smallIcon);
}

void CChoiceDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CHOICE_LIST, m_list);
  DDX_Text(dx, IDC_CHOICE_PROMPT, m_prompt);
}

BOOL CChoiceDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_iconId != 0) {
    if (m_bigIcon == NULL) m_bigIcon = LoadIconOfSize(m_iconId, SM_CXICON, SM_CYICON);
    if (m_smallIcon == NULL) m_smallIcon = LoadIconOfSize(m_iconId, SM_CXSMICON, SM_CYSMICON);
    SendMessage(WM_SETICON, ICON_BIG, (LPARAM)m_bigIcon);
    SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)m_smallIcon);
  }
  const int count = m_choices != NULL ? (int)m_choices->GetSize() : 0;
  for (int i = 0; i < count; ++i) m_list.AddString(m_choices->GetAt(i));
  SetWindowText(m_caption);
  // An empty list also ends up with 0; selecting that fails, nothing is selected, and OK returns
  // CB_ERR, which is -1.
  if (m_initialIndex < 0 || m_initialIndex >= count) m_initialIndex = 0;
  m_list.SetCurSel(m_initialIndex);
  return TRUE;
}

void CChoiceDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(m_list.GetCurSel());
}

void CChoiceDialog::OnCancel() { EndDialog(-1); }
