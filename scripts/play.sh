#!/usr/bin/env bash
# Installs what is missing, builds, starts the services server on a free loopback
# port with the example configuration, and opens the game in a window pointed at it.
# The server stops when the game quits. Any arguments are passed to the game (try
# --help); MINIGOLF_NO_SERVICES=1 plays as a phone without a connection.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target minigolf minigolf-services

if [ "${MINIGOLF_NO_SERVICES:-0}" = "1" ]; then
  exec build/minigolf "$@"
fi

data="${XDG_DATA_HOME:-$HOME/.local/share}/minigolf/services-server"
mkdir -p "$data"
run=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$run"
}
trap cleanup EXIT INT TERM

build/minigolf-services --config assets/services/services.json --port 0 \
  --port-file "$run/port" --data-dir "$data" >"$run/server.log" 2>&1 &
server=$!
for _ in $(seq 1 100); do
  [ -s "$run/port" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$run/port" ]; then
  echo "play.sh: the services server did not start; playing without a connection:" >&2
  cat "$run/server.log" >&2
  build/minigolf "$@"
  exit
fi
echo "services server at http://127.0.0.1:$(cat "$run/port") (records in $data)"
# The address goes through the environment, so nothing is stored for later runs.
MINIGOLF_SERVICES="http://127.0.0.1:$(cat "$run/port")" build/minigolf "$@"
