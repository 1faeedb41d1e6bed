#include "support/XmlEscape.h"

#include "support/TextBetween.h"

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

// The four entities back to their characters in one pass.
void DecodeEntities(CString& text) {
  const char* in = text;
  const int length = text.GetLength();
  if (!FindByteIn(in, in + length, '&')) return;
  CString out;
  char* buffer = out.GetBufferSetLength(length);
  if (!buffer) return;
  out.ReleaseBuffer((int)DecodeXmlEntities(in, (size_t)length, buffer));
  text = static_cast<CString&&>(out);
}

}  // namespace

void AppendEscapedXmlText(std::string& out, const char* text, size_t length) {
  if (!text) return;
  // Pieces of a bounded size go through a buffer on the stack.
  const size_t kPiece = 512;
  char buffer[kPiece * kMaxEscapedGrowth];
  while (length > 0) {
    const size_t piece = length < kPiece ? length : kPiece;
    out.append(buffer, (size_t)(WriteEscapedXmlText(buffer, text, piece) - buffer));
    text += piece;
    length -= piece;
  }
}

namespace {

// Marks for the bytes of a machine word of text that are escaped (see
// ZeroByteMarks): '"' (0x22) and '&' (0x26) differ in one bit only, as do
// '<' (0x3C) and '>' (0x3E), so each pair is one test for a zero byte.
inline size_t EscapedByteMarks(size_t word) {
  const size_t kOnes = (size_t)-1 / 0xFF;
  return ZeroByteMarks((word | kOnes * 0x04) ^ (kOnes * 0x26)) |
         ZeroByteMarks((word | kOnes * 0x02) ^ (kOnes * 0x3E));
}

}  // namespace

char* WriteEscapedXmlText(char* out, const char* text, size_t length) {
  return CopyWordsWritingMarked(
      out, text, length, EscapedByteMarks,
      [](char* to, const char* at) { return WriteEscapedXmlByte(to, *at); });
}

// No text that the replacements one after another would treat differently
// can come out of one pass, since none of "<", ">" and the quote is part of
// an entity.
size_t DecodeXmlEntities(const char* text, size_t length, char* out) {
  static const struct {
    const char* entity;
    size_t size;
    char ch;
  } kEntities[] = {{"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&amp;", 5, '&'}};
  size_t written = 0;
  const char* end = text + length;
  for (const char* at = text; at < end;) {
    const char* amp = FindByteIn(at, end, '&');
    const char* plainEnd = amp ? amp : end;
    memmove(out + written, at, (size_t)(plainEnd - at));
    written += (size_t)(plainEnd - at);
    if (!amp) break;
    at = amp;
    bool decoded = false;
    for (const auto& e : kEntities) {
      if ((size_t)(end - at) < e.size || memcmp(at, e.entity, e.size) != 0) continue;
      out[written++] = e.ch;
      at += e.size;
      decoded = true;
      break;
    }
    if (!decoded) out[written++] = *at++;
  }
  return written;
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
