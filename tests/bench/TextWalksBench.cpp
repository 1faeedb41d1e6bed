// Growth of text walks, each over inputs twice the size of the one before:
//   skiptags   the renderer's "<text-transform-skiptags/>" over fetched
//              pages of 200 KB to 1.6 MB (one tag in every 13 bytes);
//   skipstray  the same over pages whose text holds a stray "<" near the
//              start, which joins the text after it to a tag;
//   skiprunover the same over pages that start with a tag running over
//              one removed before it ("<b>x<i<b>y>");
//   trayitems  the tray titles and actions of a template text of 1,000 to
//              8,000 tray items;
//   pardecl    the parameter declarations of a template text of 1,000 to
//              8,000 declarations;
//   skinicons  a note skin of 1,000 to 8,000 icon titles;
//   dayrecord  replacing a day's records in a day-entries file of 4,000 to
//              32,000 lines, half of them that day's;
//   calendar   the look-ups of a calendar of 1,000 to 8,000 days in notes,
//              events and holidays files of as many lines;
//   params     the parameters of a template text of 125 to 1,000
//              declarations, each used twice (fewer than the expansion's
//              budget stops at);
//   ifblocks   a template text of 125 to 1,000 different IF blocks.
// Writes each input to the folder given and prints the walk, the file, its
// size, its count and the best of three times in milliseconds; the script
// beside it runs sed over the same files, a linear reference. Nothing is
// asserted.
//   textwalks_bench FOLDER
#include <stdio.h>

#include <chrono>
#include <string>

#include "engine/TemplateHeader.h"
#include "engine/TemplateMacros.h"
#include "engine/TemplateParamDecl.h"
#include "notes/NoteSkin.h"
#include "renderer/CalendarLayout.h"
#include "renderer/TextTransforms.h"
#include "support/DayEntries.h"

namespace {

std::string Page(size_t bytes, const std::string& start = std::string()) {
  std::string page = start;
  page.reserve(bytes + 64);
  for (unsigned i = 0; page.size() < bytes; ++i) {
    page += (i % 3 == 0) ? "<p id=" + std::to_string(i) + ">" : std::string(i % 3 == 1 ? "<b>" : "</b>");
    page += "word ";
  }
  return page;
}

// A template text of count tray items, each with a title and an action.
std::string TrayItems(int count) {
  std::string list, items;
  for (int i = 0; i < count; ++i) {
    const std::string name = "item" + std::to_string(i);
    list += (i == 0 ? "" : ",") + name;
    items += "$=<PARDSC:" + name + "=Item " + std::to_string(i) + ">$=<PARACTION:" + name +
             "=Edit[" + name + "]/>\n";
  }
  return "$=<SHOWINTRAY:" + list + ">\n" + items;
}

// A template text of count declarations, each with a title and a type;
// every fourth has a stored value, at the end of the text as saved.
std::string Declarations(int count) {
  std::string text, values;
  for (int i = 0; i < count; ++i) {
    const std::string name = "p" + std::to_string(i);
    text += "$=<PARDEF:" + name + "=1>$=<PARDSC:" + name + "=Item " + std::to_string(i) +
            ">$=<PARTYP:" + name + "=number>\n";
    if (i % 4 == 0) values += "$=<PARVAL:" + name + "=2>\n";
  }
  return text + values;
}

// A note skin definition of count icon titles after its other values.
std::string SkinIcons(int count) {
  std::string text = "TITLE=Bench\nAUTHOR=Bench\nTCOLOR=0\nBCOLOR=16777215\n";
  for (int i = 0; i < count; ++i)
    text += "ICON" + std::to_string(i) + "_TITLE=Icon " + std::to_string(i) + "\n";
  return text;
}

// A day-entries file of count lines, every other one of the day "1/3 ".
std::string DayRecords(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += (i % 2 == 0 ? "1/3 note " : std::to_string(i % 28 + 2) + "/3 other ") +
            std::to_string(i) + "\r\n";
  return text;
}

// The day files of a calendar of count days from 1 January 2000: a note,
// an annual event and a holiday for each day.
CCalendarFiles CalendarFiles(int count) {
  const CCalendarDate first = {2000, 1, 1};
  const long long start = DayNumberOf(first);
  CCalendarFiles files;
  std::string notes, events, holidays;
  for (int i = 0; i < count; ++i) {
    const CCalendarDate date = DateOfDayNumber(start + i);
    const std::string day = std::to_string(date.day) + "/" + std::to_string(date.month);
    notes += (date.day < 10 ? "0" : "") + day + "/" + std::to_string(date.year) + " note " +
             std::to_string(i) + "\n";
    events += day + " event " + std::to_string(i) + "\n";
    holidays += day + "*holiday " + std::to_string(i) + "\n";
  }
  files.notes = notes.c_str();
  files.events = events.c_str();
  files.holidays = holidays.c_str();
  return files;
}

// A template text of count parameter declarations, each used twice below.
std::string ParameterUses(int count) {
  std::string declarations, uses;
  for (int i = 0; i < count; ++i) {
    const std::string name = "p" + std::to_string(i);
    declarations += "$=<PARDEF:" + name + "=" + std::to_string(i) + ">\n";
    uses += "<b>$=<PAR:" + name + "></b> $=<PAR:" + name + ",ESC>\n";
  }
  return declarations + uses;
}

// A template text of count IF blocks, each different.
std::string ConditionBlocks(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    text += "<p>$=<IF:" + n + "==" + n + "?shown " + n + "/IF></p>\n";
  }
  return text;
}

