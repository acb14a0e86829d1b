# Progress lines for the demo's long steps, sourced by scripts/demo.sh: while a step runs, a line
# every DEMO_TICK seconds (default 10) says what is being done and for how long, so the terminal
# never goes quiet through a long build, chapter or set of photographs.
#   progress_start WHAT [LOG] [COMMAND]  tells "    ... WHAT (N s)" every tick until progress_stop;
#                                        with LOG (a build's log) the build's latest step follows
#                                        ("[k/N] Building ..."), with COMMAND what it prints.
#   progress_stop                        stops the lines (also safe when none were started).
PROGRESS_PID=""

# The latest "[k/N] ..." line of a build log, cut to 100 characters; nothing when there is none.
progress_build_step() {
  [[ -f "$1" ]] || return 0
  tr '\r' '\n' <"$1" | grep -o '^\[[0-9]*/[0-9]*\] .*' | tail -n 1 | cut -c1-100 || true
}

progress_start() {
  progress_stop
  local what=$1 log=${2:-} command=${3:-}
  (
    start=$SECONDS
    while sleep "${DEMO_TICK:-10}"; do
      line="    ... $what ($((SECONDS - start)) s)"
      if [[ -n "$log" ]]; then
        step=$(progress_build_step "$log")
        [[ -z "$step" ]] || line+=": $step"
      fi
      if [[ -n "$command" ]]; then
        said=$($command 2>/dev/null || true)
        [[ -z "$said" ]] || line+=": $said"
      fi
      echo "$line"
    done
  ) &
  PROGRESS_PID=$!
}

progress_stop() {
  if [[ -n "$PROGRESS_PID" ]]; then
    kill "$PROGRESS_PID" 2>/dev/null || true
    wait "$PROGRESS_PID" 2>/dev/null || true
    PROGRESS_PID=""
  fi
}
