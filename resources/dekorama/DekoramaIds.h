// Resource and command ids of the program Dekorama.
#ifndef RESOURCES_DEKORAMA_DEKORAMAIDS_H
#define RESOURCES_DEKORAMA_DEKORAMAIDS_H

// Dialog 100: the tray window, shown as the About box.
#define IDD_TRAY_WINDOW 100
#define IDC_ABOUT_LOGO 1189
#define IDC_ABOUT_NAME 1211
#define IDC_ABOUT_NOTICE 1212
#define IDC_ABOUT_MAKER 1213
#define IDC_ABOUT_DOWNLOAD 1214
#define IDC_ABOUT_COMMENTS 1215
#define IDC_ABOUT_STATISTICS 1216
#define IDC_ABOUT_MAIN_WINDOW 2
#define IDC_ABOUT_TELL_FRIEND 3
#define IDC_ABOUT_MAIL 4
#define IDC_ABOUT_FORUM 6
#define IDC_ABOUT_WEB_SITE 7

// Icons: the program, the wallpaper changing, the collection being worked
// on, an update check in progress.
#define IDI_MAIN 128
#define IDI_CHANGING 251
#define IDI_BUSY 293
#define IDI_UPDATE_CHECK 326

// The tray menu until the full menu is built.
#define IDR_TRAY_MENU 129

// Bitmaps: the 16 x 16 picture strip of the application image list and
// the small drop-down arrow.
#define IDB_IMAGE_LIST 188
#define IDB_DROP_DOWN 332
// Bitmaps of the tray menu: options, help, about, the wallpapers list and
// the clocks.
#define IDB_MENU_OPTIONS 191
#define IDB_MENU_HELP 271
#define IDB_MENU_ABOUT 288
#define IDB_MENU_LIST 291
#define IDB_MENU_CLOCKS 301

// Tray commands.
#define ID_TRAY_OPEN 32771
#define ID_TRAY_EXIT 32772
#define ID_TRAY_PREFERENCES 32774
#define ID_TRAY_ABOUT 32915
#define ID_TRAY_HELP 32916
#define ID_TRAY_MAIL 32925
#define ID_TRAY_TELL_FRIEND 32961
#define ID_NEW_DESKTOP_NOTE 32947
// The change commands (32834 is the engine's ID_CHANGE_WALLPAPER).
#define ID_TRAY_CHANGE_NOW 32834
#define ID_NEXT_WALLPAPER 32933
#define ID_PREV_WALLPAPER 32934
#define ID_RANDOM_WALLPAPER 32944
#define ID_CHANGE_PERIODICALLY 32945
#define ID_REFRESH_CYCLE_STATUS 32946

#endif  // RESOURCES_DEKORAMA_DEKORAMAIDS_H
