#!/usr/bin/env bash
# Times an asset build of many generated scripts through vetrasc_add_scripts,
# with Ninja on every core and the release tool installed as a package: the
# configure, the full build, a rebuild with nothing to do and a rebuild after
# touching one script, each the median of ROUNDS runs.
#
#   bench/asset_build.sh [SCRIPTS [ROUNDS]]     default 5000 scripts, 5 rounds
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-5000}
rounds=${2:-5}
jobs=$(nproc)

source "$root/bench/asset_project.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
install_release "$root" "$work/prefix"
write_asset_project "$work/assets" "$count"

build="$work/build"
# Seconds, to the millisecond, that the command takes.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >"$work/step.log" 2>&1 || { cat "$work/step.log" >&2; return 1; }
  end=$(date +%s%N)
  printf '%d.%03d\n' $(((end - start) / 1000000000)) $(((end - start) / 1000000 % 1000))
}
median() { sort -n | sed -n "$(((rounds + 1) / 2))p"; }

configure=() full=() noop=() touched=()
for ((round = 0; round < rounds; ++round)); do
  rm -rf "$build"
  configure+=("$(seconds cmake -S "$work/assets" -B "$build" -G Ninja \
                 -DCMAKE_PREFIX_PATH="$work/prefix")")
  full+=("$(seconds ninja -C "$build" -j "$jobs")")
  noop+=("$(seconds ninja -C "$build" -j "$jobs")")
  touch "$work/assets/textures/group$((count / 200))/script$((count / 2)).txt"
  touched+=("$(seconds ninja -C "$build" -j "$jobs")")
done
compiled=$(find "$build/textures" -name '*.kvb' | wc -l)
((compiled == count)) || { echo "only $compiled of $count scripts compiled" >&2; exit 1; }

echo "$count scripts, Ninja -j $jobs, median of $rounds rounds:"
echo "| configure | full build | no-op rebuild | one script touched |"
echo "|---:|---:|---:|---:|"
printf '| %s s | %s s | %s s | %s s |\n' \
  "$(printf '%s\n' "${configure[@]}" | median)" "$(printf '%s\n' "${full[@]}" | median)" \
  "$(printf '%s\n' "${noop[@]}" | median)" "$(printf '%s\n' "${touched[@]}" | median)"
