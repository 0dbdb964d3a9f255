#!/usr/bin/env bash
# Whether the monitoring endpoint slows a cycle: one full processing cycle of
# halHQServer headless over many demo stores with [Monitor] Listen on, once
# with nobody asking and once with /metrics, /health and the status page
# fetched every second, in turn, REPEAT times (so a machine whose load
# changes weighs on both alike). Prints each run's wall time, the scrapes
# answered, and the median of each kind.
#
#   bench/monitor_scrape.sh                       # 100 stores x 20 documents, 3 rounds
#   STORES=20 DOCUMENTS=10 REPEAT=5 bench/monitor_scrape.sh
#
# Needs the programs built (scripts/setup) and curl. A benchmark, not a
# test: run it on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
STORES=${STORES:-100}
DOCUMENTS=${DOCUMENTS:-20}
REPEAT=${REPEAT:-3}
PORT=${PORT:-19468}
WORK=${WORK:-$(mktemp -d /tmp/halhq-monitor-bench.XXXXXX)}
server="$BUILD_DIR/src/app/halHQServer"
for program in "$server" "$BUILD_DIR/tools/halhq-demo-db" curl; do
  command -v "$program" >/dev/null || { echo "monitor_scrape: $program is missing" >&2; exit 2; }
done

mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
echo "demo: $STORES stores x $DOCUMENTS documents in $WORK/template"
"$BUILD_DIR/tools/halhq-demo-db" --folder "$WORK/template" --stores "$STORES" \
  --documents "$DOCUMENTS" >/dev/null

# Fetches the three pages every second until the file $1 exists; counts the
# answers in $2.
scrape() {
  local answered=0
  while [ ! -e "$1" ]; do
    for path in metrics health ""; do
      curl -s -o /dev/null --max-time 5 "http://127.0.0.1:$PORT/$path" && answered=$((answered + 1))
    done
    sleep 1
  done
  echo "$answered" >"$2"
}

run() {  # $1 = round, $2 = idle | scraped
  local dir="$WORK/$2$1"
  rm -rf "$dir"
  mkdir -p "$dir/home"
  cp -r "$WORK/template" "$dir/data"
  sqlite3 "$dir/data/common.db" "UPDATE vcServices SET LocDBHost = '$dir/data', RemDBHost = '$dir/data'"
  printf '[Common]\nConnector=SQLite\nHost=%s\nDBName=common.db\nServicePswd=Demo#2026\n[Monitor]\nListen=127.0.0.1:%s\n' \
    "$dir/data" "$PORT" >"$dir/MSHelp16.cnf"
  local scraper=""
  if [ "$2" = scraped ]; then
    scrape "$dir/done" "$dir/answered" &
    scraper=$!
  fi
  local start end status=0
  start=$(date +%s.%N)
  "$server" --headless --once --config "$dir/MSHelp16.cnf" --home "$dir/home" >"$dir/server.log" 2>&1 ||
    status=$?
  end=$(date +%s.%N)
  touch "$dir/done"
  [ -n "$scraper" ] && wait "$scraper"
  local cycle
  cycle=$(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.2f", e - s}')
  printf '%-6s %-8s %8s %7s %9s\n' "$1" "$2" "$cycle" "$status" "$(cat "$dir/answered" 2>/dev/null || echo -)"
  echo "$2 $cycle" >>"$WORK/times.txt"
}

rm -f "$WORK/times.txt"
printf '%-6s %-8s %8s %7s %9s\n' round endpoint "wall s" status answered
for round in $(seq "$REPEAT"); do
  run "$round" idle
  run "$round" scraped
done
for kind in idle scraped; do
  awk -v k="$kind" '$1 == k {print $2}' "$WORK/times.txt" | sort -n |
    awk -v k="$kind" '{v[NR] = $1} END {printf "median %-8s %.2f s over %d runs\n", k, v[int((NR + 1) / 2)], NR}'
done
echo "server output: $WORK/*/server.log"
