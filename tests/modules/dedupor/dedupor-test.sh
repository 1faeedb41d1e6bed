#!/bin/bash
# The duplicate finder under Wine, through dk_dedupor.exe, over the picture
# tree of make-dupes-fixture.sh: the pairs it shows against the truth file,
# the automatic marking and the deletion into Wine's trash, a refused
# deletion, and an empty list.
#   dedupor-test.sh path/to/dk_dedupor.exe FIXTURE-FOLDER
set -u
EXE=$(realpath "$1")
FIXTURE=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkdedupor.XXXXXX")
TRASH="$HOME/.local/share/Trash/files"
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: expected '$3', got '$2'"; fi; }
# A Unix path as Wine names it.
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

# A fresh copy of the tree in $WORK/tree and its list in $WORK/list, in
# the fixture's order.
fresh_tree() {
  rm -rf "$WORK/tree" "$WORK/list"
  cp -r "$FIXTURE/tree" "$WORK/tree"
  while read -r rel; do winpath "$WORK/tree/$rel"; printf '\r\n'; done <"$FIXTURE/order" >"$WORK/list"
}
# Runs the tool over the list with the given options; output in $WORK/out.
run() {
  wine "$EXE" "$@" "@$(winpath "$WORK/list")" 2>/dev/null </dev/null | tr -d '\r' >"$WORK/out"
  grep -v '^pair: ' "$WORK/out" | sed 's/^/    | /'
  grep -q '^pair: ' "$WORK/out" && echo "    | ($(grep -c '^pair: ' "$WORK/out") pair lines)"
  return 0
}
result() { tr -d '\r' <"$WORK/out" | sed -n 's/^result: //p'; }
# Tree-relative names of the paths in the pair lines, as groups: each line
# one group, its members sorted, the lines sorted.
pair_groups() {
  local prefix
  prefix="Z:$WORK/tree/"
  sed -n 's/^pair: //p' "$WORK/out" | awk -v prefix="$prefix" '
    function root(x) { while (parent[x] != x) x = parent[x]; return x }
    function strip(p) { gsub(/\\/, "/", p); if (index(p, prefix) == 1) p = substr(p, length(prefix) + 1); return p }
    { split($0, side, / \| /); a = strip(side[1]); b = strip(side[2]);
      if (!(a in parent)) parent[a] = a; if (!(b in parent)) parent[b] = b;
      ra = root(a); rb = root(b); if (ra != rb) parent[ra] = rb }
    END { for (x in parent) members[root(x)] = members[root(x)] " " x;
          for (r in members) print members[r] }' |
    while read -r line; do echo "$line" | tr ' ' '\n' | sort | tr '\n' ' ' | sed 's/ $//'; echo; done | sort
}
truth_groups() {
  while read -r line; do echo "$line" | tr ' ' '\n' | sort | tr '\n' ' ' | sed 's/ $//'; echo; done \
    <"$FIXTURE/truth" | sort
}
exists() { [ -e "$WORK/tree/$1" ] && echo yes || echo no; }
in_trash() { [ -e "$TRASH/$(basename "$1")" ] && echo yes || echo no; }
mkdir -p "$TRASH" "$HOME/.local/share/Trash/info"

echo "== every pair shown, joined, gives the groups"
fresh_tree
run --log-pairs
check "groups of the pairs" "$(pair_groups)" "$(truth_groups)"
check "no near-miss, solo or broken file in a pair" \
  "$(grep -cE '^pair: .*(n1|solo|broken)' "$WORK/out")" "0"
check "nothing marked" "$(result)" "0"

