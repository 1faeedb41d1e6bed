/*
 * One process-wide slot keeps a picture file and its path, guarded by a busy flag that is tried
 * once and never waited for. Take claims the flag and the destructor releases it, so the slot
 * cannot change in between. An element that finds it claimed loads a picture of its own, which
 * Discard deletes.
 */
#include "renderer/KeptPicture.h"

#include "renderer/ImageSlot.h"

namespace {

struct CKept {
  CString path;
  HBITMAP picture;
};

CKept gKept = {CString(), NULL};
volatile LONG gKeptBusy = 0;

BOOL TakeKept() { return InterlockedCompareExchange(&gKeptBusy, 1, 0) == 0; }
void GiveKept() { InterlockedExchange(&gKeptBusy, 0); }

void DropKept() {
  if (gKept.picture != NULL) DeleteObject(gKept.picture);
  gKept.picture = NULL;
  gKept.path.Empty();
}

// Frees what a render left when the module unloads.
struct CKeptKeeper {
  ~CKeptKeeper() { DropKept(); }
} gKeeper;

}  // namespace

HBITMAP CKeptPicture::Take(const char* path) {
  if (path == NULL || *path == 0) return NULL;
  if (m_kept || !TakeKept()) return LoadSourcePicture(path);
  m_kept = TRUE;
  if (gKept.picture == NULL || gKept.path != path) {
    DropKept();
    gKept.picture = LoadSourcePicture(path);
    // The path is stored only after a successful load, so a failed file is tried again next time.
    if (gKept.picture != NULL) gKept.path = path;
  }
  m_picture = gKept.picture;
  return m_picture;
}

void CKeptPicture::Discard(HBITMAP picture) {
  if (picture != NULL && !(m_kept && picture == m_picture)) DeleteObject(picture);
}

CString CKeptPicture::KeptPath(HBITMAP picture) const {
  return m_kept && picture != NULL && picture == m_picture ? gKept.path : CString();
}

CKeptPicture::~CKeptPicture() {
  if (m_kept) GiveKept();
}

void FreeKeptPicture() {
  if (!TakeKept()) return;
  DropKept();
  GiveKept();
}
