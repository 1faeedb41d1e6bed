#include "engine/MacroConditions.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace macro_detail {

CString EvaluateCondition(const CString& content) {
  // A content without "?" has no text to keep.
  const int question = content.Find('?');
  if (question < 0) return CString();
  static const char* const kOperators[] = {"==", "!=", ">=", "<=", ">", "<", ".gt.", ".lt."};
  // Only the condition in front of the "?" can hold the operator.
  const CString condition = content.Left(question);
  int op = -1, at = -1;
  for (int i = 0; i < 8 && op < 0; ++i) {
    const int found = condition.Find(kOperators[i]);
    if (found >= 0) {
      op = i;
      at = found;
    }
  }
  if (op < 0) return question >= 2 ? content.Mid(question + 1) : CString();
  const CString left = Decoded(content.Left(at));
  const CString rest = content.Mid(at + (int)strlen(kOperators[op]));
  const int mark = rest.Find('?');
  const CString right = Decoded(rest.Left(mark));
  const CString result = rest.Mid(mark + 1);
  const BOOL empty = right == "\"\"";
  const long a = atol(left), b = atol(right);
  BOOL holds = FALSE;
  switch (op) {
    case 0: holds = empty ? left.IsEmpty() : left == right; break;
    case 1: holds = empty ? !left.IsEmpty() : left != right; break;
    case 2: holds = empty || a >= b; break;
    case 3: holds = empty || a <= b; break;
    case 4: case 6: holds = empty || a > b; break;
    default: holds = empty || a < b; break;
  }
  return holds ? result : CString();
}

namespace {

// A block of the walk: where it stands (end is past its close) and its
// construct (the index of its text among the texts met).
struct CBlock {
  int start;
  int end;
  int construct;
};

// One text of a block, evaluated once, with the number of its copies.
struct CConstruct {
  int length;
  CString result;
  int copies;
  bool replaced;
};

// What the stepwise loop meets, in order: a block whose text is new (a
// step), or an empty one (a step too); copies of earlier blocks are no
// steps, as the first one replaced them.
struct CEvent {
  int construct;  // -1: an empty block
};

// The text with the blocks whose construct was replaced given its result.
void ReplaceBlocks(CString& text, const std::vector<CBlock>& blocks,
                   const std::vector<CConstruct>& constructs) {
  std::string out;
  const char* source = text;
  int position = 0;
  for (const CBlock& block : blocks) {
    const CConstruct& construct = constructs[(size_t)block.construct];
    if (!construct.replaced) continue;
    out.append(source + position, (size_t)(block.start - position));
    out.append((const char*)construct.result, (size_t)construct.result.GetLength());
    position = block.end;
  }
  if (position == 0) return;
  out.append(source + position, (size_t)(text.GetLength() - position));
  text = out.c_str();
}

}  // namespace

BOOL ExpandConditionalsStepwise(const CString& name, CString& text, CExpansion& x, int from) {
  const CString open = "$=<" + name + ":";
  const CString close = "/" + name + ">";
  BOOL changed = FALSE;
  int cursor = from;
  while (!x.Over(text)) {
    const int start = text.Find(open, cursor);
    if (start < 0) break;
    const int contentStart = start + open.GetLength();
    const int end = text.Find(close, contentStart);
    if (end < 0) break;
    if (end == contentStart) {  // empty: left for the final pass
      cursor = start + 1;
      continue;
    }
    const CString construct = text.Mid(start, end + close.GetLength() - start);
    // The block, its content and the condition's parts are copies.
    x.Charge(6.0 * construct.GetLength());
    ReplaceEverywhere(text, construct, EvaluateCondition(text.Mid(contentStart, end - contentStart)),
                      x, start);
    changed = TRUE;
    cursor = start;
  }
  return changed;
}


bool ExpandConditionalsAtOnce(const CString& name, CString& text, CExpansion& x, int from,
                                 BOOL& changed) {
  changed = FALSE;
  const int length = text.GetLength();
  if (x.stopped || from < 0 || (int)strlen(text) != length) return false;
  const std::string open = "$=<" + std::string((const char*)name) + ":";
  const std::string close = "/" + std::string((const char*)name) + ">";
  const int openLength = (int)open.size(), closeLength = (int)close.size();
  const char* source = text;
  std::vector<CBlock> blocks;
  std::vector<CConstruct> constructs;
  std::vector<CEvent> events;
  std::unordered_map<std::string, int> known;
  int cursor = from;
  for (;;) {
    const int start = FindFrom(source, length, open.c_str(), openLength, cursor);
    if (start < 0) break;
    const int contentStart = start + openLength;
    const int end = FindFrom(source, length, close.c_str(), closeLength, contentStart);
    if (end < 0) break;
    if (end == contentStart) {
      events.push_back({-1});
      cursor = start + 1;
      continue;
    }
    // A block right behind "$" or "$=" could join its result into a tag.
    if (start >= 1 && source[start - 1] == '$') return false;
    if (start >= 2 && source[start - 2] == '$' && source[start - 1] == '=') return false;
    // A block inside this one could be a copy of an earlier block, which
    // the stepwise loop would replace before this one.
    if (FindFrom(source, end, open.c_str(), openLength, start + 1) >= 0) return false;
    const int blockEnd = end + closeLength;
    const auto found = known.emplace(std::string(source + start, (size_t)(blockEnd - start)),
                                     (int)constructs.size());
    if (found.second) {
      const CString result =
          EvaluateCondition(CString(source + contentStart, end - contentStart));
      // A result holding a "$" could make a block the loop expands next.
      if (strchr(result, '$') != NULL || (int)strlen(result) != result.GetLength()) return false;
      constructs.push_back({blockEnd - start, result, 0, false});
      events.push_back({found.first->second});
    }
    ++constructs[(size_t)found.first->second].copies;
    blocks.push_back({start, blockEnd, found.first->second});
    cursor = blockEnd;
  }
  // The budget is charged as the stepwise loop charges it: a step per
  // event and one that ends the loop, the copying of each new block and
  // the replacement of its copies.
  int textLength = length;
  for (const CEvent& event : events) {
    if (x.Over(textLength)) break;
    if (event.construct < 0) continue;
    CConstruct& construct = constructs[(size_t)event.construct];
    x.Charge(6.0 * construct.length);
    changed = TRUE;
    if (x.stopped) break;
    const double grown = (double)textLength + (double)construct.copies *
                                                  ((double)construct.result.GetLength() -
                                                   construct.length);
    if (grown > kMacroMaxTextBytes) {
      x.stopped = true;
      break;
    }
    construct.replaced = true;
    x.replacements += construct.copies;
    x.Charge(grown);
    textLength = (int)grown;
  }
  if (!x.stopped) x.Over(textLength);
  ReplaceBlocks(text, blocks, constructs);
  return true;
}

BOOL ExpandConditionals(const CString& name, CString& text, CExpansion& x, int from) {
  BOOL changed = FALSE;
  if (ExpandConditionalsAtOnce(name, text, x, from, changed)) return changed;
  return ExpandConditionalsStepwise(name, text, x, from);
}

}  // namespace macro_detail