# The files of each group that auto mode deletes: all but the first in list
# order and the zip members.
marked_files() { while read -r first rest; do for f in $rest; do case $f in *.zip/*) ;; *) echo "$f";; esac; done; done <"$FIXTURE/truth"; }
kept_files() { grep -vxF -f <(marked_files) "$FIXTURE/order"; }
expected_count=$(marked_files | wc -l)

echo "== auto mode, answered Yes: the loose copies go to the trash"
fresh_tree
rm -rf "$TRASH"/* "$HOME/.local/share/Trash/info"/*
run --auto --answer=yes
check "result" "$(result)" "$expected_count"
bad=0
while read -r f; do
  [ "$(exists "$f")" = no ] || { fail "$f still in the tree"; bad=1; }
  [ "$(in_trash "$f")" = yes ] || { fail "$f not in the trash"; bad=1; }
done < <(marked_files)
while read -r f; do
  case $f in *.zip/*) continue;; esac
  [ "$(exists "$f")" = yes ] || { fail "$f was deleted"; bad=1; }
done < <(kept_files)
[ -e "$WORK/tree/zips/set.zip" ] || { fail "the archive was deleted"; bad=1; }
[ $bad = 0 ] && echo "ok: marked files in the trash, all else in place"
check "no notice of failures" "$(grep -c 'could not be deleted' "$WORK/out")" "0"

echo "== auto mode, answered No: nothing moves"
fresh_tree
run --auto --answer=no
check "result" "$(result)" "$expected_count"
check "files in the tree" "$(cd "$WORK/tree" && find . -type f | wc -l)" "$(cd "$FIXTURE/tree" && find . -type f | wc -l)"

echo "== an empty list ends without a question"
printf '\r\n\r\n' >"$WORK/list"
run --auto --answer=yes
check "result" "$(result)" "0"
check "no question" "$(grep -c '^box:' "$WORK/out")" "0"

# ---- real clicks, inside a Wine desktop ----
DESKTOP=dkdedupor$$
# Starts the tool over the listed tree files (relative names) in the
# desktop; waits for the first pair.
start_clicks() {
  fresh_tree
  for f in "$@"; do winpath "$WORK/tree/$f"; printf '\r\n'; done >"$WORK/list"
  rm -f "$WORK/out"
  wine explorer "/desktop=$DESKTOP,1024x768" "$EXE" --rects "@$(winpath "$WORK/list")" >"$WORK/out" 2>&1 </dev/null &
  CLICKS_PID=$!
  wait_for '^shown:'
}
wait_for() {
  for _ in $(seq 1 150); do
    [ -f "$WORK/out" ] && tr -d '\r' <"$WORK/out" | grep -q "$1" && return 0
    sleep 0.2
  done
  return 1
}
# The centre of the last rectangle printed for id ("rect" or "box-rect").
centre() { tr -d '\r' <"$WORK/out" | awk -v kind="$1" -v id="$2" '$1==kind && $2==id {x=int(($3+$5)/2); y=int(($4+$6)/2)} END {print x, y}'; }
last_state() { tr -d '\r' <"$WORK/out" | awk -v id="$1" '$1=="rect" && $2==id {s=$7} END {print s}'; }
click() { xdotool mousemove $1 $2 click 1; sleep 0.5; }
end_clicks() {
  wait_for '^result:' || fail "the tool did not end"
  kill "$CLICKS_PID" 2>/dev/null
  wait "$CLICKS_PID" 2>/dev/null
  tr -d '\r' <"$WORK/out" | grep -E '^(shown|box-open|result)' | sed 's/^/    | /'
}

echo "== clicks: right Delete, then OK and Yes; the zip member's side is disabled"
rm -rf "$TRASH"/* "$HOME/.local/share/Trash/info"/*
start_clicks a/g1.jpg b/g1-copy.jpg a/g2.jpg zips/set.zip/g2-zipped.jpg
click $(centre rect 4003)
wait_for 'shown: .* 2-3/4' || fail "the second pair was not shown"
check "Delete beside the zip member" "$(last_state 4003)" "disabled"
check "Delete of the other side" "$(last_state 4002)" "enabled"
click $(centre rect 1)
wait_for '^box-rect 6' && click $(centre box-rect 6)
end_clicks
check "result" "$(result)" "1"
check "the marked file left the tree" "$(exists b/g1-copy.jpg)" "no"
check "the marked file is in the trash" "$(in_trash b/g1-copy.jpg)" "yes"
check "its original stays" "$(exists a/g1.jpg)" "yes"

echo "== clicks: the close box asks, No keeps everything"
start_clicks a/g1.jpg b/g1-copy.jpg a/g2.jpg b/g2-copy.jpg
click $(centre rect 4003)
wait_for 'shown: .* 2-3/4' || fail "the second pair was not shown"
click $(centre rect close)
wait_for '^box-rect 7' && click $(centre box-rect 7)
end_clicks
check "result" "$(result)" "1"
check "asked once" "$(grep -c '^box-open: .*really want to delete' "$WORK/out")" "1"
check "the marked file stays" "$(exists b/g1-copy.jpg)" "yes"

if [ $failures -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all checks passed"
