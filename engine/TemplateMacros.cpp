/*
 * Expands the macro tags of template text in two stages. The full expansion replaces variables and
 * parameters, settles switches and IF blocks, pulls in other files and then evaluates the
 * functions that reach outside the text; the final stage joins item blocks and strips the tags
 * still left. Public calls open a scope that creates or joins the thread's expansion object, which
 * carries the environment, the counters and the stopped flag. Finishing has to follow expanding,
 * since it deletes unreplaced tags, and the desktop page tags survive it only when the caller asks
 * to keep special tags.
 */
#include "engine/TemplateMacros.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/MacroConditions.h"
#include "engine/MacroEnvironment.h"
#include "engine/MacroExpansion.h"
#include "engine/MacroParameters.h"
#include "support/FileOps.h"
#include "support/FileScanner.h"
#include "support/ImageFileSize.h"
#include "support/Shutdown.h"
#include "support/TextBetween.h"
#include "support/TextHelpers.h"
#include "support/TextList.h"
#include "support/XmlEscape.h"

namespace {

using namespace macro_detail;

// Null outside a public call. One pointer per thread keeps passes running on different threads
// from sharing counters or a stopped flag.
thread_local CExpansion* t_expansion = nullptr;

// Makes an expansion for a public call, or joins the one running.
class CExpansionScope {
 public:
  // Only the outermost scope on a thread owns an object. A public function called again during an
  // expansion gets the running one, so nested work counts against the same limits.
  CExpansionScope() : m_own(t_expansion == nullptr ? new CExpansion(GetMacroEnvironment()) : NULL) {
    if (m_own) t_expansion = m_own;
  }
  // A scope that merely joined leaves the object alone, because the outer call is still using it.
  ~CExpansionScope() {
    if (m_own) {
      t_expansion = nullptr;
      delete m_own;
    }
  }
  // Valid only while a scope is alive on this thread; the pointer is null otherwise.
  CExpansion& Get() const { return *t_expansion; }

