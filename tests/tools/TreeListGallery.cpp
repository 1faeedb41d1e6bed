// dk_treelist_gallery FILE: shows a tree-list control filled from a text
// file and prints every notification its parent receives (run it inside a
// Wine desktop; close the window to end).
//
// One item per line. The leading tabs (or pairs of blanks) give the level;
// "|" separates the cells of the columns "Name", "Value" and "Note"; a cell
// may begin with its kind flags and ":" ("2:text" is an edit cell, "4:a,b"
// a choice of a and b, "8:", "16:", "32:", "64:", "128:" button, link,
// hotkey, password, slider; "1:" a check box). Lines starting with "#" are
// skipped.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "classlib/Win.h"
#include "controls/TreeListCtrl.h"
#include "support/Hotkey.h"

namespace {

const char* CodeName(UINT code) {
  switch (code) {
    case TLN_ITEMEXPANDED: return "ITEMEXPANDED";
    case TLN_ITEMCOLLAPSED: return "ITEMCOLLAPSED";
    case TLN_SELCHANGED: return "SELCHANGED";
    case TLN_BEGINEDIT: return "BEGINEDIT";
    case TLN_VALUECOMMITTED: return "VALUECOMMITTED";
    case TLN_FILLCOMBO: return "FILLCOMBO";
    case TLN_BUTTONPRESSED: return "BUTTONPRESSED";
    case TLN_CHECKTOGGLED: return "CHECKTOGGLED";
    case TLN_CALENDARCOMMIT: return "CALENDARCOMMIT";
    default: return "OTHER";
  }
}

// Five 20 x 20 tree pictures: collapsed and expanded buttons, tee, corner,
// vertical line.
void AddTreePictures(CImageList& images) {
  // The bitmaps must be made compatible with the screen: a fresh memory DC holds a monochrome
  // bitmap, so one made compatible with it would lose the gray.
  HDC screen = ::GetDC(NULL);
  HDC dc = ::CreateCompatibleDC(screen);
  for (int picture = 0; picture < 5; ++picture) {
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 20, 20);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all = {0, 0, 20, 20};
    ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    // Pictures 2 to 4 are lines through the middle. The tee (2) runs down the full height, goes
    // back up to the middle and then right; the corner (3) stops at y 10 before turning right;
    // picture 4 has no branch. LineTo leaves out its end point, so 20 is needed to reach the last
    // pixel, 19.
    if (picture >= 2) {
      ::MoveToEx(dc, 10, 0, NULL);
      ::LineTo(dc, 10, picture == 3 ? 10 : 20);
      if (picture != 4) ::LineTo(dc, 10, 10), ::LineTo(dc, 20, 10);
    } else {
      ::Rectangle(dc, 5, 5, 15, 15);
      ::MoveToEx(dc, 7, 10, NULL);
      ::LineTo(dc, 13, 10);
      // The upright stroke turns the minus into a plus, so only the collapsed button gets it.
      if (picture == 0) ::MoveToEx(dc, 10, 7, NULL), ::LineTo(dc, 10, 13);
    }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    ::SelectObject(dc, old);
    // White becomes the transparent color. The bitmap has to be out of the DC by now, and the
    // image list keeps its own copy, so it can be deleted right after.
    ImageList_AddMasked(images.m_hImageList, bitmap, RGB(255, 255, 255));
    ::DeleteObject(bitmap);
  }
  ::DeleteDC(dc);
  ::ReleaseDC(NULL, screen);
}

class Gallery : public CWnd {
 public:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    CTreeListNotify* record = (CTreeListNotify*)lParam;
    const UINT code = record->hdr.code;
    // The list control's own notifications carry other records.
    if (record->hdr.hwndFrom != tree.m_hWnd || code < TLN_ITEMEXPANDED || code > TLN_CALENDARCOMMIT) {
      return FALSE;
    }
    *result = 0;
    if (code == TLN_FILLCOMBO) {
      CTreeListFillNotify* fill = (CTreeListFillNotify*)record;
      // The choices are the cell's own text split at commas: "a,b" adds "a" and then "b". An empty
      // text adds nothing, and a trailing comma adds no empty entry.
      CString choices = tree.GetItemText(record->item, record->column);
      int start = 0;
      while (start < choices.GetLength()) {
        int comma = choices.Find(',', start);
        if (comma < 0) comma = choices.GetLength();
        fill->entries->Add({choices.Mid(start, comma - start), 0});
        start = comma + 1;
      }
    }
    // On TLN_BEGINEDIT the value names the kind of editor. The slider's answer carries 0 in the
    // low word and 100 in the high word.
    if (code == TLN_BEGINEDIT && record->value == TLC_SLIDER) *result = MAKELONG(0, 100);
    if (code == TLN_BEGINEDIT && (tree.GetCellFlags(record->item, record->column, 0) & TLK_HOTKEY)) {
      *result = (LRESULT) new CHotkey();
    }
    INT_PTR value = record->value;
    // On a commit the kind of editor is in idFrom instead. Only for a hotkey is the value a
    // pointer, to a heap object that is deleted here; zero is then printed in place of an address
    // that would differ from run to run.
    if (code == TLN_VALUECOMMITTED && record->hdr.idFrom == TLC_HOTKEY) {
      CHotkey* hotkey = (CHotkey*)record->value;
      value = 0;
      printf("hotkey %s\n", (const char*)hotkey->GetStoredText());
      delete hotkey;
    }
    printf("%s item=%lu column=%d text=\"%s\" value=%ld\n", CodeName(code),
           (unsigned long)record->item, record->column, (const char*)record->text, (long)value);
    fflush(stdout);
    return TRUE;
  }
  // The timer ends the program: destroying the window leads to PostNcDestroy, whose quit message
  // stops the loop in main.
  void OnTimer(UINT_PTR) override { DestroyWindow(); }
  void PostNcDestroy() override { ::PostQuitMessage(0); }
  CTreeListCtrl tree;
};

