#include "engine/MacroParameters.h"

#include <string.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "support/TextBetween.h"

namespace macro_detail {

namespace {

const char kDeclaration[] = "$=<PARDEF:";
const char kStored[] = "$=<PARVAL:";
const char kUse[] = "$=<PAR:";
const char kEscapedEnd[] = ",ESC";
const int kDeclarationLength = sizeof(kDeclaration) - 1;
const int kStoredLength = sizeof(kStored) - 1;
const int kUseLength = sizeof(kUse) - 1;
const int kEscapedEndLength = sizeof(kEscapedEnd) - 1;

// Replaces what with with everywhere and moves tracked by the change of the
// occurrences in front of it.
void ReplaceTracking(CString& text, const CString& what, const CString& with, int& tracked,
                     CExpansion& x) {
  if (what.IsEmpty()) return;
  int before = 0;
  for (int at = text.Find(what); at >= 0 && at < tracked; at = text.Find(what, at + what.GetLength())) {
    ++before;
  }
  ReplaceEverywhere(text, what, with, x);
  if (!x.stopped) tracked += before * (with.GetLength() - what.GetLength());
}

// ---- The walk ---------------------------------------------------------------

// A declaration as the stepwise expansion meets it, and what it replaces:
// uses[0] plain uses, uses[1] escaped ones.
struct CStep {
  std::string name;
  int uses[2] = {0, 0};
  CString values[2];
};

// A "$=<PAR:name>" in the text (end is past its ">") and the step that
// replaces it, -1 for none.
struct CUse {
  int start;
  int end;
  int step;
  int escaped;
};

// The first tag open + name + "=" of every name: the name of a tag is the
// text behind open up to its first "=", as a name never holds one.
std::unordered_map<std::string, int> FirstTagOfEachName(const CString& text, const char* open,
                                                        int openLength) {
  std::unordered_map<std::string, int> first;
  const char* source = text;
  for (int at = FindFrom(source, text.GetLength(), open, openLength, 0); at >= 0;
       at = FindFrom(source, text.GetLength(), open, openLength, at + openLength)) {
    const char* name = source + at + openLength;
    const char* equals = strchr(name, '=');
    if (equals != NULL) first.emplace(std::string(name, (size_t)(equals - name)), at);
  }
  return first;
}

// The declarations in the order the stepwise loop takes them: from the
// start, each search behind the ">" of the one before; it ends at the
// first one without ">" or with nothing in it.
std::vector<CStep> ReadSteps(const CString& text) {
  std::vector<CStep> steps;
  const char* source = text;
  int cursor = 0;
  for (;;) {
    const int start = FindFrom(source, text.GetLength(), kDeclaration, kDeclarationLength, cursor);
    if (start < 0) break;
    const char* declaration = source + start + kDeclarationLength;
    const char* end = strchr(declaration, '>');
    if (end == NULL || end == declaration) break;
    const char* equals = (const char*)memchr(declaration, '=', (size_t)(end - declaration));
    CStep step;
    step.name.assign(declaration, (size_t)((equals != NULL ? equals : end) - declaration));
    steps.push_back(step);
    cursor = (int)(end - source) + 1;
  }
  return steps;
}

// Every "$=<PAR:" that a declaration could replace, with the first step
// whose plain or escaped form names it: once replaced it is gone for the
// steps after.
std::vector<CUse> ReadUses(const CString& text, std::vector<CStep>& steps) {
  std::unordered_map<std::string, int> firstStep;
  for (size_t i = 0; i < steps.size(); ++i) firstStep.emplace(steps[i].name, (int)i);
  std::vector<CUse> uses;
  const char* source = text;
  for (int at = FindFrom(source, text.GetLength(), kUse, kUseLength, 0); at >= 0;
       at = FindFrom(source, text.GetLength(), kUse, kUseLength, at + kUseLength)) {
    const char* name = source + at + kUseLength;
    const size_t length = strcspn(name, ">=");
    if (name[length] != '>') continue;  // no name holds a "="
    CUse use = {at, (int)(name - source + length) + 1, -1, 0};
    const auto plain = firstStep.find(std::string(name, length));
    if (plain != firstStep.end()) use.step = plain->second;
    if (length >= (size_t)kEscapedEndLength &&
        memcmp(name + length - kEscapedEndLength, kEscapedEnd, kEscapedEndLength) == 0) {
      const auto escaped =
          firstStep.find(std::string(name, length - (size_t)kEscapedEndLength));
      if (escaped != firstStep.end() && (use.step < 0 || escaped->second < use.step)) {
        use.step = escaped->second;
        use.escaped = 1;
      }
    }
    if (use.step >= 0) {
      ++steps[(size_t)use.step].uses[use.escaped];
      uses.push_back(use);
    }
  }
  return uses;
}

// The value the stepwise loop reads for a name: FALSE when it would hold a
// "$" (or the text in front of its ">" does), which could make a tag.
bool ReadValue(const CString& text, const std::string& name,
               const std::unordered_map<std::string, int>& stored,
               const std::unordered_map<std::string, int>& declared, CString& value) {
  const auto found = stored.find(name);
  const bool isStored = found != stored.end();
  const auto tag = isStored ? found : declared.find(name);
  value.Empty();
  if (!isStored && tag == declared.end()) return true;
  const std::string open = (isStored ? kStored : kDeclaration) + name + "=";
  const char* raw = (const char*)text + tag->second + open.size();
  const size_t length = strcspn(raw, ">$");
  if (raw[length] == '$') return false;
  if (raw[length] == '>') {
    int position = tag->second;
    value = GetTextBetween(open.c_str(), ">", text, 0, &position);
  }
  if (!isStored && value == "\"\"") value.Empty();
  return true;
}

// A value can stand in the text when it makes no tag: no "$", and no NUL
// (the stepwise replacement would cut the text there).
bool IsInertValue(const CString& value) {
  return strchr(value, '$') == NULL && (int)strlen(value) == value.GetLength();
}

// TRUE when no replaced use can join the text around it into a tag: none
// stands right behind a "$" or "$=", and none inside a tag left open (a
// "$=<" with no ">" after it), where it could be part of a declaration, a
// stored value or another tag a later step searches for.
bool UsesStandApart(const CString& text, const std::vector<CUse>& uses) {
  const char* source = text;
  int lastTag = -1, lastClose = -1, scanned = 0;
  for (const CUse& use : uses) {
    for (; scanned < use.start; ++scanned) {
      if (source[scanned] == '>') lastClose = scanned;
      if (source[scanned] == '$' && source[scanned + 1] == '=' && source[scanned + 2] == '<')
        lastTag = scanned;
    }
    const int before = use.start;
    if (before >= 1 && source[before - 1] == '$') return false;
    if (before >= 2 && source[before - 2] == '$' && source[before - 1] == '=') return false;
    if (lastTag >= 0 && lastClose < lastTag) return false;
  }
  return true;
}

// The text with the uses of the first done steps replaced, and the plain
// uses of the step after them too when plainToo.
void ReplaceUses(CString& text, const std::vector<CUse>& uses, const std::vector<CStep>& steps,
                 int done, bool plainToo) {
  std::string out;
  const char* source = text;
  int position = 0;
  for (const CUse& use : uses) {
    if (use.step > done || (use.step == done && (!plainToo || use.escaped))) continue;
    out.append(source + position, (size_t)(use.start - position));
    const CString& value = steps[(size_t)use.step].values[use.escaped];
    out.append((const char*)value, (size_t)value.GetLength());
    position = use.end;
  }
  if (position == 0) return;
  out.append(source + position, (size_t)(text.GetLength() - position));
  text = out.c_str();
}

// Charges what ReplaceEverywhere charges for one form of a step (0 plain,
// 1 escaped) over a text of length bytes, which follows the change. TRUE
// when the uses were replaced; the expansion may have stopped either way.
bool ChargeReplacement(const CStep& step, int form, int& length, CExpansion& x) {
  const int count = step.uses[form];
  if (count == 0 || x.stopped) return false;
  const int whatLength = kUseLength + (int)step.name.size() + (form ? kEscapedEndLength : 0) + 1;
  const double grown =
      (double)length + (double)count * ((double)step.values[form].GetLength() - whatLength);
  if (grown > kMacroMaxTextBytes) {
    x.stopped = true;
    return false;
  }
  x.replacements += count;
  x.Charge(grown);
  length = (int)grown;
  return true;
}

}  // namespace

void ExpandParametersStepwise(CString& text, CExpansion& x) {
  int cursor = 0;
  while (!x.Over(text)) {
    int start = text.Find(kDeclaration, cursor);
    if (start < 0) break;
    const int end = text.Find('>', start + kDeclarationLength);
    if (end < 0) break;
    const CString declaration = text.Mid(start + kDeclarationLength, end - start - kDeclarationLength);
    if (declaration.IsEmpty()) break;
    const int equals = declaration.Find('=');
    const CString name = equals < 0 ? declaration : declaration.Left(equals);
    CString value;
    const CString stored = kStored + name + "=";
    if (text.Find(stored) >= 0) {
      value = GetTextBetween(stored, ">", text);
    } else {
      value = GetTextBetween(kDeclaration + name + "=", ">", text);
      if (value == "\"\"") value.Empty();
    }
    ReplaceTracking(text, kUse + name + ">", value, start, x);
    ReplaceTracking(text, kUse + name + kEscapedEnd + ">", EscapedForScript(value), start, x);
    cursor = start + kDeclarationLength + declaration.GetLength() + 1;
  }
}

bool ExpandParametersAtOnce(CString& text, CExpansion& x) {
  if (x.stopped || (int)strlen(text) != text.GetLength()) return false;
  std::vector<CStep> steps = ReadSteps(text);
  const std::vector<CUse> uses = ReadUses(text, steps);
  if (!UsesStandApart(text, uses)) return false;
  const auto stored = FirstTagOfEachName(text, kStored, kStoredLength);
  const auto declared = FirstTagOfEachName(text, kDeclaration, kDeclarationLength);
  for (CStep& step : steps) {
    if (step.uses[0] + step.uses[1] == 0) continue;
    if (!ReadValue(text, step.name, stored, declared, step.values[0])) return false;
    step.values[1] = EscapedForScript(step.values[0]);
    if (!IsInertValue(step.values[0]) || !IsInertValue(step.values[1])) return false;
  }
  // The budget is charged as the stepwise loop charges it: a step per
  // declaration and one more that finds none, and each replacement; where
  // it stops, the text is what the loop would have left.
  int length = text.GetLength();
  const int count = (int)steps.size();
  for (int i = 0; i < count; ++i) {
    if (x.Over(length)) {
      ReplaceUses(text, uses, steps, i, false);
      return true;
    }
    const CStep& step = steps[(size_t)i];
    const bool plain = ChargeReplacement(step, 0, length, x);
    const bool escaped = ChargeReplacement(step, 1, length, x);
    if (x.stopped) {
      if (escaped) ReplaceUses(text, uses, steps, i + 1, false);
      else ReplaceUses(text, uses, steps, i, plain);
      return true;
    }
  }
  x.Over(length);
  ReplaceUses(text, uses, steps, count, false);
  return true;
}

void ExpandParameters(CString& text, CExpansion& x) {
  if (!ExpandParametersAtOnce(text, x)) ExpandParametersStepwise(text, x);
}

}  // namespace macro_detail
