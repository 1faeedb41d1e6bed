/*
 * Holds the parameter values being edited, one map per kind of value, and writes them out when the
 * options finish. The setters create or overwrite an entry and return a reference to it, through
 * which later edits reach the store directly. SaveTemplateConfig then formats whatever the maps
 * hold at that moment for the path set by SetEditedTemplatePath. That path has its own lock, while
 * the maps have none.
 */
#include "engine/TemplateParams.h"

#include "engine/TemplateConfigText.h"
#include "engine/TemplateHost.h"
#include "engine/TrayWindowLink.h"
#include "support/FileOps.h"
#include "support/FontDescription.h"
#include "support/ShellRequests.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/XmlStore.h"

CTemplateParamStore objTemplateParams;

namespace {

const char kPathListPrefix[] = "LIST_";

CCriticalSection& EditedPathLock() {
  static CCriticalSection lock;
  return lock;
}
CString& EditedPath() {
  static CString path;
  return path;
}

}  // namespace

CTemplateParamStore::CTemplateParamStore()
    : CMapStringToString(10), m_ints(10), m_colors(10), m_dates(10), m_fonts(10) {}

CTemplateParamStore::~CTemplateParamStore() { Clear(); }

int& CTemplateParamStore::SetInt(const char* name, int value, const char* pathList) {
  // A null pathList leaves a list stored earlier under this name in place.
  if (pathList != NULL) (*this)[CString(kPathListPrefix) + name] = pathList;
  int& slot = m_ints[name];
  slot = value;
  return slot;
}

CString& CTemplateParamStore::SetText(const char* name, const char* text) {
  CString& slot = (*this)[name];
  slot = text ? text : "";
  return slot;
}

COLORREF& CTemplateParamStore::SetColor(const char* name, COLORREF color) {
  COLORREF& slot = m_colors[name];
  slot = color;
  return slot;
}

COleDateTime& CTemplateParamStore::SetDate(const char* name, const char* text) {
  COleDateTime& slot = m_dates[name];
  slot = ParseDateTimeValue(text ? text : "");
  return slot;
}

HFONT& CTemplateParamStore::SetFont(const char* name, const char* description) {
  CString text(description ? description : "");
  // A tag in a template ends at its first ">", so descriptions carry square brackets there and are
  // turned back here.
  text.Replace('[', '<');
  text.Replace(']', '>');
  HFONT& slot = m_fonts[name];
  // The slot keeps its address but its handle changes, so a copy of the old handle is dead after
  // this call.
  if (slot != NULL) DeleteObject(slot);
  slot = CreateFontFromDescription(text, NULL, NULL, NULL, NULL, NULL);
  return slot;
}

int* CTemplateParamStore::GetIntRef(const char* name) {
  static int scratch = 0;
  int stored = 0;
  // Lookup goes first because indexing would insert a missing name, and FormatConfig would then
  // write it. Missing names all share the one scratch int, and what is put there is not saved.
  if (m_ints.Lookup(name, stored)) return &m_ints[name];
  scratch = 0;
  return &scratch;
}

// The map holds bare handles, so the fonts are deleted before their entries go. Every reference or
// pointer handed out earlier is invalid afterwards.
void CTemplateParamStore::Clear() {
  CString name;
  HFONT font = NULL;
  for (POSITION at = m_fonts.GetStartPosition(); at != NULL;) {
    m_fonts.GetNextAssoc(at, name, font);
    if (font != NULL) DeleteObject(font);
  }
  m_fonts.RemoveAll();
  m_ints.RemoveAll();
  m_colors.RemoveAll();
  m_dates.RemoveAll();
  RemoveAll();
}

// Entries are grouped by kind and, within a kind, follow the map's own order, not that of the
// declarations.
CString CTemplateParamStore::FormatConfig(const char* templatePath) const {
  CTemplateConfigText config(templatePath);
  CString name;
  {
    int value = 0;
    for (POSITION at = m_ints.GetStartPosition(); at != NULL;) {
      m_ints.GetNextAssoc(at, name, value);
      CString paths;
      const BOOL hasPaths = Lookup(CString(kPathListPrefix) + name, paths);
      config.AddInt(name, value, hasPaths ? (const char*)paths : NULL);
    }
  }
  {
    CString text;
    // This walk also meets the "LIST_" entries, as they live in the same map as the text values.
    for (POSITION at = GetStartPosition(); at != NULL;) {
      GetNextAssoc(at, name, text);
      config.AddText(name, text);
    }
  }
  {
    COleDateTime date;
    for (POSITION at = m_dates.GetStartPosition(); at != NULL;) {
      m_dates.GetNextAssoc(at, name, date);
      config.AddDate(name, FormatDateTimeValue(date));
    }
  }
  {
    COLORREF color = 0;
    for (POSITION at = m_colors.GetStartPosition(); at != NULL;) {
      m_colors.GetNextAssoc(at, name, color);
      config.AddColor(name, color);
    }
  }
  {
    HFONT font = NULL;
    for (POSITION at = m_fonts.GetStartPosition(); at != NULL;) {
      m_fonts.GetNextAssoc(at, name, font);
      config.AddFont(name, MakeFontDescription(font, NULL, 0, 0, 0, 0, TRUE));
    }
  }
  return config.GetText();
}

// A null path is stored as empty, which makes SaveTemplateConfig skip the writing.
void SetEditedTemplatePath(const char* path) {
  CSingleLock lock(&EditedPathLock(), TRUE);
  EditedPath() = path ? path : "";
}

// Returns a copy made under the lock, so a later change of the path does not affect the caller.
CString GetEditedTemplatePath() {
  CSingleLock lock(&EditedPathLock(), TRUE);
  return EditedPath();
}

// The file is written before the redraw is requested, so that the new wallpaper can use the new
// values. A failed write brings a notice but does not stop the redraw, and the values stay in the
// store.
int __stdcall SaveTemplateConfig(int, int code, COptionsDialog*) {
  if (code != 1) return 0;
  MarkTemplatesChanged();
  const CString path = GetEditedTemplatePath();
  if (!path.IsEmpty()) {
    const CString configPath = GetTemplateConfigPath(path);
    if (!WriteStringToFile(configPath, objTemplateParams.FormatConfig(path))) {
      RequestNotice(TranslateText("Failed to save template settings") + "\n'" +
                    ShortenForDisplay(configPath, 50, 2) + "'");
    }
  }
  if (HasTrayWindow()) RequestWallpaperRedraw();
  return 0;
}
