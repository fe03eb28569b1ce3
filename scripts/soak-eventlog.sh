#!/usr/bin/env bash
# Soaks the event log against a flapping loopback server: a headless autoplay of LEVELS levels
# while the server fails at random every few seconds, quiet runs until the queue drains, then a
# tally of what the game made against what the server kept and log.dat still holds. Then the game
# is killed with SIGKILL at random moments and log.dat must load every time.
#   scripts/soak-eventlog.sh [BUILD_DIR] [LEVELS] [KILLS] [SEED]
set -euo pipefail

build=${1:-build/release}
levels=${2:-50}
kills=${3:-20}
seed=${4:-1}
game="$build/src/app/munchdash"
server_bin="$build/tools/munchdash-eventlog"
work=$(mktemp -d /tmp/munchdash-soak.XXXXXX)
data="$work/data"
mkdir -p "$data"
RANDOM=$seed

"$server_bin" --port 0 --records "$work/records.jsonl" --flap 1.5 --slow 2 --seed "$seed" >"$work/server.out" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do grep -q listening "$work/server.out" && break; sleep 0.05; done
url=$(sed -n 's/^listening on //p' "$work/server.out")
# Short timeouts so slow answers count as failures within the soak.
printf '{"eventLogBaseUrl": "%s", "netTimeoutSeconds": 1, "quitGraceSeconds": 1}\n' "$url" >"$work/config.json"
echo "server $url, work folder $work"

SECONDS=0
"$game" --headless --autoplay --levels "$levels" --seed "$seed" --data-dir "$data" --config "$work/config.json" >/dev/null
echo "played $levels levels in $SECONDS s; the server meanwhile: $(grep -cE '^(refuse|garbage|slow|drop|away)' "$work/server.out") failure periods"

# The server goes quiet: accept everything from now on.
kill "$server"
wait "$server" || true
"$server_bin" --port "${url##*:}" --records "$work/records.jsonl" >>"$work/server.out" &
server=$!
sleep 0.3
for run in $(seq 10); do
  [ -s "$data/log.dat" ] || break
  # Ten seconds of game: the login at 3 s and the queue retry at 8 s drain it while posts succeed.
  "$game" --headless --frames 660 --data-dir "$data" --config "$work/config.json" >/dev/null
done
kill "$server"
wait "$server" || true
grep 'records kept' "$work/server.out" | tail -n 2

python3 - "$work" <<'PY'
import collections, glob, json, os, sys
work = sys.argv[1]
made = collections.Counter()
for log in sorted(glob.glob(os.path.join(work, "data", "munchdash*.log"))):
    for line in open(log, encoding="utf-8", errors="replace"):
        at = line.find("mysdk: event log ")
        if at < 0: continue
        kind, _, body = line[at + len("mysdk: event log "):].rstrip("\n").partition(": ")
        made[(kind, body)] += 1
kept = collections.Counter()
for line in open(os.path.join(work, "records.jsonl"), encoding="utf-8"):
    r = json.loads(line)
    kept[(r["kind"], r["body"])] += 1
queued = collections.Counter()
queue = os.path.join(work, "data", "log.dat")
if os.path.exists(queue):
    for line in open(queue, encoding="utf-8"):
        parts = line.rstrip("\n").split(";s;")
        kind = parts[2].split("/api/")[1].split("?")[0]
        queued[(kind, parts[3])] += 1
missing = sum(max(0, n - kept[k] - queued[k]) for k, n in made.items())
extra = sum(max(0, kept[k] + queued[k] - n) for k, n in made.items())
print(f"made {sum(made.values())}, kept by the server {sum(kept.values())}, still queued {sum(queued.values())}, "
      f"missing {missing}, sent twice {extra}")
sys.exit(1 if missing else 0)
PY

echo "killing the game $kills times"
"$server_bin" --port "${url##*:}" --records "$work/records-kill.jsonl" --flap 1 --slow 2 --seed "$seed" >>"$work/server.out" &
server=$!
sleep 0.3
for i in $(seq "$kills"); do
  "$game" --headless --autoplay --levels 1000 --seed "$i" --data-dir "$data" --config "$work/config.json" \
    >/dev/null &
  victim=$!
  sleep "0.$((RANDOM % 9 + 1))"
  kill -9 "$victim" 2>/dev/null || true
  wait "$victim" 2>/dev/null || true
  if ls "$data"/log.dat.unusable-* >/dev/null 2>&1; then
    echo "kill $i: log.dat could not be loaded"
    exit 1
  fi
  # Every line is whole: four parts and a line feed, or the loader would drop it.
  if [ -s "$data/log.dat" ] && { [ "$(tail -c 1 "$data/log.dat" | od -An -c | tr -d ' ')" != '\n' ] ||
    awk -F';s;' 'NF != 4 { bad = 1 } END { exit !bad }' "$data/log.dat"; }; then
    echo "kill $i: log.dat holds a damaged line"
    exit 1
  fi
done
echo "log.dat loaded after every kill ($(wc -l <"$data/log.dat" 2>/dev/null || echo 0) records queued)"
