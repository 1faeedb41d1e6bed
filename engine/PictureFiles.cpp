/*
 * Decides whether a picture path can be shown, and turns a folder's time stamp into seconds since
 * 2000. The path tests look at the form of the path first and at the disk last, so an address
 * never reaches CheckPathExists. For the time, each platform reads the stamp in its own way,
 * converts it to local calendar fields and hands these to SecondsSince2000, which checks them and
 * counts days through DaysFromCivil.
 */
#include "engine/PictureFiles.h"

#include "support/FileOps.h"
#include "support/OnlineState.h"
#include "support/Paths.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <time.h>
#endif

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1 January 1970 to the given day of the proleptic Gregorian
// calendar.
long long DaysFromCivil(int year, int month, int day) {
  // The year is taken to start in March, so the leap day falls at its end: 1 January 2000 becomes
  // day 306 of 1999 and gives 10957.
  year -= month <= 2;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yearOfEra = year - era * 400;
  // From March on, five months in a row have 153 days; the + 2 and the division spread them,
  // giving 0 for March, 31 for April and 61 for May.
  const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CString WithoutTrailingSeparators(const char* folder) {
  CString trimmed(folder ? folder : "");
  trimmed.TrimRight("\\/");
  return trimmed;
}

}  // namespace

BOOL IsUrlPath(const char* path) {
  static const char* const kSchemes[] = {"http://", "https://", "ftp://", "file://"};
  if (path == NULL) return FALSE;
  for (const char* scheme : kSchemes) {
    if (_strnicmp(path, scheme, strlen(scheme)) == 0) return TRUE;
  }
  return FALSE;
}

int IsPictureAvailable(const char* path) {
  if (path == NULL || *path == 0) return 0;
  if (IsWebPagePath(path)) return 1;
  // A picture on the web can be fetched only while the machine is online.
#ifdef _WIN32
  if (IsUrlPath(path)) return IsMachineOffline() ? 0 : 1;
#else
  if (IsUrlPath(path)) return 1;
#endif
  return CheckPathExists(path) ? 1 : 0;
}

// A null or empty path counts as broken: it is no address, and IsPictureAvailable gives 0 for it.
int IsPictureBroken(const char* path) {
  if (IsUrlPath(path)) return 0;
  return IsPictureAvailable(path) ? 0 : 1;
}

BOOL SecondsSince2000(int year, int month, int day, int hour, int minute, int second,
                      long long& seconds) {
  if (year < 100 || year > 9999 || month < 1 || month > 12) return FALSE;
  // The month must be checked before this, as it indexes the day table. 29 February passes for
  // 2000 but not for 1900.
  if (day < 1 || day > DaysInMonth(year, month)) return FALSE;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return FALSE;
  const long long days = DaysFromCivil(year, month, day) - DaysFromCivil(2000, 1, 1);
  // The day count is 64-bit, so the product cannot overflow; 31 December 1999 23:59:59 gives
  // -86400 + 86399 = -1.
  seconds = days * 86400 + hour * 3600 + minute * 60 + second;
  return TRUE;
}

#ifdef _WIN32

int GetFileTimeStamp(const char* path, FILETIME* out, int preferWriteTime, int isFolder) {
  if (out == NULL || path == NULL) return 0;
  // CreateFileA opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                            isFolder ? FILE_FLAG_BACKUP_SEMANTICS : 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return 0;
  FILETIME created, accessed, written;
  const BOOL read = GetFileTime(file, &created, &accessed, &written);
  CloseHandle(file);
  if (!read) return 0;
  *out = created;
  if (preferWriteTime && (written.dwLowDateTime != 0 || written.dwHighDateTime != 0)) *out = written;
  return 1;
}

BOOL GetFolderCheckTime(const char* folder, long long& seconds) {
  const CString path = WithoutTrailingSeparators(folder);
  if (path.IsEmpty()) return FALSE;
  FILETIME stamp;
  if (!GetFileTimeStamp(path, &stamp, 1, 1)) return FALSE;
  if (stamp.dwLowDateTime == 0 && stamp.dwHighDateTime == 0) return FALSE;
  FILETIME local;
  SYSTEMTIME date;
  if (!FileTimeToLocalFileTime(&stamp, &local) || !FileTimeToSystemTime(&local, &date)) return FALSE;
  return SecondsSince2000(date.wYear, date.wMonth, date.wDay, date.wHour, date.wMinute,
                          date.wSecond, seconds);
}

#else

BOOL GetFolderCheckTime(const char* folder, long long& seconds) {
  const CString path = WithoutTrailingSeparators(folder);
  if (path.IsEmpty()) return FALSE;
  struct stat info;
  if (stat(path, &info) != 0) return FALSE;
  const time_t stamp = info.st_mtime != 0 ? info.st_mtime : info.st_ctime;
  if (stamp == 0) return FALSE;
  struct tm local;
  if (localtime_r(&stamp, &local) == NULL) return FALSE;
  // tm_year counts from 1900 and tm_mon from 0.
  return SecondsSince2000(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec, seconds);
}

#endif
