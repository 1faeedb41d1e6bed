// Resource ids of the dialogs of the interface controls.
#ifndef RESOURCES_CONTROLS_DIALOGIDS_H
#define RESOURCES_CONTROLS_DIALOGIDS_H

// The child template of the preview file dialog (a named resource).
#define IDD_FILEOPEN_TEMPLATE_NAME "FILEOPEN_TEMPLATE"
#define IDC_PREVIEW_GROUP 6000   // invisible: marks where the preview goes
#define IDC_PREVIEW_CHECK 6001   // "&Preview", made at run time
#define IDC_PREVIEW_INFO 6002    // the line under the pane, made at run time
#define IDC_FILEOPEN_STC32 1119  // place of the standard controls
#define IDC_FILEOPEN_STC 1120

// The URL entry dialog.
#define IDD_URL_ENTRY 250
#define IDC_URL_EDIT 1155
#define IDC_URL_ADD 1186

// The list-choice dialog.
#define IDD_CHOICE 263
#define IDC_CHOICE_PROMPT 1133
#define IDC_CHOICE_LIST 1208

#endif  // RESOURCES_CONTROLS_DIALOGIDS_H
