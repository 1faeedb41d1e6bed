// The active-zones file: the zone tables of the last rendered wallpaper,
// saved with the settings so that after a restart the zones are known
// without rendering. Zone i is "zone%i-l", "-t", "-r", "-b" in value form
// and its action in element form under "zone%i-t" once more: the value
// form and the element form keep the top coordinate and the action apart.
#include "engine/AppSettings.h"
#include "engine/ZoneTables.h"
#include "support/UserData.h"
#include "support/XmlStore.h"

namespace {

const char kZonesFileName[] = "zonestmp.conf";
const char kZonesRoot[] = "active-zones";
const int kMaxZones = 100;

CString ZonesFilePath() { return ResolveUserDataPath(GetConfigFilePrefix() + kZonesFileName); }

CString ZoneKey(int index, const char* side) {
  CString key;
  key.Format("zone%i-%s", index, side);
  return key;
}

}  // namespace

void CAppSettings::SaveZones() {
  CArray<CRect, const CRect&> rects;
  CStringArray actions;
  CopyZoneTables(rects, actions);
  CXmlStore store(ZonesFilePath(), kZonesRoot, FALSE);
  for (int i = 0; i < rects.GetSize(); ++i) {
    store.PutInt(ZoneKey(i, "l"), rects[i].left);
    store.PutInt(ZoneKey(i, "t"), rects[i].top);
    store.PutInt(ZoneKey(i, "r"), rects[i].right);
    store.PutInt(ZoneKey(i, "b"), rects[i].bottom);
    store.PutValue(ZoneKey(i, "t"), actions[i], 0);
  }
}

void CAppSettings::LoadZones() {
  CXmlStore store(ZonesFilePath(), kZonesRoot, TRUE);
  CArray<CRect, const CRect&> rects;
  CStringArray actions;
  for (int i = 0; i < kMaxZones; ++i) {
    CRect rect;
    store.GetLong(ZoneKey(i, "l"), rect.left, 0);
    store.GetLong(ZoneKey(i, "t"), rect.top, 0);
    store.GetLong(ZoneKey(i, "r"), rect.right, 0);
    store.GetLong(ZoneKey(i, "b"), rect.bottom, 0);
    CString action;
    store.GetValue(ZoneKey(i, "t"), action, "", 0);
    if (rect.Width() <= 0 || rect.Height() <= 0 || action.IsEmpty()) break;
    rects.Add(rect);
    actions.Add(action);
  }
  CSingleLock lock(&GetZoneTablesLock(), TRUE);
  m_zoneRects.Copy(rects);
  m_zoneActions.Copy(actions);
}