 private:
  CExpansion* m_own;
};

// The final scan in RemoveTags uses the length 3 of this text as a literal, so the two must change
// together.
const char kTag[] = "$=<";

// Replaces the one occurrence of length at start.
void ReplaceAt(CString& text, int start, int length, const CString& with, CExpansion& x) {
  // After a limit has been hit the text is left as it stands.
  if (x.stopped) return;
  // The new size is worked out before anything is built, and in floating point so that the sum
  // cannot overflow an int. Replacing 10 characters of a 100 character text by 25 is tested as
  // 115.
  if ((double)text.GetLength() - length + with.GetLength() > kMacroMaxTextBytes) {
    x.stopped = true;
    return;
  }
  text = text.Left(start) + with + text.Mid(start + length);
  ++x.replacements;
  // The whole new length is charged, not just the inserted part, since the line above rebuilds the
  // whole text.
  x.Charge(text.GetLength());
}

// A function tag open + arguments + ")>" at or after from. FALSE when there
// is none; a construct that does not close comes back empty.
BOOL FindFunction(const CString& text, const char* open, int from, int& start,
                  CString& construct, CString& argument) {
  // In "a$=<INTEXPR(1+2)>b" the open text is 11 characters long, so start is 1, the argument
  // begins at 12, the close is found at 15 and the construct is the 16 characters from 1 on.
  start = text.Find(open, from);
  if (start < 0) return FALSE;
  const int argumentStart = start + (int)strlen(open);
  // The first ")>" closes the construct, whatever stands in between. A function nested in the
  // argument therefore has to be replaced before the outer one is looked for, or the argument ends
  // at the inner close.
  const int close = text.Find(")>", argumentStart);
  if (close < 0) {
    // TRUE with an empty construct means "opened but never closed". Callers test the construct
    // first, because an empty argument alone means a closed tag with nothing in it.
    construct.Empty();
    argument.Empty();
    return TRUE;
  }
  construct = text.Mid(start, close + 2 - start);
  // Only the argument is decoded. The construct stays raw because callers search the text for it
  // again when they replace it.
  argument = Decoded(text.Mid(argumentStart, close - argumentStart));
  return TRUE;
}

// The raw text between the first open and the next close of text.
CString RawBetween(const CString& text, const CString& open, const CString& close) {
  // A missing pair and a pair with nothing between both come back empty; callers cannot tell them
  // apart.
  const int start = text.Find(open);
  if (start < 0) return CString();
  const int from = start + open.GetLength();
  const int end = text.Find(close, from);
  return end < 0 ? CString() : text.Mid(from, end - from);
}

CString Number(long value) {
  CString text;
  text.Format("%ld", value);
  return text;
}

CString ColourText(COLORREF colour) {
  CString text;
  text.Format("#%02X%02X%02X", (unsigned)GetRValue(colour), (unsigned)GetGValue(colour),
              (unsigned)GetBValue(colour));
  return text;
}

CString EscapedForMarkup(const CString& value) {
  CString text = value;
  EscapeXmlText(text, 0);
  return text;
}

// The text after the first ",", or empty.
CString AfterComma(const CString& text) {
  // Later commas are kept, so applying this twice reaches the third field: "800,600,a.jpg" gives
  // "600,a.jpg" and then "a.jpg".
  const int comma = text.Find(',');
  return comma < 0 ? CString() : text.Mid(comma + 1);
}
CString BeforeComma(const CString& text) {
  // Without a comma the whole text is the first field, while AfterComma gives an empty second one.
  const int comma = text.Find(',');
  return comma < 0 ? text : text.Left(comma);
}

void SplitList(const CString& text, CStringArray& items) {
  items.RemoveAll();
  SplitString(text, items, ',');
}

// Runs eval on every complete occurrence of the function open: the result
// replaces the construct everywhere and the search goes on behind it. An
// empty argument is stepped over; a construct that never closes ends it.
template <class Eval>
void ForEachFunction(CString& text, const char* open, CExpansion& x, Eval eval) {
  // Identical constructs share one evaluation: the result found for the first goes into its later
  // copies too. Functions that need a fresh value for each tag use ForEachOccurrence instead.
  int cursor = 0;
  while (!x.Over(text)) {
    int start = 0;
    CString construct, argument;
    if (!FindFunction(text, open, cursor, start, construct, argument)) break;
    if (construct.IsEmpty()) break;
    if (argument.IsEmpty()) {
      // One step on is enough to get past this tag; without it the same match would be found again
      // for ever.
      cursor = start + 1;
      continue;
    }
    const CString result = eval(argument);
    ReplaceEverywhere(text, construct, result, x, start);
    // Continues behind the inserted result, so a tag inside this copy of the result is not
    // evaluated by this loop.
    cursor = start + result.GetLength();
  }
}

// Runs eval on one occurrence at a time, each with its own result; ends at
// the first empty argument (left for the final pass).
template <class Eval>
void ForEachOccurrence(CString& text, const char* open, CExpansion& x, Eval eval) {
  int cursor = 0;
  while (!x.Over(text)) {
    int start = 0;
    CString construct, argument;
    if (!FindFunction(text, open, cursor, start, construct, argument)) break;
    // Unlike ForEachFunction, an empty argument ends the loop, so later tags of the same function
    // stay unexpanded in this call.
    if (construct.IsEmpty() || argument.IsEmpty()) break;
    ReplaceAt(text, start, construct.GetLength(), eval(argument), x);
    // The cursor stays where the result was put, so a result that itself begins with or contains
    // the same function is evaluated as well.
    cursor = start;
  }
}

// ---- Basic variables and late functions ----------------------------------

const char* const kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
// Indexed by month - 1, while the weekday table above is indexed from 0 for Sunday.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

void ExpandVariables(CString& text, CExpansion& x) {
  // Leaves before the environment is asked for anything, as the table below computes its values
  // whether or not their tags occur.
  if (text.Find(kTag) < 0) return;
  IMacroEnvironment& env = x.env;
  const CMacroMoment now = env.Now();
  // Weekday and month index the name tables, so values out of range fall back to Sunday and
  // January.
  const int weekday = now.weekday >= 0 && now.weekday < 7 ? now.weekday : 0;
  const int month = now.month >= 1 && now.month <= 12 ? now.month : 1;
  CString base = env.ProgramFolder() + "Template";
  base.Replace('\\', '/');
  struct Variable {
    const char* tag;
    CString value;
  };
  // The local date and time are fetched only when one of their tags is present; one flag serves
  // both.
  const BOOL local = text.Find("$=<LOCAL_") >= 0;
  // The clock values come from the single moment read above, so day, hour and second agree with
  // one another. The month after wraps round: 12 % 12 + 1 is 1. The year after is the current year
  // plus one whatever the month.
  const Variable variables[] = {
      {"$=<BASEPATH>", base},
      {"$=<PROFILE>", env.UserDataFolder()},
      {"$=<DAY>", Number(now.day)},
      {"$=<HOUR>", Number(now.hour)},
      {"$=<MINUTE>", Number(now.minute)},
      {"$=<SECOND>", Number(now.second)},
      {"$=<WEEKDAY>", Number(weekday)},
      {"$=<WEEKDAY_NAME_FULL>", kWeekdays[weekday]},
      {"$=<WEEKDAY_NAME_ABR>", CString(kWeekdays[weekday]).Left(3)},
      {"$=<WEEKNUM>", Number(now.day / 7 + 1)},
      {"$=<MONTH>", Number(month)},
      {"$=<MONTH+1>", Number(month % 12 + 1)},
      {"$=<MONTH_NAME_FULL>", kMonths[month - 1]},
      {"$=<MONTH_NAME_ABR>", CString(kMonths[month - 1]).Left(3)},
      {"$=<LOCAL_DATE>", local ? env.LocalDate().Left(53) : CString()},
      {"$=<LOCAL_TIME>", local ? env.LocalTime().Left(53) : CString()},
      {"$=<YEAR>", Number(now.year)},
      {"$=<YEAR+1>", Number(now.year + 1)},
      {"$=<LANG>", Number(env.Language())},
      {"$=<WIN9X>", env.IsWindows9x() ? "1" : "0"},
      {"$=<BGCOLOR>", ColourText(env.Colour(0))},
      {"$=<BGICOLOR>", ColourText(env.Colour(1))},
      {"$=<FGCOLOR>", ColourText(env.Colour(2))},
      {"$=<SCREEN_X>", Number(env.ScreenWidth())},
      {"$=<SCREEN_Y>", Number(env.ScreenHeight())},
  };
  // Each tag includes its closing bracket, so the MONTH entry cannot match the start of the
  // MONTH+1 tag and the table needs no particular order for that.
  for (const Variable& variable : variables) {
    ReplaceEverywhere(text, variable.tag, variable.value, x);
  }
}

CString HostOfUrl(const CString& url) {
  // The scheme stays in the result. The search for the slash starts 3 characters on, behind "://",
  // or it would stop at the slashes of the scheme itself. Text without a scheme, or without a
  // later slash, is returned whole.
  const int scheme = url.Find("://");
  if (scheme < 0) return url;
  const int slash = url.Find('/', scheme + 3);
  return slash < 0 ? url : url.Left(slash);
}

// A late function: an argument that still holds a parameter waits for the
// pass after the parameters.
template <class Eval>
void ExpandLateFunction(CString& text, const char* open, CExpansion& x, Eval eval) {
  int cursor = 0;
  while (!x.Over(text)) {
    int start = 0;
    CString construct, argument;
    if (!FindFunction(text, open, cursor, start, construct, argument)) break;
    if (construct.IsEmpty()) break;
    // Evaluated now, the expression would be computed from the parameter tag's own text instead of
    // its value. The tag is stepped over and met again in the second ExpandBasic call of
    // ExpandParametersAndControl.
    if (argument.IsEmpty() || construct.Find("$=<PAR:") >= 0) {
      cursor = start + 1;
      continue;
    }
    const CString result = eval(argument);
    ReplaceEverywhere(text, construct, result, x, start);
    cursor = start + result.GetLength();
  }
}

void ExpandBasic(CString& text, int lateOnly, CExpansion& x) {
  // lateOnly leaves out just the variables; both functions run either way, GETHOST first.
  if (!lateOnly) ExpandVariables(text, x);
  ExpandLateFunction(text, "$=<GETHOST(", x, [](const CString& url) { return HostOfUrl(url); });
  ExpandLateFunction(text, "$=<INTEXPR(", x, [](const CString& expression) {
    return Number(EvaluateIntExpression(expression));
  });
}

// ---- Control constructs (parameters: engine/MacroParameters.cpp; IF blocks:
// engine/MacroConditions.cpp) ------------------------------------------------

// Plain "IF" blocks, then those with a suffix ("IF1", "IF12", ...).
void ExpandAllConditions(CString& text, CExpansion& x) {
  ExpandConditionals("IF", text, x);
  int cursor = 0;
  while (!x.Over(text)) {
    const int found = text.Find("$=<IF", cursor);
    if (found < 0) break;
    const int after = found + 5;
    if (after < text.GetLength() && text[after] == ':') {
      // A plain block still here was not resolved by the call above, so it is passed over.
      cursor = after;
      continue;
    }
    const int colon = text.Find(':', after);
    if (colon < 0) break;
    // For "$=<IF12:" at 0, after is 5 and the colon is at 7, which gives the suffix "12" and the
    // block name "IF12". When ExpandConditionals returns nonzero the search resumes at the same
    // place, so text put there is scanned in turn; on zero it moves one on, or it would find the
    // same tag for ever.
    const CString suffix = text.Mid(after, colon - after);
    // A suffix is a short name; anything else is some other tag.
    if (suffix.IsEmpty() || suffix.GetLength() > 32 || strpbrk(suffix, " \t\r\n<>$/?") != NULL) {
      cursor = found + 1;
      continue;
    }
    // Nothing in front of found can hold a block of this name.
    cursor = ExpandConditionals("IF" + suffix, text, x, found) ? found : found + 1;
  }
}

// The value is read straight from the begin tag, so variables, parameters and random numbers must
// already have been replaced there. The end tag is matched by that value as well: a switch that
// reads 2 at its begin closes only at an end tag reading 2.
void ExpandSwitches(CString& text, CExpansion& x) {
  static const char kBegin[] = "$=<SWITCH-BEGIN:";
  const int beginLength = (int)strlen(kBegin);
  int cursor = 0;
  while (!x.Over(text)) {
    const int start = text.Find(kBegin, cursor);
    if (start < 0) break;
    const int valueEnd = text.Find('>', start + beginLength);
    if (valueEnd < 0) break;
    const CString value = text.Mid(start + beginLength, valueEnd - start - beginLength);
    // An empty value ends the search for the whole text, not just for this switch.
    if (value.IsEmpty()) break;
    const CString close = "$=<SWITCH-END:" + value + ">";
    const int bodyEnd = text.Find(close, valueEnd + 1);
    if (bodyEnd < 0) {  // never completed: left for the final pass
      cursor = start + 1;
      continue;
    }
    // The cases of this switch are those of its own body.
    const CString body = text.Mid(valueEnd + 1, bodyEnd - valueEnd - 1);
    // With the value 2, the text between the begin and end tags of case 2 is taken and the other
    // cases are dropped along with the body.
    CString chosen = RawBetween(body, "$=<CASE-BEGIN:" + value + ">", "$=<CASE-END:" + value + ">");
    // A case that is present but empty counts as not found and DEFAULT is tried. Without a DEFAULT
    // the whole switch is replaced by nothing.
    if (chosen.IsEmpty()) {
      chosen = RawBetween(body, "$=<CASE-BEGIN:DEFAULT>", "$=<CASE-END:DEFAULT>");
    }
    ReplaceEverywhere(text, text.Mid(start, bodyEnd + close.GetLength() - start), chosen, x, start);
    // Stays at start so that a switch inside the chosen text is resolved next.
    cursor = start;
  }
}

// The order matters. Parameters may contain variables, late functions wait for parameters, and
// switches and IF blocks then test finished values, random numbers included. The list functions
// come last, so those in dropped branches are not evaluated. This runs again on the whole text
// after an inclusion, except the escaped form.
void ExpandParametersAndControl(CString& text, CExpansion& x) {
  ExpandBasic(text, 0, x);
  ExpandParameters(text, x);
  ExpandBasic(text, 1, x);
  IMacroEnvironment& env = x.env;
  ForEachOccurrence(text, "$=<RND(", x, [&env](const CString& argument) {
    // atol stops at the comma, so "5,20" gives 5 and 20. A single number is the lower bound, with
    // 9999 as the upper.
    const long low = atol(argument);
    const long high = argument.Find(',') >= 0 ? atol(AfterComma(argument)) : 9999;
    return Number(env.Random((int)low, (int)high));
  });
  ExpandSwitches(text, x);
  ExpandAllConditions(text, x);
  ForEachOccurrence(text, "$=<IN_LIST(", x, [](const CString& argument) {
    // The index counts from 0: "1,red,green,blue" gives "green". An index outside the list gives
    // an empty text, and one that is not a number reads as 0.
    const long index = atol(argument);
    CStringArray items;
    SplitList(AfterComma(argument), items);
    return index >= 0 && index < items.GetSize() ? items[(int)index] : CString();
  });
  ForEachOccurrence(text, "$=<RND_LIST(", x, [&env](const CString& argument) {
    CStringArray items;
    SplitList(argument, items);
    if (items.GetSize() == 0) return CString();
    const int pick = env.Random(0, items.GetSize() - 1);
    // The pick is checked again before it is used as an index, so the list access does not depend
    // on what the environment returns.
    return pick >= 0 && pick < items.GetSize() ? items[pick] : CString();
  });
}

// ---- Inclusion and the functions of the full expansion ---------------------

CString ReadIncluded(const CString& argument, CExpansion& x) {
  // The count covers the whole expansion and rises even when the file turns out to be unreadable.
  // It is what ends a file that includes itself: past the limit the tag is replaced by nothing.
  if (x.inclusions >= kMacroMaxInclusions) return CString();
  ++x.inclusions;
  CString content;
  const CString path = x.env.ResolveTemplatePath(argument);
  if (path.IsEmpty() || !ReadFileToString(path, content)) return CString();
  return content;
}

// One inclusion form: found, replaced, and the loop starts again at 0.
template <class Replace>
void ExpandInclusion(CString& text, const char* open, CExpansion& x, Replace replace) {
  // Searching from 0 each time is needed because the callback may rewrite the whole text, which
  // makes earlier offsets useless. The callback has to take its construct out, or the same tag
  // would be found again.
  while (!x.Over(text)) {
    int start = 0;
    CString construct, argument;
    if (!FindFunction(text, open, 0, start, construct, argument)) break;
    if (construct.IsEmpty() || argument.IsEmpty()) break;
    replace(start, construct, argument);
  }
}

// Each form gets one turn, in this order. A file brought in by a later form can use that form
// again, but a tag of an earlier form in it is no longer looked for.
void ExpandInclusions(CString& text, CExpansion& x) {
  ExpandInclusion(text, "$=<INCLUDEONCE(", x,
                  [&](int start, const CString& construct, const CString& argument) {
                    // Copies are recognised by their raw tag text. They are taken out of the part
                    // behind the first tag before the content is inserted, so the content itself
                    // is not searched for them.
                    const CString content = ReadIncluded(argument, x);
                    CString rest = text.Mid(start + construct.GetLength());
                    ReplaceEverywhere(rest, construct, CString(), x);
                    const CString head = text.Left(start);
                    text = head + content + rest;
                    ++x.replacements;
                    ExpandParametersAndControl(text, x);
                  });
  ExpandInclusion(text, "$=<INCLUDEPATH(", x,
                  [&](int, const CString& construct, const CString& argument) {
                    CString path;
                    // Only the path is inserted and no file is read, yet it uses up the same
                    // inclusion allowance. Beyond that the path is empty.
                    if (x.inclusions < kMacroMaxInclusions) {
                      ++x.inclusions;
                      path = x.env.ResolveTemplatePath(argument);
                    }
                    ReplaceEverywhere(text, construct, path, x);
                    ExpandParametersAndControl(text, x);
                  });
  ExpandInclusion(text, "$=<INCLUDE(", x,
                  [&](int, const CString& construct, const CString& argument) {
                    // The file is read once and put in place of each identical tag; the pass after
                    // it then expands the parameters and blocks that came with it.
                    ReplaceEverywhere(text, construct, ReadIncluded(argument, x), x);
                    ExpandParametersAndControl(text, x);
                  });
  ExpandInclusion(text, "$=<INCLUDEESCAPED(", x,
                  [&](int, const CString& construct, const CString& argument) {
                    // No control pass follows here, unlike the other three forms. Macros in the
                    // escaped text are met only by the later steps of ExpandFull.
                    ReplaceEverywhere(text, construct, EscapedForScript(ReadIncluded(argument, x)),
                                      x);
                  });
}

// Only differences between two results are of use, as the count does not start at a customary
// epoch. The year is taken to begin in March, which puts the leap day last: 29 February 2024 gives
// 739250 and 1 March 2024 gives 739251.
long DayNumber(long year, long month, long day) {
  // Days from the civil calendar (proleptic Gregorian).
  year -= month <= 2;
  // Integer division rounds towards zero, so negative years are moved down by 399 first to land in
  // the right 400-year block.
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yearOfEra = year - era * 400;
  // Months count from March as 0. (153 * m + 2) / 5 is the number of days before month m: 0 for
  // March, 31 for April, 61 for May.
  const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra;
}

BOOL IsValidDate(long year, long month, long day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes the table below. In the leap rule 2000 and 2024 have 29
  // February, 1900 has not.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return FALSE;
  const BOOL leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// The order is day, month, year, and two-digit years are taken as 20xx. On 20 December 2025
// "24/12/25" gives 4; a past date gives a negative number. Fewer than three parts give an empty
// text, an impossible date gives "0".
CString DaysTo(const CString& argument, IMacroEnvironment& env) {
  CString date = argument;
  ReplaceCharacters(date, "/:., ", '\t');
  CStringArray parts;
  SplitString(date, parts, '\t');
  if (parts.GetSize() < 3) return CString();
  long year = atol(parts[2]);
  if (year < 100) year += 2000;
  const long month = atol(parts[1]), day = atol(parts[0]);
  if (!IsValidDate(year, month, day)) return CString("0");
  const CMacroMoment now = env.Now();
  return Number(DayNumber(year, month, day) - DayNumber(now.year, now.month, now.day));
}

// The file and the prefix of a text-list argument.
void SplitTextListArgument(const CString& argument, CString& file, CString& prefix) {
  file = BeforeComma(argument);
  prefix = AfterComma(argument);
  // Quotes are stripped only when the prefix starts with one, so a prefix that merely ends in an
  // apostrophe keeps it. Double quotes go first, then single quotes found inside them.
  if (prefix.Left(1) == "\"") {
    prefix.Trim('"');
  }
  if (prefix.Left(1) == "'") {
    prefix.Trim('\'');
  }
}

CString DeclareTextFile(const CString& argument, CExpansion& x) {
  CString file, prefix;
  SplitTextListArgument(argument, file, prefix);
  CStringArray entries;
  const CString path = x.env.ResolveTemplatePath(file);
  if (path.IsEmpty() || !GetTextListCache().GetEntries(path, prefix, entries, FALSE)) {
    return CString();
  }
  // The array name is derived from the file name: "Profile:quotes.txt" becomes "quotes", and each
  // entry becomes a statement that appends to quotes. The statements do not create the array, so
  // the page has to declare it before them.
  CString name = file;
  if (name.Left(8) == "Profile:") name = name.Mid(8);
  if (name.Find('.') >= 0) name = name.Left(name.Find('.'));
  if (name.Find('\\') >= 0) name = name.Mid(name.Find('\\') + 1);
  CString statements;
  for (int i = 0; i < entries.GetSize(); ++i) {
    CString entry = entries[i];
    // The entry ends up inside a quoted script string, where a single backslash would start an
    // escape sequence.
    entry.Replace("\\", "\\\\");
    statements += name + "[" + name + ".length]=\"" + EscapedForMarkup(entry) + "\";";
  }
  return statements;
}

// Names the side that limits an image fitted into a box. For "800,600,a.jpg" and an image of 1000
// by 500, 500/600 is below 1000/800, so the answer is "width"; equal ratios give "height".
CString HtmlMaxSize(const CString& argument) {
  const long boxWidth = atol(argument);
  const CString rest = AfterComma(argument);
  const long boxHeight = atol(rest);
  const CString path = AfterComma(rest);
  int width = -1, height = -1;
  if (!GetImageFileSize(path, &width, &height) || boxWidth <= 1 || boxHeight <= 1) {
    return CString("none");
  }
  // Bitmaps stored top-down carry a negative height.
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0) return CString("none");
  return (double)height / boxHeight >= (double)width / boxWidth ? CString("height")
                                                                 : CString("width");
}

// A folder named by a template may be a whole disk: its scan stops at this
// depth below it, this many folders and this many files, and when the
// program shuts down.
const int kWallpaperScanDepth = 8;
const int kWallpaperScanFolders = 2000;
const int kWallpaperScanFiles = 20000;
// The scanner lists folders with the system's folder attribute.
const DWORD kFolderAttribute = 0x10;
#ifdef _WIN32
const char kFolderEnd[] = "\\";
#else
const char kFolderEnd[] = "/";
#endif

// One object is handed down through the recursion, so the folder and file limits hold for the
// whole scan and not for each folder.
struct CWallpaperScan {
  CFileInfoArray files;
  int folders = 0;
};

// The files of folder that match masks, and those of its subfolders down to
// depth more levels, in path order.
void ScanWallpaperFolder(const CString& folder, const CString& masks, int depth,
                         CWallpaperScan& scan) {
  static_assert(sizeof(int) == sizeof(LONG), "the shutdown flag is read as the scanner's flag");
  volatile LONG* abort = reinterpret_cast<volatile LONG*>(GetShutdownFlag());
  // Checked on entering each folder, so a shutdown or a full count also ends the calls for the
  // folders still waiting.
  if (*abort || scan.folders >= kWallpaperScanFolders) return;
  ++scan.folders;
  CFileInfoArray found;
  // Subfolders are asked for only while depth is above 0, which is what ends the recursion. The
  // abort flag goes along so that a long listing can stop too.
  found.ScanFolder(folder, masks, 0, CFileInfoArray::kByPath, depth > 0 ? 1 : 0, abort);
  for (int i = 0; i < found.GetSize(); ++i) {
    if (scan.files.GetSize() >= kWallpaperScanFiles) return;
    const CFileInfo& record = found[i];
    // An attribute value of -1 has all bits set and would pass the folder test, so it is excluded
    // first and the record is kept as a file.
    if (record.m_attributes != (DWORD)-1 && (record.m_attributes & kFolderAttribute)) {
      ScanWallpaperFolder(record.GetFilePath() + kFolderEnd, masks, depth - 1, scan);
    } else {
      scan.files.AddFileInfo(record);
    }
  }
}

CString RandomWallpaper(const CString& argument, CExpansion& x) {
  CString options = argument;
  options.MakeLower();
  CString result;
  // The choices are tried in order: "main" wins over a folder scan, which wins over drawing from
  // the environment. Matching uses the lower-case copy, but folder and masks are cut from the
  // original argument to keep their case.
  if (options.Find("main") >= 0) {
    result = x.env.UserDataFolder() + "wp_backgrnd.bmp";
  } else if (options.Find(",fff,") >= 0) {
    const int mark = options.Find(",fff,");
    CString folder = argument.Left(mark);
#ifdef _WIN32
    if (folder.Right(1) != "\\" && folder.Right(1) != "/") folder += "\\";
#else
    if (folder.Right(1) != "/") folder += "/";
#endif
    // 5 is the length of ",fff,". "C:\Pics,fff,*.jpg" has its mark at 7, giving the folder
    // "C:\Pics" and the mask "*.jpg".
    CString masks = argument.Mid(mark + 5);
    if (masks.IsEmpty()) {
      masks = "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.pcx;*.tif;*.tga;*.tiff;*.wmf;*.ico;*.htm;*.html";
    }
    CWallpaperScan scan;
    ScanWallpaperFolder(folder, masks, kWallpaperScanDepth, scan);
    const CFileInfoArray& files = scan.files;
    // With no matching file the result stays empty.
    if (files.GetSize() > 0) {
      const int pick = x.env.Random(0, files.GetSize() - 1);
      if (pick >= 0 && pick < files.GetSize()) result = files[pick].GetFilePath();
    }
  } else {
    const int direction = options.Find("next") >= 0 ? 1 : options.Find("def") >= 0 ? 2 : 0;
    result = x.env.DrawWallpaper(direction, options.Find("num") >= 0);
  }
  return options.Find("jscript") >= 0 ? EscapedForScript(result) : result;
}

void ExpandFull(CString& text, const CMacroRequest* request, CExpansion& x) {
  IMacroEnvironment& env = x.env;
  ExpandParametersAndControl(text, x);
  ExpandInclusions(text, x);
  ReplaceEverywhere(text, "$=<WALLPAPER>", env.UserDataFolder() + "wp_backgrnd.bmp", x);
  // The control pass has already replaced colour tags elsewhere; these three lines still reach
  // those in escaped inclusions.
  ReplaceEverywhere(text, "$=<BGCOLOR>", ColourText(env.Colour(0)), x);
  ReplaceEverywhere(text, "$=<BGICOLOR>", ColourText(env.Colour(1)), x);
  ReplaceEverywhere(text, "$=<FGCOLOR>", ColourText(env.Colour(2)), x);
  // Without a request these four tags stay in the text and the final pass removes them.
  if (request != NULL) {
    ReplaceEverywhere(text, "$=<WALLPAPER_X>", Number(request->width), x);
    ReplaceEverywhere(text, "$=<WALLPAPER_Y>", Number(request->height), x);
    ReplaceEverywhere(text, "$=<WALLPAPER_ORIG>", request->imagePath, x);
    ReplaceEverywhere(text, "$=<THEME>", request->theme, x);
  }
  ForEachFunction(text, "$=<REGKEY(", x, [&env](const CString& argument) {
    CString value;
    // Only names starting with "HKLM:" are looked up; others give an empty text. The first comma
    // parts key from value name, so a key cannot contain one.
    if (argument.Left(5) != "HKLM:") return CString();
    const CString rest = argument.Mid(5);
    const int comma = rest.Find(',');
    const CString key = comma < 0 ? rest : rest.Left(comma);
    const CString name = comma < 0 ? CString() : rest.Mid(comma + 1);
    return env.ReadMachineValue(key, name, value) ? value : CString();
  });
  ForEachFunction(text, "$=<DAYSTO(", x,
                  [&env](const CString& argument) { return DaysTo(argument, env); });
  ForEachFunction(text, "$=<TEXTLINE(", x, [&env](const CString& argument) {
    CString file, prefix;
    SplitTextListArgument(argument, file, prefix);
    const CString path = env.ResolveTemplatePath(file);
    if (path.IsEmpty()) return CString();
    return EscapedForMarkup(GetTextListCache().GetRandomEntry(path, prefix, TRUE));
  });
  {
    // This function has its own loop because an empty argument is valid here and draws with
    // default options. Each tag gets its own picture, and the cursor moves behind the inserted
    // path.
    int cursor = 0;
    while (!x.Over(text)) {
      int start = 0;
      CString construct, argument;
      if (!FindFunction(text, "$=<RND_WALLPAPER(", cursor, start, construct, argument)) break;
      if (construct.IsEmpty()) break;
      const CString result = RandomWallpaper(argument, x);
      ReplaceAt(text, start, construct.GetLength(), result, x);
      cursor = start + result.GetLength();
    }
  }
  ForEachFunction(text, "$=<HTML_MAX_SIZE(", x,
                  [](const CString& argument) { return HtmlMaxSize(argument); });
  ForEachFunction(text, "$=<DECLARE_TEXTFILE(", x,
                  [&x](const CString& argument) { return DeclareTextFile(argument, x); });
  ForEachFunction(text, "$=<DECLARE_URL(", x, [&env](const CString& argument) {
    const CString url = BeforeComma(argument);
    CString fetched;
    // A failed fetch does not leave the tag empty: the message takes the place of the content and
    // is escaped in the same way.
    if (!env.FetchUrl(url, fetched)) fetched = "Failed to load " + url;
    return AfterComma(argument).Find("ASIS") >= 0 ? fetched : EscapedForScript(fetched);
  });
  ForEachFunction(text, "$=<TEST_URL(", x, [&env](const CString& argument) {
    long limit = atol(AfterComma(argument));
    // A missing limit reads as 0 and so becomes 5, as does a negative one.
    if (limit <= 0) limit = 5;
    const CString url = BeforeComma(argument);
    // Offline the answer is "false" without a connection attempt.
    if (env.IsOffline()) return CString("false");
    return CString(env.CheckConnection(url, (unsigned)limit) ? "true" : "false");
  });
  // Variables and late functions can arrive with the results above, for example in a text line, so
  // they are expanded once more.
  ExpandBasic(text, 0, x);
}

// ---- Final pass -----------------------------------------------------------

void JoinItemBlocks(CString& text, CExpansion& x) {
  // A block with the separator ", " and the items a and b, each followed by a marker, becomes "a,
  // b": the marker at the end is cut off and the one between is replaced by the separator.
  static const char kBegin[] = "$=<STRXTR-BEGIN";
  static const char kEnd[] = "$=<STRXTR-END>";
  static const char kItem[] = "$=<STRXTR>";
  const int beginLength = (int)strlen(kBegin), endLength = (int)strlen(kEnd);
  const int itemLength = (int)strlen(kItem);
  int cursor = 0;
  while (!x.Over(text)) {
    const int start = text.Find(kBegin, cursor);
    if (start < 0) break;
    const int end = text.Find(kEnd, start + beginLength);
    if (end < 0) break;
    const CString block = text.Mid(start + beginLength, end - start - beginLength);
    const CString construct = text.Mid(start, end + endLength - start);
    CString items;
    if (!block.IsEmpty()) {
      const int close = block.Find('>');
      if (close < 0) {
        cursor = start + 1;
        continue;
      }
      const CString separator = GetTextBetween(":\"", "\">", block);
      items = block.Mid(close + 1);
      while (items.Replace("$=<STRXTR>$=<STRXTR>", "") > 0) {
      }
      if (items.Left(itemLength) == kItem) items = items.Mid(itemLength);
      if (items.Right(itemLength) == kItem) items = items.Left(items.GetLength() - itemLength);
      // The size after joining is computed beforehand, since a long separator can make the text
      // grow. A marker has 10 characters, so a, marker, b with a separator of 2 gives 12 + 1 * (2
      // - 10) = 4.
      const double joined = (double)items.GetLength() +
                            (double)Occurrences(items, kItem) * (separator.GetLength() - itemLength);
      if (joined > kMacroMaxTextBytes) {
        // Setting the flag makes FinishTemplateText return FALSE, so its caller learns that the
        // text is incomplete.
        x.stopped = true;
        break;
      }
      items.Replace(kItem, separator);
    }
    ReplaceEverywhere(text, construct, items, x);
    cursor = start + items.GetLength();
  }
}

// Expects the text right behind the tag opening. The form with a leading slash is the closing half
// of a pair, and both halves have to be kept for ApplyDesktopPageTags to find its blocks.
BOOL IsSpecialTag(const char* tag) {
  if (tag[0] == '_' || tag[0] == '!') return TRUE;
  return tag[0] == '/' && (tag[1] == '_' || tag[1] == '!');
}

// Removes the tags left, in one scan. A tag met before "DEBUG:TRUE" goes
// everywhere without a trace; from then on removed tags leave a comment.
void RemoveTags(CString& text, int keepSpecial) {
  // Points into the buffer of text, so text must not change before the result is assigned at the
  // very end.
  const char* source = text;
  const int length = text.GetLength();
  std::string out;
  out.reserve((size_t)length);
  CMapStringToPtr removedQuietly;
  BOOL debug = FALSE;
  // Removed tags are remembered only while a "DEBUG:TRUE" may follow.
  const BOOL debugLater = FindFrom(source, length, "$=<DEBUG:TRUE>", 14, 0) >= 0;
  int position = 0;
  for (;;) {
    const int start = FindFrom(source, length, kTag, 3, position);
    const void* close = start < 0 ? NULL : memchr(source + start + 3, '>', (size_t)(length - start - 3));
    // Without a further tag, or with one that never closes, the rest is copied unchanged.
    if (close == NULL) {
      out.append(source + position, (size_t)(length - position));
      break;
    }
    const int end = (int)(static_cast<const char*>(close) - source);
    out.append(source + position, (size_t)(start - position));
    position = end + 1;
    if (keepSpecial && IsSpecialTag(source + start + 3)) {
      out.append(source + start, (size_t)(end + 1 - start));
    } else if (!debugLater && !debug) {
      // No "DEBUG:TRUE" follows: the tag just goes.
    } else {
      const CString tag = text.Mid(start + 3, end - start - 3);
      if (tag == "DEBUG:TRUE") debug = TRUE;
      void* seen = NULL;
      if (!debug) {
        // Remembered so that the same tag stays silent when it turns up again after debugging has
        // been switched on.
        removedQuietly.SetAt(tag, NULL);
      } else if (!removedQuietly.Lookup(tag, seen) &&
                 out.size() + (size_t)tag.GetLength() + 20 + (size_t)(length - position) <=
                     (size_t)kMacroMaxTextBytes) {
        // The comments stop where they would carry the page past the size limit.
        out += "<!-- Skipped '";
        // The fixed wording around the tag is 19 characters, which the 20 in the size test covers.
        out += (const char*)tag;
        out += "' -->";
      }
    }
  }
  text = out.c_str();
}

void Finish(CString& text, int keepSpecial, CExpansion& x) {
  // What stands before the first cut line, and the line itself, is dropped before blocks are
  // joined. Joining has to precede RemoveTags, which would otherwise delete the item markers.
  const int cut = text.Find("$=<PAR:CUTLINE>");
  if (cut >= 0) text = text.Mid(cut + (int)strlen("$=<PAR:CUTLINE>"));
  JoinItemBlocks(text, x);
  RemoveTags(text, keepSpecial);
}

}  // namespace

