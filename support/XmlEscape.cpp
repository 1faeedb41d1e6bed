#include "support/XmlEscape.h"

namespace {

// The entity of a character the store escapes; null for any other.
const char* EntityOf(char ch, bool angles) {
  switch (ch) {
    case '&': return "&amp;";
    case '"': return "&quot;";
    case '<': return angles ? "&lt;" : NULL;
    case '>': return angles ? "&gt;" : NULL;
  }
  return NULL;
}

// "&", the double quote and the angle brackets to their entities, in one
// pass (each character is looked at once, as the four replacements in
// turn would leave it).
void EscapeEntities(CString& text, bool angles) {
  const char* in = text;
  const int length = text.GetLength();
  int grown = 0;
  for (int i = 0; i < length; ++i) {
    const char* entity = EntityOf(in[i], angles);
    if (entity) grown += (int)strlen(entity) - 1;
  }
  if (grown == 0) return;
  CString out;
  char* buffer = out.GetBufferSetLength(length + grown);
  if (!buffer) return;
  for (int i = 0; i < length; ++i) {
    const char* entity = EntityOf(in[i], angles);
    if (!entity) {
      *buffer++ = in[i];
      continue;
    }
    const size_t size = strlen(entity);
    memcpy(buffer, entity, size);
    buffer += size;
  }
  out.ReleaseBuffer(length + grown);
  text = static_cast<CString&&>(out);
}

// The four entities back to their characters in one pass; no text that
// the replacements one after another would treat differently can come
// out of it, since none of "<", ">" and the quote is part of an entity.
void DecodeEntities(CString& text) {
  const char* in = text;
  const int length = text.GetLength();
  if (!memchr(in, '&', (size_t)length)) return;
  static const struct {
    const char* entity;
    int size;
    char ch;
  } kEntities[] = {{"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&amp;", 5, '&'}};
  CString out;
  char* buffer = out.GetBufferSetLength(length);
  if (!buffer) return;
  int written = 0;
  for (int i = 0; i < length;) {
    bool decoded = false;
    if (in[i] == '&') {
      for (const auto& e : kEntities) {
        if (length - i < e.size || memcmp(in + i, e.entity, (size_t)e.size) != 0) continue;
        buffer[written++] = e.ch;
        i += e.size;
        decoded = true;
        break;
      }
    }
    if (!decoded) buffer[written++] = in[i++];
  }
  out.ReleaseBuffer(written);
  text = static_cast<CString&&>(out);
}

}  // namespace

void AppendEscapedXmlText(std::string& out, const char* text, size_t length) {
  if (!text) return;
  const char* run = text;
  const char* end = text + length;
  for (const char* p = text; p < end; ++p) {
    const char* entity = EntityOf(*p, true);
    if (!entity) continue;
    out.append(run, (size_t)(p - run));
    out.append(entity);
    run = p + 1;
  }
  out.append(run, (size_t)(end - run));
}

void EscapeXmlText(CString& text, int flags) {
  if (flags & (XMLF_CRLF | XMLF_HTML)) text.Replace("\r\n", "\n");
  if (!(flags & XMLF_RAW)) EscapeEntities(text, !(flags & XMLF_KEEP_ANGLES));
  if (flags & XMLF_HTML) {
    text.Replace("\\", "&#92;");
    text.Replace("'", "&#39;");
    text.Replace("\n", "<br>");
  }
}

void UnescapeXmlText(CString& text, int flags) {
  if (flags & XMLF_CRLF) text.Replace("\n", "\r\n");
  if (flags & XMLF_RAW) return;
  DecodeEntities(text);
}
