#include "engine/TemplateParamDecl.h"

#include <stdlib.h>

#include "support/TextBetween.h"

namespace {

const char kDeclaration[] = "$=<PARDEF:";

// The first tag open + name + "=" at or after from, up to close; found
// reports whether there was one, *end the byte after it.
CString TagAfter(const CString& text, const char* open, const CString& name, const char* close,
                 int from, bool* found = NULL, int* end = NULL) {
  int position = from;
  const CString value = GetTextBetween(CString(open) + name + "=", close, text, 0, &position);
  if (found != NULL) *found = position >= 0;
  if (end != NULL) *end = position;
  return value;
}

}  // namespace

int ReadNextParamDecl(const CString& text, int* position, CTemplateParamDecl& decl) {
  const int start = text.Find(kDeclaration, *position < 0 ? 0 : *position);
  if (start < 0) return 0;
  const int bodyStart = start + (int)(sizeof(kDeclaration) - 1);
  const int close = text.Find('>', bodyStart);
  if (close < 0 || close == bodyStart) return 0;
  CString body = text.Mid(bodyStart, close - bodyStart);
  UnescapeXmlText(body, 0);
  const int after = close + 1;
  *position = after;

  const int equals = body.Find('=');
  decl = CTemplateParamDecl();
  decl.name = equals < 0 ? body : body.Left(equals);
  decl.defaultValue = equals < 0 ? CString() : body.Mid(equals + 1);
  if (decl.defaultValue == "\"\"") decl.defaultValue.Empty();
  const CString& name = decl.name;

  bool hasTitle = false;
  int titleEnd = 0;
  decl.title = TagAfter(text, "$=<PARDSC:", name, ">", after, &hasTitle, &titleEnd);
  if (!hasTitle) decl.title = name;
  decl.description = TagAfter(text, "$=<PARDET:", name, ">", hasTitle ? titleEnd : 0);
  decl.type = TagAfter(text, "$=<PARTYP:", name, ">", after);
  decl.type.MakeLower();
  if (decl.type.IsEmpty()) decl.type = "text";
  decl.list = TagAfter(text, "$=<PARLST:", name, ">", after);
  bool found = false;
  decl.minimum = TagAfter(text, "$=<PARMIN:", name, ">", after, &found);
  if (!found) decl.minimum = "0";
  decl.maximum = TagAfter(text, "$=<PARMAX:", name, ">", after, &found);
  if (!found) decl.maximum = "9999";
  decl.action = TagAfter(text, "$=<PARACTION:", name, "/>", after);
  decl.applyGroup = TagAfter(text, "$=<PAROC:", name, ">", after);
  decl.parent = TagAfter(text, "$=<PARPAR:", name, ">", after);
  decl.value = TagAfter(text, "$=<PARVAL:", name, ">", 0, &found);
  if (!found) decl.value = decl.defaultValue;
  return 1;
}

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

CPositionDescriptor ParsePositionDescriptor(const CString& text) {
  CPositionDescriptor descriptor;
  descriptor.group = atoi(GetTextBetween("OC:(", ")", text));
  descriptor.x = GetTextBetween("X:(", ")", text);
  descriptor.y = GetTextBetween("Y:(", ")", text);
  descriptor.w = GetTextBetween("W:(", ")", text);
  descriptor.h = GetTextBetween("H:(", ")", text);
  return descriptor;
}
