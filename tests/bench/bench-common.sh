# Shared by the benchmark scripts (sourced).

# best_of_n RUNS DECIMALS COMMAND...: runs the command RUNS times and prints
# the shortest wall-clock time in milliseconds with DECIMALS decimals.
best_of_n() {
  local runs=$1 decimals=$2 best=""
  shift 2
  for _ in $(seq "$runs"); do
    local start end us
    start=$(date +%s%N); "$@" >/dev/null 2>&1; end=$(date +%s%N)
    us=$(( (end - start) / 1000 ))
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  awk -v us="$best" -v d="$decimals" 'BEGIN { printf "%.*f", d, us / 1000 }'
}

# build_of EXE: the build folder (the one with CMakeCache.txt) that holds
# the program.
build_of() {
  local build
  build=$(dirname "$1")
  while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
  echo "$build"
}

# say_build BUILD: prints which Windows build a benchmark measures.
say_build() {
  local arch=i686
  grep -q '^CMAKE_TOOLCHAIN_FILE:.*mingw-x86_64' "$1/CMakeCache.txt" 2>/dev/null && arch=x86_64
  echo "measured build: $1 ($arch under Wine)"
}

# ratio VALUE REFERENCE: VALUE / REFERENCE with two decimals, or "-" when
# the reference is no usable time (zero or negative under load).
ratio() {
  awk -v v="$1" -v r="$2" 'BEGIN { if (r > 0.001) printf "%.2f", v / r; else printf "-" }'
}
