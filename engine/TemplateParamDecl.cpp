/*
 * Turns a template's text into a list of parameter records by finding each declaration tag and
 * collecting the tags that carry the same name. ReadParamDecls first indexes the start of every
 * describing tag, then calls ReadNextParamDecl repeatedly, and the position it hands along moves
 * past one declaration per call until none is left. The index keeps offsets into the caller's
 * text, so that text must stay unchanged while it is in use. Two independent helpers split short
 * texts found in such parameters.
 */
#include "engine/TemplateParamDecl.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "support/TextBetween.h"

namespace {

const char kDeclaration[] = "$=<PARDEF:";

// Every opening passed to TagAfter must stand in this table, letter for letter. Find answers -1
// for one that is missing, so its tag would count as absent in every template.
const char* const kTagKinds[] = {"$=<PARDSC:", "$=<PARDET:", "$=<PARTYP:", "$=<PARLST:",
                                 "$=<PARMIN:", "$=<PARMAX:", "$=<PARACTION:", "$=<PAROC:",
                                 "$=<PARPAR:", "$=<PARVAL:"};
const int kTagKindCount = (int)(sizeof(kTagKinds) / sizeof(kTagKinds[0]));

// Where every tag of each kind starts, by the name it carries (its text up
// to the first "="), in text order; made in one walk per kind, so a look-up
// walks none of the text. A name holds no "=", so the tag open + name + "="
// starts exactly where a tag of that kind carries that name.
class CTagIndex {
 public:
  explicit CTagIndex(const CString& text) : text_(text) {
    for (int kind = 0; kind < kTagKindCount; ++kind) Add(kind);
  }

  // The first tag open + name + "=" at or after from, up to close; found
  // reports whether there was one, *end the byte after it.
  CString TagAfter(const char* open, const CString& name, const char* close, int from,
                   bool* found = NULL, int* end = NULL) const {
    int position = Find(open, name, from);
    CString value;
    if (position >= 0)
      value = GetTextBetween(CString(open) + name + "=", close, text_, 0, &position);
    if (found != NULL) *found = position >= 0;
    if (end != NULL) *end = position;
    return value;
  }

 private:
  typedef std::unordered_map<std::string, std::vector<int> > CStarts;

  void Add(int kind) {
    const char* begin = text_;
    const int length = text_.GetLength();
    const int openLength = (int)strlen(kTagKinds[kind]);
    for (int at = FindMarkerFrom(text_, kTagKinds[kind], 0); at >= 0;
         at = FindMarkerFrom(text_, kTagKinds[kind], at + 1)) {
      const char* name = begin + at + openLength;
      // The search for "=" runs to the end of the text, not of the tag. When it fails, no later
      // tag of this kind can have a name either, so the walk stops.
      const char* equals = FindByteIn(name, begin + length, '=');
      if (equals == NULL) break;
      starts_[kind][std::string(name, equals)].push_back(at);
    }
  }

  // Add pushes the offsets in rising order, which the binary search relies on. With starts 40 and
  // 210, a from of 100 gives 210 and a from of 211 gives -1.
  int Find(const char* open, const CString& name, int from) const {
    for (int kind = 0; kind < kTagKindCount; ++kind) {
      if (strcmp(open, kTagKinds[kind]) != 0) continue;
      const CStarts::const_iterator named = starts_[kind].find(std::string((const char*)name));
      if (named == starts_[kind].end()) return -1;
      const std::vector<int>& at = named->second;
      const std::vector<int>::const_iterator first = std::lower_bound(at.begin(), at.end(), from);
      return first == at.end() ? -1 : *first;
    }
    return -1;
  }

