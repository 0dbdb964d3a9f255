#!/usr/bin/env bash
# Whether the monitoring endpoint slows a cycle: one full processing cycle of
# halHQServer headless over many demo stores with [Monitor] Listen on, once
# with nobody asking and once with /metrics, /health and the status page
# fetched every second, in turn, REPEAT times (so a machine whose load
# changes weighs on both alike). Prints each run's wall time and the
# server's processor time (user + system, GNU time: less moved by other
# programs on the machine than the wall time), the scrapes answered, and
# the medians of each kind.
#
#   bench/monitor_scrape.sh                       # 100 stores x 150 documents, 5 rounds
#   STORES=20 DOCUMENTS=10 REPEAT=5 bench/monitor_scrape.sh
#
# Needs the programs built (scripts/setup), curl and /usr/bin/time. A benchmark, not a
# test: run it on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
STORES=${STORES:-100}
DOCUMENTS=${DOCUMENTS:-150}
REPEAT=${REPEAT:-5}
PORT=${PORT:-19468}
WORK=${WORK:-$(mktemp -d /tmp/halhq-monitor-bench.XXXXXX)}
server="$BUILD_DIR/src/app/halHQServer"
for program in "$server" "$BUILD_DIR/tools/halhq-demo-db" curl /usr/bin/time; do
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
  local status=0
  /usr/bin/time -f '%e %U %S' -o "$dir/time.txt" "$server" --headless --once \
    --config "$dir/MSHelp16.cnf" --home "$dir/home" >"$dir/server.log" 2>&1 || status=$?
  touch "$dir/done"
  [ -n "$scraper" ] && wait "$scraper"
  local wall cpu
  read -r wall cpu < <(awk '{printf "%.2f %.2f\n", $1, $2 + $3}' "$dir/time.txt")
  printf '%-6s %-8s %8s %8s %7s %9s\n' "$1" "$2" "$wall" "$cpu" "$status" \
    "$(cat "$dir/answered" 2>/dev/null || echo -)"
  echo "$2 $wall $cpu" >>"$WORK/times.txt"
}

rm -f "$WORK/times.txt"
printf '%-6s %-8s %8s %8s %7s %9s\n' round endpoint "wall s" "cpu s" status answered
for round in $(seq "$REPEAT"); do
  run "$round" idle
  run "$round" scraped
done
median() {  # $1 = kind, $2 = column
  awk -v k="$1" -v c="$2" '$1 == k {print $c}' "$WORK/times.txt" | sort -n |
    awk '{v[NR] = $1} END {printf "%.2f", v[int((NR + 1) / 2)]}'
}
for kind in idle scraped; do
  echo "median $kind: wall $(median "$kind" 2) s, cpu $(median "$kind" 3) s over $REPEAT runs"
done
echo "server output: $WORK/*/server.log"
