#include "support/XmlEscape.h"

void EscapeXmlText(CString& text, int flags) {
  if (flags & (XMLF_CRLF | XMLF_HTML)) text.Replace("\r\n", "\n");
  if (!(flags & XMLF_RAW)) {
    text.Replace("&", "&amp;");
    text.Replace("\"", "&quot;");
    if (!(flags & XMLF_KEEP_ANGLES)) {
      text.Replace("<", "&lt;");
      text.Replace(">", "&gt;");
    }
  }
  if (flags & XMLF_HTML) {
    text.Replace("\\", "&#92;");
    text.Replace("'", "&#39;");
    text.Replace("\n", "<br>");
  }
}

void UnescapeXmlText(CString& text, int flags) {
  if (flags & XMLF_CRLF) text.Replace("\n", "\r\n");
  if (flags & XMLF_RAW) return;
  text.Replace("&lt;", "<");
  text.Replace("&gt;", ">");
  text.Replace("&quot;", "\"");
  text.Replace("&amp;", "&");
}
