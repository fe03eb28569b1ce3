#!/usr/bin/env bash
# Soaks the event log's delivery promise: every record the game makes reaches the server or still
# waits in log.dat, whatever the server does and however the game dies.
#   1. headless autoplay against a loopback server that flaps (down, 500s, garbage, slow, cut
#      connections), the game killed with SIGKILL at random moments, KILLS times;
#   2. a quiet run and a run against a server that accepts connections and never answers: the tick's
#      p99 against it must stay within twice the quiet one;
#   3. a quiet drain; then the tally.
# A record is known by its kind and body, as the game logs it when made ("mysdk: event log KIND:
# BODY"), counted as a multiset: each made copy must be matched by a copy the server kept or a line
# of log.dat. The server may hold more copies than were made (a post whose answer was lost is sent
# again): those are counted as sent twice, not as lost. The soak fails when a record is missing, when
# the server had no failure period while the game played, or when the tick's p99 doubled.
#   scripts/soak-eventlog.sh [BUILD_DIR] [KILLS] [SEED]
set -euo pipefail

build=${1:-build/release}
kills=${2:-12}
seed=${3:-1}
game="$build/src/app/munchdash-headless"
server_bin="$build/tools/munchdash-eventlog"
work=$(mktemp -d "${TMPDIR:-/tmp}/munchdash-soak.XXXXXX")
data="$work/data"
mkdir -p "$data"
RANDOM=$seed
server=
silent=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  [ -n "$silent" ] && kill "$silent" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_server() {  # start_server ARGS...: a server on $port (any free one the first time)
  "$server_bin" --port "${port:-0}" --records "$work/records.jsonl" "$@" >>"$work/server.out" &
  server=$!
  for _ in $(seq 100); do grep -q listening "$work/server.out" && break; sleep 0.05; done
  port=${port:-$(sed -n 's/^listening on http:\/\/127.0.0.1://p' "$work/server.out" | head -n 1)}
}
stop_server() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=
}
config() {  # config URL FILE
  # Short timeouts so slow and silent answers count as failures within the soak.
  printf '{"eventLogBaseUrl": "%s", "netTimeoutSeconds": 1, "netConnectTimeoutSeconds": 1, "quitGraceSeconds": 0.5}\n' \
    "$1" >"$2"
}
p99() { /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["tick_us"]["p99"])'; }

# 1. Flapping server, random kills. The server starts with a failure period, so the first levels
# already meet one.
start_server --flap 0.4 --slow 1.5 --seed "$seed"
config "http://127.0.0.1:$port" "$work/config.json"
echo "server on port $port, work folder $work"
for i in $(seq "$kills"); do
  "$game" --headless --autoplay --levels 1000 --seed "$i" --data-dir "$data" --config "$work/config.json" \
    >/dev/null 2>&1 &
  victim=$!
  sleep "$((RANDOM % 3 + 1)).$((RANDOM % 10))"
  kill -9 "$victim" 2>/dev/null || true
  wait "$victim" 2>/dev/null || true
  if ls "$data"/log.dat.unusable-* >/dev/null 2>&1; then
    echo "soak: kill $i: log.dat could not be loaded"
    exit 1
  fi
done
failures=$(grep -cE '^(refuse|garbage|slow|drop|away)' "$work/server.out" || true)
stop_server
echo "killed the game $kills times; the server meanwhile had $failures failure periods"

# 2. The tick against a quiet server and against one that never answers.
start_server
quiet=$("$game" --headless --autoplay --levels 3 --seed 7 --data-dir "$data" --config "$work/config.json" --report json 2>/dev/null | p99)
/usr/bin/python3 - "$work/silent.port" <<'PY' &
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(512)  # connections wait in the backlog: accepted by the kernel, never answered
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
time.sleep(120)
PY
silent=$!
for _ in $(seq 100); do [ -s "$work/silent.port" ] && break; sleep 0.05; done
config "http://127.0.0.1:$(cat "$work/silent.port")" "$work/silent.json"
never=$("$game" --headless --autoplay --levels 3 --seed 7 --data-dir "$data" --config "$work/silent.json" --report json 2>/dev/null | p99)
kill "$silent" 2>/dev/null || true
wait "$silent" 2>/dev/null || true
silent=
echo "tick p99: ${quiet} us quiet, ${never} us against a server that never answers"

# 3. Quiet drain: ten seconds of game each (the queue retry comes at 8 s), until log.dat is empty.
for _ in $(seq 8); do
  [ -s "$data/log.dat" ] || break
  "$game" --headless --frames 900 --data-dir "$data" --config "$work/config.json" >/dev/null 2>&1
done
stop_server

/usr/bin/python3 - "$work" "$failures" "$quiet" "$never" <<'PY'
import collections, glob, json, os, sys
work, failures, quiet, never = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
made = collections.Counter()
for log in sorted(glob.glob(os.path.join(work, "data", "munchdash*.log*"))):
    for line in open(log, encoding="utf-8", errors="replace"):
        at = line.find("mysdk: event log ")
        if at < 0: continue
        kind, sep, body = line[at + len("mysdk: event log "):].rstrip("\n").partition(": ")
        if sep and kind in ("login", "logLevel", "logResource", "logAd"):
            # The queue writes ";" inside a body as its JSON escape.
            made[(kind, body.replace(";", "\\u003b"))] += 1
kept = collections.Counter()
for line in open(os.path.join(work, "records.jsonl"), encoding="utf-8"):
    r = json.loads(line)
    kept[(r["kind"], r["body"])] += 1
queued = collections.Counter()
queue = os.path.join(work, "data", "log.dat")
if os.path.exists(queue):
    for line in open(queue, encoding="utf-8"):
        parts = line.rstrip("\n").split(";s;")
        if len(parts) == 4:
            queued[(parts[2].split("/api/")[1].split("?")[0], parts[3])] += 1
total = sum(made.values())
missing = sum(max(0, n - kept[k] - queued[k]) for k, n in made.items())
twice = sum(max(0, kept[k] - n) for k, n in made.items())
print(f"made {total}, kept by the server {sum(kept.values())}, in log.dat {sum(queued.values())}, "
      f"sent twice {twice}, missing {missing}")
bad = []
if failures == 0: bad.append("the server had no failure period while the game played")
if total == 0: bad.append("no record was made")
if never > 2 * quiet: bad.append(f"tick p99 {never} us against a silent server, over twice the quiet {quiet} us")
for b in bad: print("soak:", b)
print(f"soak: {total} records, {missing} lost")
sys.exit(1 if missing or bad else 0)
PY
