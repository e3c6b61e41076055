#!/usr/bin/env bash
# Times the release vetrasc against luac 5.4 ("luac5.4 -p") as a user runs
# them, on inputs of the same size and shape made by bench_generate, and
# prints per shape and size: the time ratio, the throughput and peak memory of
# each, the start-up instructions on the examples, and the targets met.
#
#   bench/compare.sh [MEGABYTES...]     sizes of the scaled inputs, default 1 10 100
#
# vetrasc writes its compiled file (into the temporary directory) and prints
# one line; luac -p writes nothing. Both are timed with that difference.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
sizes=("$@")
((${#sizes[@]})) || sizes=(1 10 100)

install_missing() {
  local missing=() package
  for package in lua5.4 hyperfine valgrind time strace python3; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}" >&2
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

install_missing
(cd "$root" && cmake --workflow --preset bench >/dev/null)
vetrasc="$root/build/bench/vetrasc"
generate="$root/build/bench/bench/bench_generate"
luac=$(command -v luac5.4)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# vetrasc takes no absolute paths: every file is named relative to $work.
cd "$work"
: >rows.tsv
: >work.tsv

# Times vetrasc and luac on every NAME.txt and NAME.lua of one group in
# ROUNDS hyperfine calls of RUNS runs of each command, after WARMUP runs; any
# further options go to hyperfine. hyperfine runs one command after the
# other, so the rounds alternate them, and the ratios are taken within each
# round: a machine that slows down for a while slows both sides alike.
time_group() {
  local group=$1 rounds=$2 warmup=$3 runs=$4 round name
  shift 4
  local options=() commands=()
  while (($#)) && [[ $1 == -* ]]; do
    options+=("$1")
    shift
  done
  for name in "$@"; do
    commands+=("'$vetrasc' /file $name.txt /out out.kvb" "'$luac' -p $name.lua")
  done
  for ((round = 1; round <= rounds; ++round)); do
    hyperfine -N --warmup "$warmup" --runs "$runs" --style none "${options[@]}" \
      --export-json "time.$group.$round.json" "${commands[@]}" >/dev/null 2>>hyperfine.log
  done
}

# Peak resident memory in bytes of one run of the command; the number of
# lines it printed is left in lines.txt.
peak_memory() {
  { /usr/bin/time -f %M -o rss.txt "$@" || true; } | wc -l >lines.txt
  echo $(($(tail -n 1 rss.txt) * 1024))
}

# Instructions executed by one run of the command, start-up included.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$@" >/dev/null 2>&1 || true
  sed -n 's/^totals: //p' callgrind.out
}

# Adds the row of one input: shape, name, bytes, the peak memory of each
# and the lines vetrasc printed.
record() {
  local shape=$1 name=$2 vmem lines
  vmem=$(peak_memory "$vetrasc" /file "$name.txt" /out out.kvb)
  lines=$(<lines.txt)
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$shape" "$name" "$(stat -c %s "$name.txt")" "$vmem" \
    "$(peak_memory "$luac" -p "$name.lua")" "$lines" >>rows.tsv
}

# Records vetrasc's instructions on NAME.txt: unlike time, they do not
# depend on what else the machine is doing, so they show the growth of the
# work itself.
count_instructions() {
  printf '%s\t%s\n' "$1" "$(instructions "$vetrasc" /file "$1.txt" /out out.kvb)" >>work.tsv
}

# Fails loudly when an input that should compile does not.
check_compiles() {
  "$vetrasc" /file "$1.txt" /out out.kvb >/dev/null || { echo "vetrasc rejects $1.txt" >&2; exit 1; }
  "$luac" -p "$1.lua" || { echo "luac rejects $1.lua" >&2; exit 1; }
}

echo "Measuring in $work (sizes: ${sizes[*]} MB)" >&2
: >startup.tsv
small=()
for example in "$root"/examples/*.txt; do
  name=$("$generate" . example "$example")
  small+=("$name")
  printf '%s\t%s\t%s\n' "$name" "$(instructions "$vetrasc" /file "$name.txt" /out out.kvb)" \
    "$(instructions "$luac" -p "$name.lua")" >>startup.tsv
done
small+=("$("$generate" . chain-fit)")
for name in "${small[@]}"; do
  check_compiles "$name"
  record "$([[ $name == chain-fit ]] && echo chain-fit || echo example)" "$name"
done
time_group small 5 3 10 "${small[@]}"

# Each shape's sizes are timed in one group, so that the growth from one size
# to the next is taken within each round too.
for shape in comments nocode nesting; do
  names=()
  for megabytes in "${sizes[@]}"; do
    name=$("$generate" . "$shape" "$((megabytes * 1000000))")
    check_compiles "$name"
    record "$shape" "$name"
    count_instructions "$name"
    names+=("$name")
  done
  echo "  $shape" >&2
  time_group "$shape" 5 1 3 "${names[@]}"
  for name in "${names[@]}"; do rm -f "$name.txt" "$name.lua"; done
done

# A left chain past the buffer prints one diagnostic per code byte that does
# not fit; each should cost one formatted line and one write, and nothing
# more. vetrasc's status is then 1, and its runs take seconds, so they are few.
names=()
for megabytes in "${sizes[@]}"; do
  name=$("$generate" . chain "$((megabytes * 1000000))")
  record chain "$name"
  # Each printed line costs about a thousand instructions, which callgrind runs
  # far slower than the machine: only the small chains are counted.
  ((megabytes > 1)) || count_instructions "$name"
  names+=("$name")
done
# Counting the writes slows each one down, so they are counted on 100 kB.
name=$("$generate" . chain 100000)
record chain "$name"
count_instructions "$name"
strace -f -c -e trace=write -o strace.txt "$vetrasc" /file "$name.txt" /out out.kvb \
  >/dev/null || true
awk -v name="$name" '$NF == "write" { print name "\t" $4 }' strace.txt >writes.tsv
names+=("$name")
echo "  chain" >&2
time_group chain 2 0 1 -i "${names[@]}"

python3 - <<'EOF'
import json, pathlib, re, statistics

# times[name][tool][round] = seconds of each run
times = {}
for path in pathlib.Path(".").glob("time.*.json"):
    round_ = int(path.name.split(".")[2])
    for result in json.loads(path.read_text())["results"]:
        match = re.search(r"/file (\S+)\.txt|-p (\S+)\.lua", result["command"])
        name = match.group(1) or match.group(2)
        tool = "vetrasc" if match.group(1) else "luac"
        times.setdefault(name, {}).setdefault(tool, {})[round_] = result["times"]


def median_time(name, tool):
    return statistics.median(t for runs in times[name][tool].values() for t in runs)


def paired(a, tool_a, b, tool_b):
    """Median over rounds of the ratio of the two medians in each round."""
    rounds = times[a][tool_a].keys() & times[b][tool_b].keys()
    return statistics.median(statistics.median(times[a][tool_a][r]) /
                             statistics.median(times[b][tool_b][r]) for r in rounds)


def table(path):
    return [line.split("\t") for line in pathlib.Path(path).read_text().splitlines()]


def rate(size, t):
    return f"{size / t / 1e6:.0f}" if size >= 10**6 else f"{size / t / 1e6:.2f}"


def seconds(t):
    return f"{t * 1e3:.2f} ms" if t < 1 else f"{t:.2f} s"


rows = []
for shape, name, size, vmem, lmem, lines in table("rows.tsv"):
    rows.append(dict(shape=shape, name=name, size=int(size), vmem=int(vmem), lmem=int(lmem),
                     lines=int(lines), v=median_time(name, "vetrasc"),
                     l=median_time(name, "luac"), ratio=paired(name, "vetrasc", name, "luac")))

print("Median times; the ratio is the median over rounds of each round's ratio.\n")
print("| shape | input | bytes | vetrasc | luac | time vetrasc/luac | vetrasc MB/s | luac MB/s "
      "| vetrasc peak MiB | luac peak MiB | vetrasc peak B/byte | luac peak B/byte |")
print("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
for r in rows:
    print(f"| {r['shape']} | {r['name']} | {r['size']} | {seconds(r['v'])} | {seconds(r['l'])} "
          f"| {r['ratio']:.2f} | {rate(r['size'], r['v'])} | {rate(r['size'], r['l'])} "
          f"| {r['vmem'] / 2**20:.1f} | {r['lmem'] / 2**20:.1f} "
          f"| {r['vmem'] / r['size']:.2f} | {r['lmem'] / r['size']:.2f} |")

startup = [(name, int(v), int(l)) for name, v, l in table("startup.tsv")]
print("\nStart-up: instructions of one run, loading included (callgrind, total Ir)\n")
print("| example | vetrasc Ir | luac Ir | vetrasc/luac |")
print("|---|---:|---:|---:|")
for name, v, l in startup:
    print(f"| {name} | {v:,} | {l:,} | {v / l:.2f} |")

writes = {name: int(count) for name, count in table("writes.tsv")}
chains = [r for r in rows if r["shape"] == "chain"]
print("\nLeft chains past the buffer: one diagnostic line per code byte that does not fit\n")
print("| input | lines printed | µs per line | write calls per line |")
print("|---|---:|---:|---:|")
for r in chains:
    per_write = f"{writes[r['name']] / r['lines']:.4f}" if r["name"] in writes else "-"
    print(f"| {r['name']} | {r['lines']} | {r['v'] / r['lines'] * 1e6:.3f} | {per_write} |")


work = {name: int(count) for name, count in table("work.tsv")}
print("\nGrowth of vetrasc's time and instructions from one size to the next\n")
print("| shape | from | to | time growth | instruction growth |")
print("|---|---:|---:|---:|---:|")
growths = []
for shape in ("comments", "nocode", "nesting", "chain"):
    sized = sorted((r["size"], r["name"]) for r in rows if r["shape"] == shape)
    for (small, a), (large, b) in zip(sized, sized[1:]):
        if large != 10 * small:
            continue
        growth = paired(b, "vetrasc", a, "vetrasc")
        work_growth = f"{work[b] / work[a]:.2f}x" if a in work and b in work else "-"
        growths.append((shape, small, large, growth))
        print(f"| {shape} | {small} | {large} | {growth:.2f}x | {work_growth} |")


def report(what, value, limit, met):
    print(f"- {what}: {value} (target {limit}): {'met' if met else 'MISSED'}")


print("\nTargets\n")
for name, v, l in startup:
    report(f"start-up instructions on {name}, vetrasc/luac", f"{v / l:.2f}", "<= 0.80",
           v <= 0.8 * l)
for shape, factor in (("comments", 1.5), ("nocode", 3.0)):
    for r in rows:
        if r["shape"] == shape:
            report(f"{r['name']} throughput vetrasc/luac", f"{1 / r['ratio']:.2f}x",
                   f">= {factor}x", 1 / r["ratio"] >= factor)
for r in rows:
    if r["shape"] == "nocode":
        report(f"{r['name']} peak memory", f"{r['vmem'] / r['size']:.2f} B/byte", "<= 12",
               r["vmem"] <= 12 * r["size"])
for shape, small, large, growth in growths:
    if small >= 10**7:
        report(f"{shape} time growth {small // 10**6} MB -> {large // 10**6} MB",
               f"{growth:.2f}x", "<= 10.5x", growth <= 10.5)
for r in chains:
    if r["name"] in writes:
        report(f"{r['name']} write calls per printed line", f"{writes[r['name']] / r['lines']:.4f}",
               "1", writes[r["name"]] == r["lines"])
EOF