void ExpandBasicMacros(CString& text, int lateOnly) {
  CExpansionScope scope;
  ExpandBasic(text, lateOnly, scope.Get());
}

void ExpandParameterMacros(CString& text) {
  CExpansionScope scope;
  ExpandParametersAndControl(text, scope.Get());
}

BOOL ExpandTemplateMacrosFor(CString& text, const CMacroRequest* request) {
  CExpansionScope scope;
  ExpandFull(text, request, scope.Get());
  // When this call joined a running expansion, a limit hit earlier in that expansion also makes it
  // FALSE. The text may then be half replaced, and RenderOneTemplate does not draw it.
  return scope.Get().stopped ? FALSE : TRUE;
}

BOOL FinishTemplateText(CString& text, int keepSpecial) {
  // The final pass has a budget of its own.
  CExpansion* outer = t_expansion;
  // With the pointer cleared, the scope below creates a new object instead of joining, even if an
  // expansion is running on this thread.
  t_expansion = nullptr;
  BOOL whole = TRUE;
  {
    // The inner block is needed: the scope's destructor sets the pointer to null, so it must have
    // run before the outer expansion is put back.
    CExpansionScope scope;
    Finish(text, keepSpecial, scope.Get());
    whole = scope.Get().stopped ? FALSE : TRUE;
  }
  t_expansion = outer;
  return whole;
}

