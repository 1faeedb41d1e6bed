// Resource and control ids of the desktop notes.
#ifndef RESOURCES_DEKORAMA_NOTESIDS_H
#define RESOURCES_DEKORAMA_NOTESIDS_H

// Dialog 132: the note window.
#define IDD_NOTE_WINDOW 132
#define IDC_NOTE_TITLE 1031
#define IDC_NOTE_TEXT 1133
#define IDC_NOTE_ICON 1223
#define IDC_NOTE_SAVE 1189
#define IDC_NOTE_DELETE 1222
#define IDC_NOTE_TEXT_COLOR 1227
#define IDC_NOTE_TEXT_COLOR_ROW 1230
#define IDC_NOTE_BG_COLOR 1226
#define IDC_NOTE_BG_COLOR_ROW 1228
#define IDC_NOTE_FONT 1229
#define IDC_NOTE_FONT_ROW 1231
#define IDC_NOTE_LAYOUT 1190
#define IDC_NOTE_TYPE 1191

// Bitmaps: the clear-history mark, the save and delete menu items, the
// background, text-colour and font rows, the font button, and the picture
// that stands for no icon.
#define IDB_NOTE_CLEAR_HISTORY 170
#define IDB_NOTE_BG_ROW 278
#define IDB_NOTE_SAVE_ITEM 303
#define IDB_NOTE_DELETE_ITEM 304
#define IDB_NOTE_TEXT_ROW 320
#define IDB_NOTE_FONT_ROW 321
#define IDB_NOTE_FONT_BUTTON 324
#define IDB_NOTE_NO_ICON 325

// The pictures of the red delete, green save and black layout buttons of
// the title bar, and of the layout and type buttons: bitmaps, made into
// icons when they are loaded.
#define IDI_NOTE_DELETE 305
#define IDI_NOTE_SAVE 306
#define IDI_NOTE_LAYOUT 318
#define IDI_NOTE_LAYOUT_BUTTON 322
#define IDI_NOTE_TYPE_BUTTON 323

#endif  // RESOURCES_DEKORAMA_NOTESIDS_H
