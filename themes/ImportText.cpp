#include "themes/ImportText.h"

#include <string.h>

#include <string>

namespace {

// In this order: of two that start alike the longer comes first.
const char* const kListExtensions[] = {".bmp",  ".tga", ".tiff", ".tif", ".jpg",
                                       ".jpeg", ".gif", ".html", ".htm"};
const size_t kListExtensionCount = sizeof(kListExtensions) / sizeof(kListExtensions[0]);

// The last colon of each kind seen so far, moved forward as the scan goes:
// the ends of the candidates only grow, so the text is walked once.
struct ColonMarks {
  long backslash = -1;  // ":\"
  long slashes = -1;    // "://"
  long slash = -1;      // ":/"
  size_t scanned = 0;

  void ScanUpTo(const std::string& text, size_t end) {
    for (; scanned < end; ++scanned) {
      if (text[scanned] != ':' || scanned + 1 >= text.size()) continue;
      const char next = text[scanned + 1];
      if (next == '\\') backslash = (long)scanned;
      if (next == '/') {
        slash = (long)scanned;
        if (scanned + 2 < text.size() && text[scanned + 2] == '/') slashes = (long)scanned;
      }
    }
  }
  long Best() const { return backslash >= 0 ? backslash : slashes >= 0 ? slashes : slash; }
};

}  // namespace

void FindListedImagePaths(const char* text, std::vector<CString>& out) {
  if (text == NULL) return;
  const std::string original(text);
  std::string lower(original);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  }
  // The next place of each extension at or after the scan position
  // (npos: no more), found again only once the scan has passed it.
  size_t next[kListExtensionCount];
  for (size_t e = 0; e < kListExtensionCount; ++e) next[e] = lower.find(kListExtensions[e]);
  ColonMarks colons;
  size_t position = 0;
  for (;;) {
    size_t best = std::string::npos;
    size_t bestLength = 0;
    for (size_t e = 0; e < kListExtensionCount; ++e) {
      if (next[e] != std::string::npos && next[e] < position) {
        next[e] = lower.find(kListExtensions[e], position);
      }
      if (next[e] < best) {
        best = next[e];
        bestLength = strlen(kListExtensions[e]);
      }
    }
    if (best == std::string::npos) return;
    const size_t end = best + bestLength;
    colons.ScanUpTo(original, end);
    const long colon = colons.Best();
    if (colon >= 0) {
      const size_t start = colon > 0 ? (size_t)colon - 1 : 0;
      out.push_back(CString(original.substr(start, end - start).c_str()));
    }
    position = end;
  }
}

CString FolderOfImportedFile(const char* path) {
  CString folder(path != NULL ? path : "");
  const int slash = folder.ReverseFind('\\');
  folder = slash >= 0 ? folder.Left(slash) : CString();
  if (folder.GetLength() >= 2 && folder[1] == ':') folder = folder.Mid(2);
  while (!folder.IsEmpty() &&
         (folder[folder.GetLength() - 1] == '\\' || folder[folder.GetLength() - 1] == '/')) {
    folder = folder.Left(folder.GetLength() - 1);
  }
  return folder;
}

CString ThemeTitleOfFolder(const char* folder) {
  CString text(folder != NULL ? folder : "");
  const int slash = text.ReverseFind('\\');
  return slash >= 0 ? text.Mid(slash + 1) : text;
}