void ApplyDesktopPageTags(CString& text, CString featured, CString& background) {
  CExpansionScope scope;
  CExpansion& x = scope.Get();
  // Done first, so that a background block which refers to the featured wallpaper is read with the
  // path already in it.
  ReplaceEverywhere(text, "$=<_WALLPAPER_FEATURED>", featured, x);
  background = RawBetween(text, "$=<_REPLACE_BG>", "$=</_REPLACE_BG>");
  if (background.IsEmpty()) background = featured;
  static const char kOpen[] = "$=<_ADDTOMETA>";
  static const char kClose[] = "$=</_ADDTOMETA>";
  int cursor = 0;
  while (!x.Over(text)) {
    const int start = text.Find(kOpen, cursor);
    if (start < 0) break;
    const int from = start + (int)strlen(kOpen);
    const int end = text.Find(kClose, from);
    if (end < 0) break;
    const CString content = text.Mid(from, end - from);
    if (content.IsEmpty()) {
      // Steps past an empty block, which would otherwise be matched again without end.
      cursor = start + 1;
      continue;
    }
    const CString block = text.Mid(start, end + (int)strlen(kClose) - start);
    ReplaceEverywhere(text, block, CString(), x);
    // The content goes directly behind the opening HTML tag, so a later block ends up in front of
    // an earlier one. The match is on the upper-case tag without attributes.
    ReplaceEverywhere(text, "<HTML>", "<HTML>" + content, x);
    // Text behind the removed block now begins at start or further on, so no following block is
    // missed.
    cursor = start;
  }
}
