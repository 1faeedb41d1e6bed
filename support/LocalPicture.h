// The local file a picture is read from: a plain file is its own, a member
// of a zip archive is read from its extracted temporary (ArchiveMemberCache.h)
// and a picture by address from a temporary copy downloaded through the
// HTTP client, deleted with this object. Once fetched, every picture takes
// the way of a local file: the same loaders, checks and bounds.
#include "classlib/Core.h"

#ifndef SUPPORT_LOCALPICTURE_H
#define SUPPORT_LOCALPICTURE_H

#ifdef _WIN32

class CLocalPicture {
 public:
  // Extracts or downloads the picture at path, under the image lock and
  // with the wait cursor, as a load does.
  explicit CLocalPicture(const char* path);
  ~CLocalPicture();

  // The file to read; empty when the picture by address could not be
  // downloaded.
  const CString& File() const { return m_file; }

 private:
  CLocalPicture(const CLocalPicture&) = delete;
  CLocalPicture& operator=(const CLocalPicture&) = delete;

  CString m_file;
  BOOL m_downloaded;  // m_file is this object's to delete
};

#endif  // _WIN32

#endif  // SUPPORT_LOCALPICTURE_H
