#include "engine/WallpaperEntry.h"

#include <atomic>
#include <new>
#include <thread>

#include "engine/ThemeShellHooks.h"
#include "support/TextBetween.h"

const char kLastCheckAttribute[] = "LAST-CHECK";

// A store of a hundred thousand images makes as many entries at each load
// and deletes them at the next; some heaps (Wine's among them) take far
// longer over that many small blocks than over a few large ones. Entries
// therefore come from blocks of kEntriesPerBlock entries and go back to a
// free list shared by the whole process; the blocks are kept for the next
// load. Under the address sanitizer every entry is a heap block of its
// own, so that its checks still see each one.
#if defined(__SANITIZE_ADDRESS__)
#define DK_ENTRY_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DK_ENTRY_POOL 0
#endif
#endif
#ifndef DK_ENTRY_POOL
#define DK_ENTRY_POOL 1
#endif

namespace {

const int kEntriesPerBlock = 1024;

union EntrySlot {
  EntrySlot* next;
  alignas(CWallpaperEntry) unsigned char bytes[sizeof(CWallpaperEntry)];
};

// Trivially destructible, so that entries deleted by other objects'
// destructors at exit still find it.
std::atomic_flag g_poolBusy = ATOMIC_FLAG_INIT;
EntrySlot* g_freeSlots = NULL;

class CPoolLock {
 public:
  CPoolLock() {
    while (g_poolBusy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  ~CPoolLock() { g_poolBusy.clear(std::memory_order_release); }
};

// Threads a new block onto the free list (under the lock), its first slot
// at the head.
void AddBlock() {
  EntrySlot* block = static_cast<EntrySlot*>(::operator new(sizeof(EntrySlot) * kEntriesPerBlock));
  for (int i = kEntriesPerBlock - 1; i >= 0; --i) {
    block[i].next = g_freeSlots;
    g_freeSlots = &block[i];
  }
}

}  // namespace

void* CWallpaperEntry::operator new(size_t size) {
  if (!DK_ENTRY_POOL || size != sizeof(CWallpaperEntry)) return ::operator new(size);
  CPoolLock lock;
  if (g_freeSlots == NULL) AddBlock();
  EntrySlot* slot = g_freeSlots;
  g_freeSlots = slot->next;
  return slot;
}

void CWallpaperEntry::operator delete(void* entry, size_t size) {
  if (entry == NULL) return;
  if (!DK_ENTRY_POOL || size != sizeof(CWallpaperEntry)) {
    ::operator delete(entry);
    return;
  }
  CPoolLock lock;
  EntrySlot* slot = static_cast<EntrySlot*>(entry);
  slot->next = g_freeSlots;
  g_freeSlots = slot;
}

CWallpaperEntry::CWallpaperEntry()
    : m_dwListItem(0),
      m_nWeightOrTheme(0),
      m_nKind(kEntryTheme),
      m_nFlag(0),
      m_nSyncAtStart(0),
      m_nDisplayMode(-1),
      m_nImageCount(0),
      m_nActiveImageCount(0) {}

CWallpaperEntry::~CWallpaperEntry() {}

void CWallpaperEntry::Renew() {
  m_sAttributes.Empty();
  m_dwListItem = 0;
  if (!m_sName.IsEmpty() && m_sName.GetBuffer(0) != NULL) m_sName.ReleaseBuffer(0);
  m_nWeightOrTheme = 0;
  m_nKind = kEntryTheme;
  m_nFlag = 0;
  m_nSyncAtStart = 0;
  m_nDisplayMode = -1;
  m_nImageCount = 0;
  m_nActiveImageCount = 0;
}

CString CWallpaperEntry::GetFolderAttribute(const char* key) const {
  if (key == NULL) return m_sAttributes;
  if (*key == 0) {
    const int tag = m_sAttributes.Find('<');
    return tag < 0 ? m_sAttributes : m_sAttributes.Left(tag);
  }
  return GetTextBetween(CString("<") + key + ":", ">", m_sAttributes, 0);
}

void CWallpaperEntry::SetFolderAttribute(const char* key, const char* value) {
  if (key == NULL || *key == 0) {
    m_sAttributes = value ? value : "";
    return;
  }
  const CString open = CString("<") + key + ":";
  CutTextBetween(open, ">", m_sAttributes);
  m_sAttributes += open;
  m_sAttributes += value ? value : "";
  m_sAttributes += '>';
}

int CWallpaperEntry::SetActive(int value) {
  if (m_nFlag == value) return m_nFlag;
  const int old = m_nFlag;
  m_nFlag = value;
  if (IsTheme()) {
    void (*addToTotal)(int) = GetThemeShellHooks().addToActiveWeightTotal;
    if (addToTotal && old == 0) addToTotal(m_nWeightOrTheme);
    if (addToTotal && value == 0) addToTotal(-m_nWeightOrTheme);
  }
  return m_nFlag;
}
