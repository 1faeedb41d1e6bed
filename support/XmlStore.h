// CXmlStore: a document of the XML-like store that every data file of the
// program uses (configuration, themes, active zones, desktop notes, font
// descriptions). A document is an XML declaration and one root element whose
// body is a flat sequence of named values; values are found by a plain,
// case-sensitive search for their opening text, first occurrence wins, and
// nothing nests except a value that holds a whole other document's text.
//
// Read-only documents are loaded when constructed and never written. A
// document opened for writing starts empty, receives its values in the order
// they are put and writes itself when destroyed. Nothing is updated in place.
#ifndef SUPPORT_XMLSTORE_H
#define SUPPORT_XMLSTORE_H

#include "classlib/Core.h"

#include <string>

#include "support/FileOps.h"
#include "support/TextBetween.h"
#include "support/XmlEscape.h"

class CHotkey;

class CXmlStore {
 public:
  // A file document: read-only ones are loaded at once. A null root name
  // keeps the default "DATA".
  CXmlStore(const char* path, const char* rootName, BOOL readOnly);
  // A rootless, read-only document over a text, living in memory only (a
  // nested document, or one built to be nested with GetXmlText).
  explicit CXmlStore(const char* text);
  // A writable document that has not been saved saves itself to its path.
  virtual ~CXmlStore();

  // Reads the file: the body is the text between the first "<root>" and the
  // first "</root>" after it (empty when either is missing), or the whole
  // file without a root name. 0 for no path or a missing or empty file.
  BOOL Load();
  int IsLoaded() const { return m_loaded; }

  // Writes the document (declaration, root, right-trimmed body) to path, or
  // to its own path when path is null; 0 for an empty path or a failed write.
  BOOL Save(const char* path = NULL);

  // The document as a text to nest into another one: "<root>\n" body
  // "</root>\n", or the body alone without a root name.
  CString GetXmlText() const;

  // Reads the first value called name (see the flags in XmlEscape.h). An
  // element whose closing tag is missing reads as empty text. With
  // XMLF_VALUE the value form is tried first and the element form when it
  // gives nothing. Returns 1 when found; otherwise out = defaultText and 0.
  BOOL GetValue(const char* name, CString& out, const char* defaultText = "",
                int flags = 0) const;
  // The values "prefix0", "prefix1", ... each as GetValue reads it (the
  // first occurrence of its name wins), up to the first number that is
  // missing. One walk over the body, however long the list.
  void GetNumberedValues(const char* prefix, CStringArray& list) const;
  // Numbers: the value's leading decimal number; absent or empty gives the
  // default and 0.
  BOOL GetLong(const char* name, long& out, long defaultValue) const;
  BOOL GetInt(const char* name, int& out, int defaultValue) const;
  BOOL GetUint(const char* name, unsigned& out, unsigned defaultValue) const;
  // A hotkey in its stored text form; absent or empty gives the default
  // and 0.
  BOOL GetHotkey(const char* name, CHotkey& out, const CHotkey& defaultValue) const;

  // Appends one value to the body (escaped unless XMLF_RAW), followed by a
  // line feed when the document has a file path. Returns 1 (0 for no name).
  BOOL PutValue(const char* name, const char* text, int flags = 0);
  // Numbers are written in value form as signed 32-bit decimals.
  BOOL PutLong(const char* name, long value);
  BOOL PutInt(const char* name, int value);
  BOOL PutUint(const char* name, unsigned value);
  // A hotkey in value form, as its stored text with its alternatives.
  BOOL PutHotkey(const char* name, const CHotkey& hotkey);

  int m_loaded;        // 1 after a successful Load
  int m_readOnly;      // never saved when set
  int m_saved;         // result of the last Save
  CString m_rootName;  // "DATA" by default; empty for a document over a text
  CString m_body;      // the text between the root's tags, escaped as stored
  CString m_path;      // empty: the document lives in memory only

 private:
  CXmlStore(const CXmlStore&) = delete;
  CXmlStore& operator=(const CXmlStore&) = delete;
};

// A document's text built in one growing buffer by a writer of large
// files, exactly as Save writes it: Begin puts the declaration and
// "<root>\n", End drops trailing white space and adds "\n</root>\n".
void BeginXmlDocumentText(std::string& text, const char* rootName);
void EndXmlDocumentText(std::string& text, const char* rootName);

// The stored text of a date: "%d.%m.%Y %H:%M:%S" with two-digit fields and a
// four-digit year, or "invalid" for a date that is not valid.
CString FormatDateTimeValue(const COleDateTime& date);

// Reads a stored date: "invalid" gives an invalid date; "d.m.y h:m:s" is read
// field by field (a field out of range makes the date invalid); any other
// text goes to the class library's date parser.
COleDateTime ParseDateTimeValue(const char* text);

#endif  // SUPPORT_XMLSTORE_H
