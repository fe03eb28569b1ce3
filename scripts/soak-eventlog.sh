#!/usr/bin/env bash
# Soaks the event log's delivery promise: every record the game makes reaches the server at least
# once, whatever the server does and however the game dies.
#   1. headless autoplay against a loopback server that flaps (down, 500s, garbage, slow, cut
#      connections), the game killed with SIGKILL at a random moment, KILLS times; log.dat must
#      load after each kill;
#   2. a drain against a server that accepts everything: headless runs without end (the queue's
#      retry comes 8 s of game time after the start), each killed once log.dat is empty or after
#      10 s of wall-clock time, until log.dat is empty (at most a minute);
#   3. the tally: each record made must have been kept by the server.
# A record is made once queued, when the game logs it ("mysdk: event log KIND: BODY", then
# "mysdk: event log queued: KIND?QUERY"); it is known by its kind, body and query, which holds the
# device and the time of making to the second. Records are counted as a multiset: each made copy
# must be matched by a copy the server kept. The server may hold more (a post whose answer was lost
# is sent again, and a record queued just before a kill is not logged): those are counted as sent
# twice. Records alike in all three (made in the same second) cannot be told apart; the tally
# says how many there were. The soak fails (status 1) when a record is missing, when log.dat is not
# empty after the drain, or when the server had no failure period while the game played; its last
# line is "soak: N records, M lost". Its files live in a folder under TMPDIR, removed at the end.
#   scripts/soak-eventlog.sh [BUILD_DIR] [KILLS] [SEED]    (build/release, 12, 1)
set -euo pipefail

build=${1:-build/release}
kills=${2:-12}
seed=${3:-1}
game="$build/src/app/munchdash-headless"
server_bin="$build/tools/munchdash-eventlog"
for program in "$game" "$server_bin"; do
  [ -x "$program" ] || { echo "soak: $program is not built" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/munchdash-soak.XXXXXX")
data="$work/data"
mkdir -p "$data"
RANDOM=$seed
server=
victim=
cleanup() {
  [ -n "$victim" ] && kill -9 "$victim" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_server() {  # start_server ARGS...: a server on $port (any free one the first time)
  : >"$work/server.out"
  "$server_bin" --port "${port:-0}" --records "$work/records.jsonl" "$@" >>"$work/server.out" &
  server=$!
  for _ in $(seq 100); do grep -q listening "$work/server.out" && break; sleep 0.05; done
  port=${port:-$(sed -n 's/^listening on http:\/\/127.0.0.1://p' "$work/server.out" | head -n 1)}
  [ -n "$port" ] || { echo "soak: the server did not start" >&2; exit 1; }
}
stop_server() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=
}
# The records each run made, taken from its log before the log could rotate them away.
harvest() {
  if [ -e "$data/munchdash.2.log" ]; then
    echo "soak: a run's log rotated twice; records it made may be missing from the tally" >&2
    exit 1
  fi
  cat $(ls "$data"/munchdash*.log 2>/dev/null) </dev/null 2>/dev/null | grep -a 'mysdk: event log ' >>"$work/made.log" || true
  rm -f "$data"/munchdash*.log
}

start_server --flap 0.4 --slow 1.5 --seed "$seed"
# Short timeouts so slow and silent answers count as failures within the soak.
printf '{"eventLogBaseUrl": "http://127.0.0.1:%s", "netTimeoutSeconds": 1, "netConnectTimeoutSeconds": 1, "quitGraceSeconds": 0.5}\n' \
  "$port" >"$work/config.json"
echo "server on port $port, work folder $work"
started=$SECONDS

# 1. Flapping server, random kills.
for i in $(seq "$kills"); do
  "$game" --headless --autoplay --levels 1000 --seed "$i" --data-dir "$data" --config "$work/config.json" \
    >/dev/null 2>&1 &
  victim=$!
  sleep "$((RANDOM % 3 + 1)).$((RANDOM % 10))"
  kill -9 "$victim" 2>/dev/null || true
  wait "$victim" 2>/dev/null || true
  victim=
  harvest
  if ls "$data"/log.dat.unusable-* >/dev/null 2>&1; then
    echo "soak: kill $i: log.dat could not be loaded"
    exit 1
  fi
done
failures=$(grep -cE '^(refuse|garbage|slow|drop|away)' "$work/server.out" || true)
stop_server
echo "killed the game $kills times in $((SECONDS - started)) s; the server meanwhile had $failures failure periods;" \
  "$(wc -l <"$data/log.dat" 2>/dev/null || echo 0) lines in log.dat"

# 2. Drain against a server that accepts everything. Headless ticks run far faster than real time
# and the program has no pace of its own, so a run is given ticks for ever and the wall clock
# decides: it is killed once log.dat is empty (everything made by then accepted), or after 10 s
# (a chain of retries broken by a slow answer waits for the next start's retry).
start_server
drains=0
drain_started=$SECONDS
while [ -s "$data/log.dat" ] && [ $((SECONDS - drain_started)) -lt 60 ]; do
  "$game" --headless --frames 1000000000 --data-dir "$data" --config "$work/config.json" >/dev/null 2>&1 &
  victim=$!
  for _ in $(seq 50); do
    sleep 0.2
    [ -s "$data/log.dat" ] || break
  done
  kill -9 "$victim" 2>/dev/null || true
  wait "$victim" 2>/dev/null || true
  victim=
  drains=$((drains + 1))
  harvest
done
stop_server
echo "drained in $drains runs, $((SECONDS - drain_started)) s; $((SECONDS - started)) s in all"

# 3. The tally.
/usr/bin/python3 - "$work" "$failures" <<'PY'
import collections, json, os, sys
work, failures = sys.argv[1], int(sys.argv[2])
made = collections.Counter()
body = {}
for line in open(os.path.join(work, "made.log"), encoding="utf-8", errors="replace"):
    text = line[line.find("mysdk: event log ") + len("mysdk: event log "):].rstrip("\n")
    if text.startswith("queued: "):
        kind, _, query = text[len("queued: "):].partition("?")
        if kind in body: made[(kind, query, body.pop(kind))] += 1
    else:
        kind, _, rest = text.partition(": ")
        # The queue writes ";" inside a body as its JSON escape.
        body[kind] = rest.replace(";", "\\u003b")
kept = collections.Counter()
for line in open(os.path.join(work, "records.jsonl"), encoding="utf-8"):
    r = json.loads(line)
    kept[(r["kind"], r["query"], r["body"])] += 1
queue = os.path.join(work, "data", "log.dat")
left = sum(1 for _ in open(queue, encoding="utf-8")) if os.path.exists(queue) else 0
total = sum(made.values())
missing = sum(max(0, n - kept[k]) for k, n in made.items())
twice = sum(max(0, kept[k] - made[k]) for k in kept)
alike = sum(n for n in made.values() if n > 1)
print(f"made {total}, kept by the server {sum(kept.values())} (sent twice {twice}), missing {missing}, "
      f"left in log.dat {left}, made alike in the same second {alike}")
bad = []
if failures == 0: bad.append("the server had no failure period while the game played")
if total == 0: bad.append("no record was made")
if left: bad.append(f"log.dat still holds {left} lines after the drain")
for b in bad: print("soak:", b)
print(f"soak: {total} records, {missing} lost")
sys.exit(1 if missing or bad else 0)
PY
