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