// Counts one level for each leading tab or pair of blanks. A single blank left over stays in the
// text: a tab, three blanks and "x" give level 2 and the text " x".
int Level(const std::string& line, size_t* textStart) {
  int level = 0;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == '\t') {
      ++level;
      ++i;
    } else if (line.compare(i, 2, "  ") == 0) {
      ++level;
      i += 2;
    } else {
      break;
    }
  }
  *textStart = i;
  return level;
}

void Fill(CTreeListCtrl& tree, FILE* file) {
  // A stack of the open branch: the root, then the latest item at each level down to the last
  // line's item.
  std::vector<HTLITEM> parents = {TLI_ROOT};
  char buffer[1024];
  while (fgets(buffer, sizeof(buffer), file) != NULL) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    size_t start = 0;
    const int level = Level(line, &start);
    if (start >= line.size() || line[start] == '#') continue;
    // Keeps the root and one ancestor per level, so that the last entry is the parent. A line
    // indented too deep becomes a child of the item before it: after a level 0 item the stack
    // holds two entries, and level 3 gives min(4, 2) = 2.
    const int depth = level + 1 < (int)parents.size() ? level + 1 : (int)parents.size();
    parents.resize(depth);
    std::vector<std::string> cells;
    std::string rest = line.substr(start);
    for (size_t bar; (bar = rest.find('|')) != std::string::npos; rest = rest.substr(bar + 1)) {
      cells.push_back(rest.substr(0, bar));
    }
    cells.push_back(rest);
    HTLITEM item = tree.InsertItem(parents.back(), TLI_LAST, "", -1);
    for (int column = 0; column < (int)cells.size() && column < 3; ++column) {
      std::string text = cells[column];
      const size_t colon = text.find(':');
      // Only digits before the first colon count as flags: "2:text" sets 2 and leaves "text",
      // while "a2:x" stays whole. A text such as "10:30" needs a prefix of its own, as in
      // "0:10:30".
      if (colon != std::string::npos && colon > 0 &&
          text.find_first_not_of("0123456789") == colon) {
        tree.SetCellFlags(item, column, (unsigned)atoi(text.c_str()), 0);
        text = text.substr(colon + 1);
      }
      tree.SetItemText(item, column, text.c_str());
    }
    parents.push_back(item);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: dk_treelist_gallery FILE [SECONDS]\n");
    return 2;
  }
  FILE* file = fopen(argv[1], "r");
  if (file == NULL) {
    fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  Gallery gallery;
  if (!gallery.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_WINDOW + 1)),
                        "Tree-list gallery", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 620, 420,
                        NULL, NULL)) {
    return 1;
  }
  CRect client;
  gallery.GetClientRect(&client);
  gallery.tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, client, &gallery, 100);
  // The list control draws from these pictures, so they must live until the message loop has
  // ended.
  CImageList images;
  images.Create(20, 20, ILC_COLOR24 | ILC_MASK, 5, 0);
  AddTreePictures(images);
  gallery.tree.SetImageList(&images, LVSIL_SMALL);
  gallery.tree.SetRowSelect(0);
  gallery.tree.SetListStyle(TLS_ROOTLINES);
  gallery.tree.InsertColumn(0, "Name", 1, 0, 220);
  gallery.tree.InsertColumn(1, "Value", 0, 0, 200);
  gallery.tree.InsertColumn(2, "Note", 0, 0, 160);
  Fill(gallery.tree, file);
  fclose(file);
  gallery.tree.SetFocus();
  gallery.tree.UpdateWindow();
  int left = 0;
  for (int column = 0; column < gallery.tree.GetColumnCount(); ++column) {
    int spanning = column;
    RECT cell;
    // Without a cell in row 0, as in an empty tree, the column reports the previous column's left
    // edge, or 0 for the first.
    if (gallery.tree.GetCellRect(0, spanning, &cell)) left = cell.left;
    POINT point = {left, 0};
    gallery.tree.ClientToScreen(&point);
    printf("column %d x=%ld\n", column, point.x);
  }
  // The base class's count is asked for by name because the loop needs list rows, the indexes
  // GetItemRect takes.
  for (int row = 0; row < gallery.tree.CListCtrl::GetItemCount(); ++row) {
    RECT bounds;
    gallery.tree.GetItemRect(row, &bounds, LVIR_BOUNDS);
    POINT point = {0, (bounds.top + bounds.bottom) / 2};
    gallery.tree.ClientToScreen(&point);
    printf("row %d y=%ld\n", row, point.y);
  }
  // Redirected output is buffered, so without this a driving program would not get the positions
  // while the window is open.
  fflush(stdout);
  if (argc > 2) gallery.SetTimer(1, (UINT)atoi(argv[2]) * 1000, NULL);
  MSG msg;
  while (::GetMessageA(&msg, NULL, 0, 0) > 0) {
    if (AfxPreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return 0;
}
