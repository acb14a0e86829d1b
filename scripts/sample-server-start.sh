# Sourced by the scripts that run the bundled sample server.
# start_sample_server NAME BIN DATA OUTDIR: starts BIN on a free port over the data folder DATA,
# with its output in OUTDIR/server.out and OUTDIR/server.err, and sets SERVER_PID and PORT (the
# server prints "http PORT", then "ready"). When it does not come up, prints why as NAME and exits 1.
start_sample_server() {
  local name=$1 bin=$2 data=$3 out=$4
  "$bin" --data "$data" --port 0 >"$out/server.out" 2>"$out/server.err" &
  SERVER_PID=$!
  PORT=""
  for _ in $(seq 1 100); do
    if grep -q '^ready$' "$out/server.out" 2>/dev/null; then
      PORT=$(awk '$1 == "http" { print $2 }' "$out/server.out")
      break
    fi
    kill -0 "$SERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z "$PORT" ]]; then
    echo "$name: the sample server did not start" >&2
    cat "$out/server.err" >&2
    exit 1
  fi
}
