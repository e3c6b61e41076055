#!/usr/bin/env bash
# Processor time of a full asset build through vetrasc_add_scripts against a
# plain Ninja file that runs vetrasc once per script, on the same generated
# scripts and with the release programs installed as a package: user plus
# system time of Ninja and of every process it starts, the median of ROUNDS
# builds of each, taken in turn. Both builds' outputs are compared byte for
# byte. The target: the helper takes at most 1.3 times the plain file's time.
#
#   bench/asset_build_vs_ninja.sh [SCRIPTS [ROUNDS [JOBS]]]   default 2000 scripts, 5 rounds, -j 8
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-2000}
rounds=${2:-5}
jobs=${3:-8}
target=1.3

source "$root/bench/asset_project.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
install_release "$root" "$work/prefix"
write_asset_project "$work/assets" "$count"

# The plain file names every file relative to its folder, where Ninja runs,
# since vetrasc takes no absolute names; Ninja makes the output folders.
plain="$work/plain"
mkdir -p "$plain"
{
  printf 'rule vetrasc\n  command = %s /file $in /out $out\n' "$work/prefix/bin/vetrasc"
  (cd "$work/assets" && find textures -name '*.txt' | sort) | while read -r script; do
    printf 'build %s.kvb: vetrasc ../assets/%s\n' "${script%.txt}" "$script"
  done
} >"$plain/build.ninja"

# "WALL CPU": seconds of the command, to the millisecond, by the clock and of
# processor time (user and system, its child processes included).
measure() {
  local TIMEFORMAT='%3R %3U %3S' times
  times=$({ time "$@" >"$work/step.log" 2>&1; } 2>&1) || { cat "$work/step.log" >&2; return 1; }
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$times"
}

plain_build() {
  rm -rf "$plain/textures" "$plain/.ninja_log"
  measure ninja -C "$plain" -j "$jobs"
}

helper_build() {
  rm -rf "$work/build"
  cmake -S "$work/assets" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
  measure ninja -C "$work/build" -j "$jobs"
}

# Alternating which goes first spreads a change in the machine's load over both.
plain_times=() helper_times=()
for ((round = 0; round < rounds; ++round)); do
  if ((round % 2)); then
    helper_times+=("$(helper_build)")
    plain_times+=("$(plain_build)")
  else
    plain_times+=("$(plain_build)")
    helper_times+=("$(helper_build)")
  fi
done

compiled=0
while read -r output; do
  cmp -s "$plain/$output" "$work/build/$output" ||
    { echo "$output differs between the two builds" >&2; exit 1; }
  ((++compiled))
done < <(cd "$plain" && find textures -name '*.kvb')
((compiled == count)) || { echo "only $compiled of $count scripts compiled" >&2; exit 1; }

# The median of field $1 of the lines on standard input.
median() { cut -d' ' -f"$1" | sort -n | sed -n "$(((rounds + 1) / 2))p"; }
plain_wall=$(printf '%s\n' "${plain_times[@]}" | median 1)
plain_cpu=$(printf '%s\n' "${plain_times[@]}" | median 2)
helper_wall=$(printf '%s\n' "${helper_times[@]}" | median 1)
helper_cpu=$(printf '%s\n' "${helper_times[@]}" | median 2)

echo "$count scripts, Ninja -j $jobs, median of $rounds rounds each:"
echo "| full build | wall time | processor time | per script |"
echo "|---|---:|---:|---:|"
awk -v count="$count" -v pw="$plain_wall" -v pc="$plain_cpu" -v hw="$helper_wall" \
    -v hc="$helper_cpu" -v target="$target" 'BEGIN {
  printf "| plain Ninja file running vetrasc | %.2f s | %.2f s | %.2f ms |\n", pw, pc, pc * 1000 / count
  printf "| vetrasc_add_scripts | %.2f s | %.2f s | %.2f ms |\n", hw, hc, hc * 1000 / count
  ratio = hc / pc
  printf "Processor time, helper against plain: %.2f (target at most %.1f: %s)\n", ratio, target,
         ratio <= target ? "met" : "missed"
}'