template <typename Walk>
double BestMilliseconds(const std::string& input, Walk walk) {
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    CString text(input.c_str());
    const auto start = std::chrono::steady_clock::now();
    walk(text);
    const auto end = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(end - start).count();
    if (ms < best) best = ms;
  }
  return best;
}

bool Write(const char* folder, const std::string& name, const std::string& input) {
  FILE* file = fopen((std::string(folder) + "/" + name).c_str(), "wb");
  if (file == NULL) return false;
  fwrite(input.data(), 1, input.size(), file);
  fclose(file);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: textwalks_bench FOLDER\n");
    return 2;
  }
  for (size_t kb = 200; kb <= 1600; kb *= 2) {
    const std::string page = Page(kb * 1024);
    size_t tags = 0;
    for (char c : page) tags += c == '<';
    const std::string name = "page-" + std::to_string(kb) + "k.html";
    if (!Write(argv[1], name, page)) return 1;
    printf("skiptags %s %zu %zu %.3f\n", name.c_str(), page.size(), tags,
           BestMilliseconds(page, [](CString& text) { SkipTags(text); }));
  }
  const char* const starts[] = {"skipstray", "<p>1 < 2 <p>ok</p> ", "skiprunover", "<b>x<i<b>y>"};
  for (int kind = 0; kind < 2; ++kind) {
    for (size_t kb = 200; kb <= 1600; kb *= 2) {
      const std::string page = Page(kb * 1024, starts[2 * kind + 1]);
      size_t tags = 0;
      for (char c : page) tags += c == '<';
      const std::string name = std::string(starts[2 * kind]) + "-" + std::to_string(kb) + "k.html";
      if (!Write(argv[1], name, page)) return 1;
      printf("%s %s %zu %zu %.3f\n", starts[2 * kind], name.c_str(), page.size(), tags,
             BestMilliseconds(page, [](CString& text) { SkipTags(text); }));
    }
  }
  for (int count = 1000; count <= 8000; count *= 2) {
    const std::string text = TrayItems(count);
    const std::string name = "tray-" + std::to_string(count) + ".wpt";
    if (!Write(argv[1], name, text)) return 1;
    printf("trayitems %s %zu %d %.3f\n", name.c_str(), text.size(), count,
           BestMilliseconds(text, [](CString& text) {
             CDWordArray flags;
             CStringArray titles, actions;
             ReadTemplateTrayItems(text, "", flags, titles, actions);
           }));
  }
  for (int count = 1000; count <= 8000; count *= 2) {
    const std::string text = Declarations(count);
    const std::string name = "decls-" + std::to_string(count) + ".wpt";
    if (!Write(argv[1], name, text)) return 1;
    printf("pardecl %s %zu %d %.3f\n", name.c_str(), text.size(), count,
           BestMilliseconds(text, [](CString& text) { ReadParamDecls(text); }));
  }
  for (int count = 1000; count <= 8000; count *= 2) {
    const std::string text = SkinIcons(count);
    const std::string name = "skin-" + std::to_string(count) + ".ini";
    if (!Write(argv[1], name, text)) return 1;
    printf("skinicons %s %zu %d %.3f\n", name.c_str(), text.size(), count,
           BestMilliseconds(text, [](CString& text) {
             CNoteSkin skin;
             ParseSkinDefinition(text, 1, skin);
           }));
  }
  for (int count = 4000; count <= 32000; count *= 2) {
    const std::string text = DayRecords(count);
    const std::string name = "days-" + std::to_string(count) + ".txt";
    if (!Write(argv[1], name, text)) return 1;
    printf("dayrecord %s %zu %d %.3f\n", name.c_str(), text.size(), count,
           BestMilliseconds(text, [](CString& text) { SetDayRecord(text, "1/3 ", "new", ""); }));
  }
  for (int count = 1000; count <= 8000; count *= 2) {
    const CCalendarFiles files = CalendarFiles(count);
    const std::string name = "notes-" + std::to_string(count) + ".txt";
    if (!Write(argv[1], name, (const char*)files.notes)) return 1;
    const CCalendarDate first = {2000, 1, 1};
    const long long start = DayNumberOf(first);
    printf("calendar %s %d %d %.3f\n", name.c_str(), files.notes.GetLength(), count,
           BestMilliseconds("", [&](CString&) {
             const CCalendarDayIndex days(files);
             for (int i = 0; i < count; ++i) LookupCalendarDay(days, start + i, 1);
           }));
  }
  for (int count = 125; count <= 1000; count *= 2) {
    const std::string text = ParameterUses(count);
    const std::string name = "params-" + std::to_string(count) + ".wpt";
    if (!Write(argv[1], name, text)) return 1;
    printf("params %s %zu %d %.3f\n", name.c_str(), text.size(), count,
           BestMilliseconds(text, [](CString& text) { ExpandParameterMacros(text); }));
  }
  for (int count = 125; count <= 1000; count *= 2) {
    const std::string text = ConditionBlocks(count);
    const std::string name = "ifblocks-" + std::to_string(count) + ".wpt";
    if (!Write(argv[1], name, text)) return 1;
    printf("ifblocks %s %zu %d %.3f\n", name.c_str(), text.size(), count,
           BestMilliseconds(text, [](CString& text) { ExpandParameterMacros(text); }));
  }
  return 0;
}
