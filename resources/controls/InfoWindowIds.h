// Resource identifiers of the message window: its dialog, its controls and
// the icons it shows. Included by resource scripts too: #defines only.
#ifndef RESOURCES_CONTROLS_INFOWINDOWIDS_H
#define RESOURCES_CONTROLS_INFOWINDOWIDS_H

#define IDD_INFO_WINDOW 182
#define IDI_INFO_WARNING 183        // the default icon of notices
#define IDI_INFO_QUESTION 274       // questions
#define IDI_INFO_PICTURE_FRAME 278  // behind a picture of the application image list
#define IDI_INFO_HIDE 279           // the hide button

#define IDC_INFO_CHECK 1087
#define IDC_INFO_TITLE 1031
#define IDC_INFO_TEXT 1133
#define IDC_INFO_ICON 1189
#define IDC_INFO_HIDE 3

#endif  // RESOURCES_CONTROLS_INFOWINDOWIDS_H
