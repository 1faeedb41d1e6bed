// Entity escaping of the XML-like store and the flags shared by its value
// operations and the text routines.
#ifndef SUPPORT_XMLESCAPE_H
#define SUPPORT_XMLESCAPE_H

#include "classlib/Core.h"

#include <string.h>

#include <string>

// Flags of the value operations (bits may be combined). The same integer
// means one thing when writing and another when reading.
enum {
  XMLF_RAW = 0x1,             // write: text unchanged; read: no entity decoding
  XMLF_CRLF = 0x2,            // write: CR LF -> LF; read: LF -> CR LF
  XMLF_TRIM = 0x4,            // trim white space at both ends
  XMLF_VALUE = 0x8,           // value form <name value="..."/>
  XMLF_LF_AFTER_OPEN = 0x10,  // element form: LF after the opening tag
  XMLF_LF_BEFORE_CLOSE = 0x20,// element form: LF before the closing tag
  XMLF_KEEP_ANGLES = 0x40,    // write: "<" and ">" are not escaped
  XMLF_HTML = 0x80,           // write: HTML mode (backslash, apostrophe, <br>)
  XMLF_TWO_CHARS = 0x100      // read without close marker: two characters only
};

// Escapes text in place for storing: CR LF -> LF (XMLF_CRLF or XMLF_HTML),
// then, unless XMLF_RAW, "&", the double quote and (unless XMLF_KEEP_ANGLES)
// the angle brackets become entities; XMLF_HTML finally turns backslash,
// apostrophe and LF into "&#92;", "&#39;" and "<br>".
void EscapeXmlText(CString& text, int flags);

// Appends length bytes of text to out escaped as EscapeXmlText with flags 0
// escapes them ("&", the double quote and the angle brackets as entities),
// for texts built in one growing buffer.
void AppendEscapedXmlText(std::string& out, const char* text, size_t length);
// The same written at out, which has room for kMaxEscapedGrowth times
// length bytes; returns the end of what was written.
const size_t kMaxEscapedGrowth = 6;  // a double quote becomes "&quot;"
char* WriteEscapedXmlText(char* out, const char* text, size_t length);

// One byte escaped so, written at out; returns the end of what was written.
inline char* WriteEscapedXmlByte(char* out, char ch) {
  switch (ch) {
    case '&': memcpy(out, "&amp;", 5); return out + 5;
    case '"': memcpy(out, "&quot;", 6); return out + 6;
    case '<': memcpy(out, "&lt;", 4); return out + 4;
    case '>': memcpy(out, "&gt;", 4); return out + 4;
  }
  *out = ch;
  return out + 1;
}

// Decodes length bytes of text as UnescapeXmlText with flags 0 does into
// out, which has room for length bytes (decoding never lengthens a text);
// returns the number of bytes written.
size_t DecodeXmlEntities(const char* text, size_t length, char* out);

// Reverses the store's escaping in place: LF -> CR LF with XMLF_CRLF, then,
// unless XMLF_RAW, the four entities "&lt;", "&gt;", "&quot;" and "&amp;"
// ("&amp;" last, so "&amp;lt;" gives "&lt;").
void UnescapeXmlText(CString& text, int flags);

#endif  // SUPPORT_XMLESCAPE_H
