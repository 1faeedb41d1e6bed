#include "support/LocalPicture.h"

#include <string.h>

#include "support/ArchiveMemberCache.h"
#include "support/ImageCache.h"
#include "support/ImageLoaders.h"
#include "support/Paths.h"
#include "support/WaitCursorLock.h"

CLocalPicture::CLocalPicture(const char* path) : m_downloaded(FALSE) {
  if (path == NULL || *path == 0) return;
  const BOOL byAddress = strstr(path, "://") != NULL;
  if (!byAddress && !IsArchiveMemberPath(path)) {
    m_file = path;
    return;
  }
  CWaitCursorLock scope(&GetImageLoadLock(), TRUE, CWaitCursorLock::kWaitCursor);
  if (byAddress) {
    m_file = DownloadPictureToTemporary(path);
    m_downloaded = !m_file.IsEmpty();
  } else {
    // The extracted file is read as a plain file: its own name never
    // leads back into an archive.
    m_file = GetArchiveMemberFile(path);
  }
}

CLocalPicture::~CLocalPicture() {
  if (m_downloaded) DeleteFileA(m_file);
}
