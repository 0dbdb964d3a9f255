#!/usr/bin/env bash
# Measures one full processing cycle of halHQServer headless over many demo
# stores, once per number of workers: wall time, processor time (user +
# system) and peak resident memory (GNU time), and whether every store's
# queue was emptied.
#
#   bench/cycle_workers.sh                      # 100 stores x 50 documents, Workers 1 2 4
#   STORES=20 DOCUMENTS=10 WORKERS="1 2" REPEAT=3 bench/cycle_workers.sh
#   SYSTEM="GroupCommit=50" bench/cycle_workers.sh   # lines added to [System]
#
# REPEAT runs the whole row of worker counts that many times in turn, so a
# machine whose load changes meanwhile weighs on every count alike.
# Each run starts from the same freshly built demo folder (copied), with
# "[System] Workers=N" in its configuration, and runs `halHQServer --headless
# --once`. Needs the programs built (scripts/setup) and /usr/bin/time.
# A benchmark, not a test: run it on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
STORES=${STORES:-100}
DOCUMENTS=${DOCUMENTS:-50}
WORKERS=${WORKERS:-"1 2 4"}
REPEAT=${REPEAT:-1}
WORK=${WORK:-$(mktemp -d /tmp/halhq-cycle-bench.XXXXXX)}
server="$BUILD_DIR/src/app/halHQServer"
for program in "$server" "$BUILD_DIR/tools/halhq-demo-db" /usr/bin/time; do
  [ -x "$program" ] || { echo "cycle_workers: $program is missing (run scripts/setup)" >&2; exit 2; }
done

mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
echo "demo: $STORES stores x $DOCUMENTS documents in $WORK/template"
"$BUILD_DIR/tools/halhq-demo-db" --folder "$WORK/template" --stores "$STORES" \
  --documents "$DOCUMENTS" >/dev/null

# Triggers of every store file of a folder that are not finished ("0" or "P").
open_triggers() {
  local open=0 n
  for store in "$1"/store*.db; do
    n=$(sqlite3 "$store" "SELECT COUNT(*) FROM SvrHQTrig WHERE Status IN ('0', 'P')")
    open=$((open + n))
  done
  echo "$open"
}

printf '%-6s %-8s %8s %8s %12s %7s %11s\n' round workers "wall s" "cpu s" "peak RSS MB" \
  status "open after"
for round in $(seq "$REPEAT"); do
  for workers in $WORKERS; do
    run="$WORK/workers$workers"
    rm -rf "$run"
    mkdir -p "$run/home"
    # The services name the template folder: the copy keeps their file names,
    # the configuration points the Common database at the copy.
    cp -r "$WORK/template" "$run/data"
    sqlite3 "$run/data/common.db" "UPDATE vcServices SET LocDBHost = '$run/data', RemDBHost = '$run/data'"
    printf '[System]\nWorkers=%s\n%s\n\n[Common]\nConnector=SQLite\nHost=%s\nDBName=common.db\nServicePswd=Demo#2026\n' \
      "$workers" "${SYSTEM:-}" "$run/data" >"$run/MSHelp16.cnf"
    status=0
    /usr/bin/time -v -o "$run/time.txt" "$server" --headless --once --config "$run/MSHelp16.cnf" \
      --home "$run/home" >"$run/server.log" 2>&1 || status=$?
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$run/time.txt" |
      awk -F: '{s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s}')
    cpu=$(awk -F': ' '/(User|System) time \(seconds\)/ {s += $2} END {printf "%.2f", s}' "$run/time.txt")
    rss_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$run/time.txt")
    printf '%-6s %-8s %8s %8s %12.1f %7s %11s\n' "$round" "$workers" "$wall" "$cpu" \
      "$(awk -v kb="$rss_kb" 'BEGIN {print kb / 1024}')" "$status" "$(open_triggers "$run/data")"
  done
done
echo "server output and GNU time's figures: $WORK/workers*/"
