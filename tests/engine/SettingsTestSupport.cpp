/*
 * Turns the setting behind a configuration key into text, so tests can compare values of different
 * kinds as strings. DescribeKeyValue chooses by the key's kind and mostly reads through the key's
 * member pointer, while fonts are chosen by slot and described from their GDI data. The language
 * comes from the process-wide GetApplicationLang, not from the settings object passed in.
 */
#include "tests/engine/SettingsTestSupport.h"

#include <stdio.h>

namespace {

std::string Number(long long value) { return std::to_string(value); }

std::string DescribeFont(HFONT font) {
  if (!font) return "no font";
  LOGFONTA logFont = {};
  if (!GetObjectA(font, sizeof(logFont), &logFont)) return "bad font";
  char text[128];
  snprintf(text, sizeof(text), "%ld/%ld/%s/%d", (long)logFont.lfHeight, (long)logFont.lfWeight,
           logFont.lfFaceName, (int)logFont.lfCharSet);
  return text;
}

}  // namespace

std::string DescribeKeyValue(const CAppSettings& settings, const CConfigKey& key) {
  switch (key.kind) {
    case kKeyUint:
      return Number(settings.*key.number);
    case kKeyInt:
      return Number(settings.*key.signedNumber);
    case kKeyText:
      return Str(settings.*key.text);
    case kKeyLanguage:
      return Number(*GetApplicationLang());
    case kKeyVersion:
      return "";
    case kKeyHotkeys: {
      std::string text;
      for (int h = 0; h < kActionHotkeyCount; ++h) text += Str(settings.m_hotkeys[h].GetStoredText()) + "|";
      return text;
    }
    case kKeyTextList: {
      std::string text;
      const CStringArray& list = settings.*key.list;
      // Each item is closed by "|", so empty ones still show: "a" and "" give "a||".
      for (int i = 0; i < list.GetSize(); ++i) text += Str(list[i]) + "|";
      return text;
    }
    case kKeyFont:
      if (key.fontSlot == kFontIcons) return DescribeFont(settings.m_iconsFont);
      if (key.fontSlot == kFontNote) {
        return DescribeFont(settings.m_noteFont) + " alpha " + Number(settings.m_noteOpacity);
      }
      return DescribeFont(settings.m_noteTitleFont);
  }
  return "";
}
