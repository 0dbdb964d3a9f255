#!/usr/bin/env bash
# Measures whether halHQServer keeps up with busy tills: the till simulator
# writes cash sales into every demo store at a steady rate while the server
# runs headless; the report gives the posting lag per store, compared here
# with two cycle intervals, and the server's resident memory, sampled over the
# run, shows whether it stays flat.
#
#   bench/till_sim_lag.sh                       # 20 stores x 5 documents/s x 300 s
#   STORES=5 RATE=2 DURATION=60 bench/till_sim_lag.sh
#   SYSTEM="Workers=2" bench/till_sim_lag.sh      # lines added to [System]
#
# Needs the programs built (scripts/setup) and /usr/bin/time. A benchmark, not a test: run it on
# a quiet machine; the simulator's own commits share the disk with the server's.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
STORES=${STORES:-20}
RATE=${RATE:-5}
DURATION=${DURATION:-300}
GRACE=${GRACE:-60}
LINES=${LINES:-10}
SAMPLE_EVERY=${SAMPLE_EVERY:-5}
WORK=${WORK:-$(mktemp -d /tmp/halhq-till-bench.XXXXXX)}
server="$BUILD_DIR/src/app/halHQServer"
for program in "$server" "$BUILD_DIR/tools/halhq-demo-db" "$BUILD_DIR/tools/halhq-till-sim" \
  /usr/bin/time; do
  [ -x "$program" ] || { echo "till_sim_lag: $program is missing (run scripts/setup)" >&2; exit 2; }
done

rm -rf "$WORK"
mkdir -p "$WORK/home"
WORK=$(cd "$WORK" && pwd)
"$BUILD_DIR/tools/halhq-demo-db" --folder "$WORK/data" --stores "$STORES" --documents 0 >/dev/null
printf '[System]\n%s\n\n[Common]\nConnector=SQLite\nHost=%s\nDBName=common.db\nServicePswd=Demo#2026\n' \
  "${SYSTEM:-}" "$WORK/data" >"$WORK/MSHelp16.cnf"
interval=$(sqlite3 "$WORK/data/common.db" "SELECT MAX(CAST(RunInterval0 AS INTEGER)) FROM vcServices")

"$server" --headless --config "$WORK/MSHelp16.cnf" --home "$WORK/home" >"$WORK/server.log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true' EXIT

# The server's resident memory every SAMPLE_EVERY seconds: "seconds kB".
(
  start=$(date +%s)
  while [ -r "/proc/$server_pid/status" ]; do
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$server_pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(($(date +%s) - start)) $rss"
    sleep "$SAMPLE_EVERY"
  done
) >"$WORK/rss.txt" &
sampler_pid=$!

echo "$STORES stores x $RATE documents/s x $DURATION s, cycle interval $interval s, work folder $WORK"
status=0
# GNU time gives the simulator's own cost: it shares the machine with the server.
/usr/bin/time -f "till simulator: %U s user, %S s system, peak %M kB" -o "$WORK/sim-time.txt" \
  "$BUILD_DIR/tools/halhq-till-sim" --folder "$WORK/data" --rate "$RATE" --seconds "$DURATION" \
  --grace "$GRACE" --lines "$LINES" | tee "$WORK/report.txt" || status=$?
cat "$WORK/sim-time.txt"
kill -TERM "$server_pid"
wait "$server_pid" || true
wait "$sampler_pid" || true
trap - EXIT

# The total line: p99 is its 8th field; ">=" marks lags that count documents
# still open, which the server did not post within the grace period.
p99=$(awk '$1 == "total" {print $8}' "$WORK/report.txt")
open=$(awk '$1 == "total" {print $5}' "$WORK/report.txt")
echo
awk -v p99="$p99" -v open="$open" -v interval="$interval" 'BEGIN {
  at_least = sub(/^>=/, "", p99)
  verdict = (open == 0 && p99 + 0 < 2 * interval) ? "kept up" : "fell behind"
  if (open > 0) verdict = verdict " (" open " documents still open after the grace period)"
  printf "p99 lag %s%.2f s against two cycle intervals (%d s): %s\n", at_least ? ">=" : "",
    p99, 2 * interval, verdict }'
# Memory: the mean of the first minute after start-up against the last minute
# of the writing; growing when the later one is higher by over 5 % and 1 MB.
awk -v run="$DURATION" '
  { t = $1; kb = $2; if (kb > peak) peak = kb; all[NR] = kb; n = NR
    if (t >= 30 && t < 90) { early += kb; ne++ }
    if (t >= run - 60 && t < run) { late += kb; nl++ } }
  END {
    if (ne == 0 || nl == 0) { print "memory: too few samples for a verdict"; exit }
    early /= ne; late /= nl
    grow = late - early
    verdict = (grow > 1024 && grow > early * 0.05) ? "growing" : "flat"
    printf "server memory (RSS): %.1f MB at 30-90 s, %.1f MB in the last minute of writing, peak %.1f MB, %d samples: %s\n",
      early / 1024, late / 1024, peak / 1024, n, verdict }' "$WORK/rss.txt"
echo "server log, report and memory samples: $WORK"
exit "$status"