  // A reference, not a copy: the indexed text must outlive the index.
  const CString& text_;
  CStarts starts_[kTagKindCount];
};

// Reads the declaration at or after *position and moves *position past it;
// 0 when there is none (or its text is empty).
int ReadNextParamDecl(const CString& text, const CTagIndex& tags, int* position,
                      CTemplateParamDecl& decl) {
  const int start = FindMarkerFrom(text, kDeclaration, *position < 0 ? 0 : *position);
  if (start < 0) return 0;
  const int bodyStart = start + (int)(sizeof(kDeclaration) - 1);
  const int close = text.Find('>', bodyStart);
  // A tag that is empty or never closed ends the whole reading, so declarations after it are not
  // listed.
  if (close < 0 || close == bodyStart) return 0;
  CString body = text.Mid(bodyStart, close - bodyStart);
  // Unescaping comes after the closing ">" is found. An escaped ">" in a default therefore does
  // not end the tag, and the offsets still count bytes of the raw text.
  UnescapeXmlText(body, 0);
  const int after = close + 1;
  *position = after;

  // Split at the first "=", so a default may hold more of them: "a=b=c" gives the name "a" and the
  // default "b=c". Without one, the whole body is the name.
  const int equals = body.Find('=');
  // The caller passes the same record each time, so it is reset before it is filled.
  decl = CTemplateParamDecl();
  decl.name = equals < 0 ? body : body.Left(equals);
  decl.defaultValue = equals < 0 ? CString() : body.Mid(equals + 1);
  if (decl.defaultValue == "\"\"") decl.defaultValue.Empty();
  const CString& name = decl.name;

  bool hasTitle = false;
  int titleEnd = 0;
  // The look-ups do not stop at the next declaration. If a name is declared twice and just the
  // second has a title after it, both get that title.
  decl.title = tags.TagAfter("$=<PARDSC:", name, ">", after, &hasTitle, &titleEnd);
  if (!hasTitle) decl.title = name;
  // With a title, the description must come after it; without one, the first description of that
  // name anywhere in the text is taken.
  decl.description = tags.TagAfter("$=<PARDET:", name, ">", hasTitle ? titleEnd : 0);
  decl.type = tags.TagAfter("$=<PARTYP:", name, ">", after);
  decl.type.MakeLower();
  if (decl.type.IsEmpty()) decl.type = "text";
  decl.list = tags.TagAfter("$=<PARLST:", name, ">", after);
  bool found = false;
  decl.minimum = tags.TagAfter("$=<PARMIN:", name, ">", after, &found);
  if (!found) decl.minimum = "0";
  decl.maximum = tags.TagAfter("$=<PARMAX:", name, ">", after, &found);
  if (!found) decl.maximum = "9999";
  // Closed by "/>" rather than ">", so that an action may itself contain ">".
  decl.action = tags.TagAfter("$=<PARACTION:", name, "/>", after);
  decl.applyGroup = tags.TagAfter("$=<PAROC:", name, ">", after);
  decl.parent = tags.TagAfter("$=<PARPAR:", name, ">", after);
  // Searched from the start of the text, since a stored value may stand before its declaration.
  decl.value = tags.TagAfter("$=<PARVAL:", name, ">", 0, &found);
  if (!found) decl.value = decl.defaultValue;
  return 1;
}

}  // namespace

std::vector<CTemplateParamDecl> ReadParamDecls(const CString& text) {
  const CTagIndex tags(text);
  std::vector<CTemplateParamDecl> decls;
  int position = 0;
  CTemplateParamDecl decl;
  while (ReadNextParamDecl(text, tags, &position, decl)) decls.push_back(decl);
  return decls;
}

// A backslash wins even when a slash follows it: "a\b/c" gives the folder "a\" and the mask "b/c".
// A list ending in its separator gives an empty mask.
void SplitDirlistMask(const CString& list, CString& folder, CString& mask) {
  int separator = list.ReverseFind('\\');
  if (separator < 0) separator = list.ReverseFind('/');
  if (separator < 0) {
    folder = list;
    mask = "*.def";
    return;
  }
  folder = list.Left(separator + 1);
  mask = list.Mid(separator + 1);
}

// The group becomes a number, 0 when its text does not start with one; the other four parts stay
// text for the caller to interpret.
CPositionDescriptor ParsePositionDescriptor(const CString& text) {
  CPositionDescriptor descriptor;
  descriptor.group = atoi(GetTextBetween("OC:(", ")", text));
  descriptor.x = GetTextBetween("X:(", ")", text);
  descriptor.y = GetTextBetween("Y:(", ")", text);
  descriptor.w = GetTextBetween("W:(", ")", text);
  descriptor.h = GetTextBetween("H:(", ")", text);
  return descriptor;
}
