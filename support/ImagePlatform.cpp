/*
 * Joins the system's message for an error code, stripped of its trailing line break, with the code
 * in hexadecimal, so code 5 ends in "(0x5)".
 */
#include "support/ImagePlatform.h"

CString GetSystemErrorText(DWORD code) {
  char buffer[1024] = {0};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 1023, NULL);
  CString message(buffer);
  message.TrimRight();
  CString text;
  text.Format("%s (0x%X)", (const char*)message, (unsigned)code);
  return text;
}
