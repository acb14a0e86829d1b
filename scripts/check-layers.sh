#!/usr/bin/env bash
# Checks the layering of the sources: generic/ (the host-independent layer) includes nothing of
# host/ or indesign/, the UI plug-in (indesign/uiCode, uiPlugin) nothing of the logic plug-in's
# host layer, and host/ (the stand-in host) includes nothing of the system. The compiler
# catches most of it already; this names the file and line. The server-mode runner
# (tools/kova-runner) includes nothing but the host. Exits non-zero on a violation.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

status=0
# generic/: no host/ or indesign/ path, and no header that exists only in indesign/.
{
  find indesign -name '*.h' -printf 'LAYER %f\n'
  find generic -name '*.h' -printf 'GENERIC %f\n'
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' generic --include='*.h' --include='*.cpp' --include='*.inc' || true
} | awk '
  $1 == "LAYER" && NF == 2 { layer[$2] = 1; next }
  $1 == "GENERIC" && NF == 2 { generic[$2] = 1; next }
  {
    split($0, parts, ":"); where = parts[1] ":" parts[2]
    inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
    base = inc; sub(/^.*\//, "", base)
    if (inc ~ /(^|\/)(host|indesign)\//) { print "layering: " where " includes " inc " (host or host layer)"; bad = 1 }
    else if ((base in layer) && !(base in generic)) { print "layering: " where " includes " inc " (a host-layer header)"; bad = 1 }
  }
  END { exit bad }' || status=1

# indesign/uiCode, indesign/dnd and indesign/uiPlugin (the UI plug-in): nothing of the logic plug-in's host layer
# (indesign/logicCode, indesign/logicPlugin), which the UI plug-in never links; it reaches the logic
# plug-in through the host and the interfaces in indesign/common.
{
  find indesign/logicCode indesign/logicPlugin -name '*.h' -printf 'LOGIC %f\n'
  find indesign/common indesign/uiCode indesign/dnd indesign/uiPlugin generic -name '*.h' -printf 'SHARED %f\n'
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' indesign/uiCode indesign/dnd indesign/uiPlugin --include='*.h' --include='*.cpp' || true
} | awk '
  $1 == "LOGIC" && NF == 2 { logic[$2] = 1; next }
  $1 == "SHARED" && NF == 2 { shared[$2] = 1; next }
  {
    split($0, parts, ":"); where = parts[1] ":" parts[2]
    inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
    base = inc; sub(/^.*\//, "", base)
    if (inc ~ /(^|\/)(logicCode|logicPlugin)\//) { print "layering: " where " includes " inc " (the logic plug-in)"; bad = 1 }
    else if ((base in logic) && !(base in shared)) { print "layering: " where " includes " inc " (a logic plug-in header)"; bad = 1 }
  }
  END { exit bad }' || status=1

# host/: quoted includes only of host/ itself.
while IFS= read -r line; do
  inc=${line#*\"}; inc=${inc%%\"*}
  if [[ "$inc" != host/* && ! -f "host/$inc" ]]; then
    echo "layering: ${line%%:*}:$(cut -d: -f2 <<<"$line") includes $inc (not part of the host)"
    status=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' host --include='*.h' --include='*.cpp' | grep -vE '"host/' || true)

# tools/kova-runner: a host program, which reaches the plug-ins only through the host; it includes
# nothing but host/, the tools' own command-line support (tools/ToolSupport.h, the standard
# library only) and the logic plug-in's command facade (IinKOVALogicCmd.h, an interface the host
# hands out), through which its playback step replays a recording.
while IFS= read -r line; do
  inc=${line#*\"}; inc=${inc%%\"*}
  echo "layering: ${line%%:*}:$(cut -d: -f2 <<<"$line") includes $inc (the runner includes only the host)"
  status=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' tools/kova-runner --include='*.h' --include='*.cpp' | grep -vE '"(host/|tools/ToolSupport\.h"|IinKOVALogicCmd\.h")' || true)

exit $status
