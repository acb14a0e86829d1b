#!/usr/bin/env bash
# The end-to-end demo, told in six chapters in the order a catalogue maker works: 1 connect to the
# server and browse it, 2 server values in text, 3 placing onto pages, 4 plans, 5 the server-mode
# runner (the main job), 6 the plug-ins' panels and dialogs. It builds what it runs, starts the
# bundled sample server on a free loopback port, prints each chapter's listings indented under its
# heading, draws the pages into ${DEMO_OUT:-demo-out}, writes index.html there with every drawing
# and screenshot in chapter order (photographed as index.png) and ends with a summary.
# docs/demo.md tells what each chapter shows. Exits non-zero when any step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
# SANITIZE=1: built with AddressSanitizer and UBSan in build-asan/, any report fails the demo.
source scripts/sanitize-env.sh
# Only what the demo runs, the tests and benchmarks being left to scripts/test.sh: first what
# chapters 1 to 4 run (the sample server, the driver, the drawing tool); the rest (the runner, the
# logic plug-in module, the page tools and the UI plug-in's layer with its drivers) is built while
# those chapters run, in a process group of its own, and waited for before chapter 5.
# A line at least every DEMO_TICK seconds says what a long step is doing (scripts/demo-progress.sh).
source scripts/demo-progress.sh
SERVER_BIN="$BUILD_DIR/tools/sample-server/kova-sample-server"
DEMO_BIN="$BUILD_DIR/tools/kova-demo/kova-demo"
OUT=${DEMO_OUT:-demo-out}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kova-demo-XXXXXX")
SERVER_PID=""
REST_PID=""
# Under the sanitizers every program the demo starts writes its reports into files of their own
# (report.PID), checked when the demo ends: so a report fails the demo also where the program's
# output is not shown (the sample server's, read at its exit) or its failure ends a loop.
if [[ "${SANITIZE:-0}" == 1 ]]; then
  mkdir "$WORK/sanitizer"
  export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$WORK/sanitizer/report"
  export UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$WORK/sanitizer/report"
fi
cleanup() {
  local status=$?
  progress_stop
  if [[ -n "$REST_PID" ]]; then
    kill -- "-$REST_PID" 2>/dev/null || true
    wait "$REST_PID" 2>/dev/null || true
  fi
  if [[ -n "$SERVER_PID" ]]; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
  fi
  if compgen -G "$WORK/sanitizer/report*" >/dev/null; then
    echo "sanitizer reports of the demo's programs:" >&2
    cat "$WORK"/sanitizer/report* >&2
    status=1
  fi
  rm -rf "$WORK"
  exit "$status"
}
trap cleanup EXIT
progress_start "installing what is missing and building the sample server, the demo driver and the drawing tool" \
  "$WORK/first-build.log"
./scripts/build.sh kova-sample-server kova-demo kova-spread-svg 2>&1 | tee "$WORK/first-build.log"
progress_stop
setsid -w ./scripts/build.sh kova-runner kova-pages kova-previews kova-ui-gallery kova-ui-demo inKOVALogicCS6 \
  >"$WORK/rest-build.log" 2>&1 &
REST_PID=$!

# A chapter's heading line and the sentence that says what it shows.
chapter() {
  echo
  echo "== $1. $2 =="
  echo "$3"
}
# Listings stand indented under their chapter.
indent() { sed -u 's/^/    /'; }
# Photographs a panel's or dialog's page at the size it takes: its window, and an open pop-up menu
# where it reaches out beyond the window. The photographs run in the background, JOBS at once
# (each in a browser of its own); shots_done waits for them and fails when one failed.
# DEMO_SHOTS=0 takes none.
SHOTS=${DEMO_SHOTS:-1}
SHOT_JOBS=${JOBS:-$(nproc)}
SHOT_PIDS=()
running_shots() {
  local pid n=0
  for pid in "${SHOT_PIDS[@]}"; do
    kill -0 "$pid" 2>/dev/null && n=$((n + 1))
  done
  echo "$n"
}
shoot() {
  [[ "$SHOTS" != 0 ]] || return 0
  local size
  size=$(grep -o 'class="\(window\|menu\)" style="[^"]*"' "$1" | awk -F'[:;"]' '
    { left = 0; top = 0
      for (i = 1; i <= NF; i++) {
        v = $(i + 1); sub(/px$/, "", v)
        if ($i == "left") left = v; else if ($i == "top") top = v
        else if ($i == "width") w = v; else if ($i == "height") h = v
      }
      if (left + w > W) W = left + w; if (top + h > H) H = top + h }
    END { printf "%d %d", W + 0.999, H + 0.999 }')
  while (($(running_shots) >= SHOT_JOBS)); do
    sleep 0.2
  done
  # shellcheck disable=SC2086
  ./scripts/ui-shot.sh "$1" "$2" $size &
  SHOT_PIDS+=("$!")
}
shots_left() { echo "$(running_shots) of ${#SHOT_PIDS[@]} still being taken"; }
shots_done() {
  local pid failed=0
  ((${#SHOT_PIDS[@]} == 0)) || progress_start "photographing the pages in a headless browser" "" shots_left
  for pid in "${SHOT_PIDS[@]}"; do
    wait "$pid" || failed=1
  done
  progress_stop
  SHOT_PIDS=()
  ((failed == 0)) || { echo "demo: a photograph could not be taken" >&2; exit 1; }
}

# The server serves a copy of the sample data set, which chapter 4 saves documents back to.
cp -R samples/server "$WORK/data"
source scripts/sample-server-start.sh
start_sample_server demo "$SERVER_BIN" "$WORK/data" "$WORK"
SERVER="http://127.0.0.1:$PORT"
echo "Sample server listening on $SERVER, serving a copy of samples/server"

# The driver logs in as the sample user "demo" as the host's server mode would, keeping its
# process folder (log, CA file) in a throw-away home, and runs one chapter at a time. It brings
# the sample server back to its starting state after each login; the server's request counts are
# added up here.
mkdir -p "$WORK/home" "$OUT"
REQUESTS=0
demo_chapter() {
  progress_start "chapter $1 runs (the demo driver, kova-demo)"
  HOME="$WORK/home" KOVA_PASSWORD=demo "$DEMO_BIN" --server "$SERVER" --user demo \
    --catalogue samples/templates/catalogue.json --svg "$OUT/catalogue-mounted-spread-1.svg" \
    --structure samples/templates/structure.json --fitted-svg "$OUT/structure-fitted-spread-1.svg" \
    --written-svg "$OUT/structure-written-spread-1.svg" --placed "$OUT" \
    --modular samples/templates/modular-catalogue.json --notes samples/templates/notes.json --layout-pickup \
    --galley samples/server/templates/GalleyDestination.indd --unlinked samples/templates/unlinked.json \
    --planned-page --plan-document --justify --reapply --variant-document --plan-variants --autopage --xml-actions --facade --tablet --global-actions --chapter "$1" | indent
  progress_stop
  REQUESTS=$((REQUESTS + $(curl -fsS "$SERVER/_control/counts" | awk '$1 == "requests" { print $2 }')))
}

chapter 1 "Connect to the server and browse it" \
  "Log in, then read what the server holds: contexts, workspaces, the conversion table, attribute groups, a product with its images, a search, plan states and an export."
demo_chapter 1

chapter 2 "Server values in text" \
  "Reference tags in stories get the server's values: plain values, lists, attribute groups, tables prepared for a frame, a table mount script's filter and a repeated list updated after a change on the server."
demo_chapter 2

chapter 3 "Placing onto pages" \
  "Products go onto the pages of templates: images into a graphic frame, a table through a table tag, a value changed on the server and updated on the page, module templates, continuation notes, a layout picked up, galleys and a tablet button kept current."
# The templates the products are placed into, as they come: spread by spread, then their master
# spreads (named as the runner names its drawings: master-spread-N.svg).
SVG_BIN="$BUILD_DIR/tools/spread-svg/kova-spread-svg"
for template in catalogue structure; do
  for n in 1 2 3 4 5 6 7 8 9; do
    drawn=$("$SVG_BIN" "samples/templates/$template.json" "$n" "$WORK/drawn.svg" 2>/dev/null) || break
    if [[ "$drawn" == "master spread "* ]]; then
      file="$OUT/$template-master-spread-${drawn#master spread }.svg"
    else
      file="$OUT/$template-spread-${drawn#spread }.svg"
    fi
    mv "$WORK/drawn.svg" "$file"
    echo "Drew $drawn of samples/templates/$template.json: $file"
  done | indent
  [[ -s "$OUT/$template-spread-1.svg" ]] || { echo "demo: samples/templates/$template.json could not be drawn" >&2; exit 1; }
done
demo_chapter 3

chapter 4 "Plans" \
  "A planned page of the server is mounted into a document cell by cell, a new document is made from a planned page, a paginated page is justified, the publication template is re-applied, the document of one variant of a market plan is made on that variant's own layers, and a market plan's base variant and a variant derived from it are mounted into one document; last XML actions, among them a package uploaded and a server document fetched and saved back."
demo_chapter 4

# The rest of the build, started before chapter 1.
rest_status() { progress_build_step "$WORK/rest-build.log"; }
progress_start "waiting for the build of the runner, the page tools and the UI drivers" "" rest_status
rest_built=1
wait "$REST_PID" || rest_built=0
progress_stop
if ((rest_built == 0)); then
  REST_PID=""
  echo "demo: building the runner, the page tools and the UI drivers failed:" >&2
  tail -40 "$WORK/rest-build.log" >&2
  exit 1
fi
REST_PID=""

chapter 5 "The server-mode runner (the main job)" \
  "The runner loads the logic plug-in as the host's server edition does, runs samples/runner/demo.batch over the catalogue and prints all of it; a short job's server exchanges recorded and played back without the server; then the plug-in's document functions over the templates."
# Alerts and questions are answered from the settings written here; the batch's paths are read
# from its own folder.
cat >"$WORK/runner-settings.json" <<SETTINGS
{"arguments": {"SERVER": "$SERVER", "USER": "demo", "KOVA_PASSWORD": "demo"},
 "answers": [{"text": "Replace", "answer": 1}], "defaultAnswer": 1}
SETTINGS
# The sample event handler script in the runner's process folder: the runner prints its lines for
# each mount of the batch's placements.
mkdir -p "$WORK/home/kova-gox/indesign/scripts"
cp samples/scripts/defaultHandler.jsx "$WORK/home/kova-gox/indesign/scripts/"
# The batch draws into demo-out/ beside samples/, and runs as shipped when that is $OUT (its paths
# then print relative to the checkout); a copy of it in the work folder draws into another $OUT,
# its other paths made absolute.
BATCH=samples/runner/demo.batch
if [[ "$(cd "$OUT" && pwd)" != "$PWD/demo-out" ]]; then
  OUT_ABS=$(cd "$OUT" && pwd)
  sed -e "s#\.\./\.\./demo-out#$OUT_ABS#g" -e "s#\.\./#$PWD/samples/#g" samples/runner/demo.batch >"$WORK/demo.batch"
  BATCH=$WORK/demo.batch
fi
progress_start "the runner runs $BATCH"
HOME="$WORK/home" KOVA_PASSWORD=demo "$BUILD_DIR/tools/kova-runner/kova-runner" \
  --settings "$WORK/runner-settings.json" --clock 2000-01-01T00:00:00 --batch "$BATCH" \
  SERVER="$SERVER" USER=demo | indent
progress_stop
# The PDF the placing script stored on the server (savePDFToPath), fetched back, and the folio its
# createFolio wrote into the runner's process folder.
curl -sf "$SERVER/_control/uploaded-file?path=/exports/catalogue.pdf" -o "$OUT/runner/document.pdf"
[[ $(head -c 5 "$OUT/runner/document.pdf") == "%PDF-" ]] || { echo "demo: the server holds no PDF of the placed catalogue" >&2; exit 1; }
cp "$WORK/home/kova-gox/indesign/tmp/folio/article.folio" "$OUT/runner/article.folio"
echo "    Fetched the placed catalogue's PDF from the server: $OUT/runner/document.pdf; its folio: $OUT/runner/article.folio"
# Links: the placed catalogue the batch saved ($OUT/runner/placed/placed.indd) shows one downloaded
# image file in both image frames. The run downloaded it into its own folder in its process
# folder's "tmp", which went with the run when it ended. Another picture is put at the link's path,
# and a second run updates the links: the host drops the plug-ins' data on the linked items, the
# plug-in's link responders put each frame's own back, so the server data read the same before and
# after. The second and third runs keep a home of their own.
RUNNER=("$BUILD_DIR/tools/kova-runner/kova-runner" --settings "$WORK/runner-settings.json" --clock 2000-01-01T00:00:00)
PLACED=$OUT/runner/placed/placed.indd
IMAGE=$(grep -o '"path": *"[^"]*"' "$PLACED" | head -1 | sed 's/.*"path": *"\(.*\)"/\1/')
[[ "$IMAGE" == "$WORK/home/kova-gox/indesign/tmp/fetched-"* && ! -e "$IMAGE" ]] ||
  { echo "demo: the placed catalogue's image file is not the first run's own download, gone with it: $IMAGE" >&2; exit 1; }
mkdir -p "$(dirname "$IMAGE")"
cp samples/server/assets/lens-50mm.png "$IMAGE"
echo
echo "The image file of $PLACED went with the run that downloaded it; put samples/server/assets/lens-50mm.png at its path; updating its links:"
mkdir -p "$WORK/links-home"
HOME="$WORK/links-home" KOVA_PASSWORD=demo "${RUNNER[@]}" "open $PLACED" "items --data" update-links "items --data" \
  "draw $OUT/links" SERVER="$SERVER" USER=demo | grep -v '^    text frame' | indent
# Then the picture goes missing, and a third run with "ARA" (relink assets on opening) on in its
# preferences file logs in and reopens the document: the image is relinked to the server's asset,
# downloaded again.
rm -f "$IMAGE"
HOME="$WORK/links-home" "${RUNNER[@]}" --prefs "$WORK/links-home/links-prefs" \
  "eval app.kovaLogic.setValue('ARA', '1'); app.kovaLogic.setValue('UDAP', '0'); 'ARA ' + app.kovaLogic.getPreference('ARA')" | indent
echo
echo "Removed the image file; reopening $PLACED with \"ARA\" on:"
HOME="$WORK/links-home" KOVA_PASSWORD=demo "${RUNNER[@]}" --prefs "$WORK/links-home/links-prefs" \
  "eval 'logged in: ' + app.kovaLogic.dbConnect(SERVER, USER, KOVA_PASSWORD)" "open $PLACED" "items --data" \
  "draw $OUT/links/relinked" SERVER="$SERVER" USER=demo | grep -v '^    text frame' | indent
# The update shows the other picture, the relink the server's again.
! cmp -s "$OUT/links/spread-1.svg" "$OUT/links/relinked/spread-1.svg" && ! grep -q 'missing link' "$OUT/links/relinked/spread-1.svg" ||
  { echo "demo: the relinked catalogue does not show the server's image again" >&2; exit 1; }
# The saved document's links pointed into this run's temporary home.
rm -f "$PLACED"
# Recording and playback (docs/scripting.md): with "commsState" at "msgrecord" in the log options
# of a home of its own, a run logs in and places P101 through D10 into the modular catalogue,
# recorded into a folder of its own in the process folder's "comms"; the connection file a
# script's login leaves out is written there. Then, recording off, a second run plays the recording back and draws the document
# it placed into; the server's request count shows it was not asked, and the drawing is the
# recorded run's own.
REC_HOME=$WORK/record-home
REC_PF=$REC_HOME/kova-gox/indesign
log_options() {
  mkdir -p "$REC_PF"
  cat >"$REC_PF/inKOVALogOptions.xml" <<OPTIONS
<goxLogOptions>
  <goxLogFile targetName="main" file="inKOVA.0.log" maxsize="10M" />
  <goxLogRule category="commsState" level="$1" target="main" />
</goxLogOptions>
OPTIONS
}
log_options msgrecord
echo
echo "Recording the server's exchanges (\"commsState\" at \"msgrecord\") while a run logs in and places P101:"
HOME="$REC_HOME" KOVA_PASSWORD=demo "${RUNNER[@]}" "eval 'logged in: ' + app.kovaLogic.dbConnect(SERVER, USER, KOVA_PASSWORD)" \
  "open samples/templates/modular-catalogue.json" \
  'xml-action --page 1 <placedata x="0" y="10" versionid="V-100" mountSource="D10" mountType="2" overridedefaulttemplate="1"><objectplace><objectref O="P101" OT="Product"/></objectplace></placedata>' \
  "draw $WORK/recorded" SERVER="$SERVER" USER=demo | grep -v -e '^drew ' -e '^step [0-9]*: draw ' | indent
REC_DIR=$(find "$REC_PF/comms" -mindepth 1 -maxdepth 1 -type d | sort | tail -n 1)
printf '%s\n' "$SERVER" demo - >"$REC_DIR/00001_Connect.txt"
recorded=$(cd "$REC_DIR" && ls)
echo "    Recorded into ~/kova-gox/indesign/comms/${REC_DIR##*/}: $(grep -c '_Response.txt$' <<<"$recorded") calls with their replies, the place ($(grep '_Action.dat$' <<<"$recorded")) and a copy of the document before it ($(grep '_Document.indd$' <<<"$recorded")); wrote 00001_Connect.txt ($SERVER, demo, -)"
log_options error
requests_before=$(curl -fsS "$SERVER/_control/counts" | awk '$1 == "requests" { print $2 }')
echo
echo "Recording off; playing it back and drawing the document it placed into:"
HOME="$REC_HOME" "${RUNNER[@]}" playback items "draw $OUT/runner/playback" | indent
requests_after=$(curl -fsS "$SERVER/_control/counts" | awk '$1 == "requests" { print $2 }')
((requests_after == requests_before)) ||
  { echo "demo: the playback sent $((requests_after - requests_before)) requests to the server" >&2; exit 1; }
cmp -s "$WORK/recorded/spread-1.svg" "$OUT/runner/playback/spread-1.svg" ||
  { echo "demo: the played-back spread differs from the recorded run's" >&2; exit 1; }
echo "    The sample server answered no request during the playback; its spread is the recorded run's: $OUT/runner/playback/spread-1.svg"
# A folder that holds no recording (a mistyped path, say): the step plays nothing back, says so and
# fails, and the stored preferences stay as they were.
mkdir -p "$WORK/no-recording"
echo
echo "Playing back a folder that holds no recording:"
if HOME="$REC_HOME" "${RUNNER[@]}" "playback $WORK/no-recording" >"$WORK/no-recording.out"; then
  echo "demo: the playback of a folder without a recording did not fail" >&2
  exit 1
fi
grep -e '^error: nothing was played back' -e '^exit ' "$WORK/no-recording.out" | sed "s#$WORK/#…/#" | indent
# Two runners at once, each given a host instance number: each keeps its process folder of its own.
INSTANCE_HOME=$WORK/instance-home
mkdir -p "$INSTANCE_HOME"
HOME="$INSTANCE_HOME" "${RUNNER[@]}" --instance 1 "eval 'runner 1'" >"$WORK/instance-1.out" &
instance_pid=$!
HOME="$INSTANCE_HOME" "${RUNNER[@]}" --instance 2 "eval 'runner 2'" >"$WORK/instance-2.out"
wait "$instance_pid"
folders=$(find "$INSTANCE_HOME/kova-gox" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort | paste -sd' ')
[[ "$folders" == "indesign-1 indesign-2" ]] ||
  { echo "demo: the runners with --instance 1 and 2 made the process folders $folders" >&2; exit 1; }
echo
echo "Two runners at once with --instance 1 and --instance 2, each in a process folder of its own: ~/kova-gox/indesign-1/ and ~/kova-gox/indesign-2/"
# The sample templates opened through the host layer's document adaptor: pages, layers and the
# page factory's walk; the demo script run over the catalogue in the stand-in host's JavaScript
# engine.
for template in catalogue structure; do
  echo
  "$BUILD_DIR/tools/kova-pages/kova-pages" "samples/templates/$template.json"
done | indent
echo
"$BUILD_DIR/tools/kova-pages/kova-pages" samples/templates/catalogue.json --script samples/scripts/demo.jsx | indent
echo
# JPEG previews of a catalogue page, the master "B-Master" applied to the last page, the sample
# event handler script (samples/scripts/defaultHandler.jsx, in the process folder's "scripts")
# run for one event, and a copy of the first spread with an error frame.
mkdir -p "$WORK/preview-home/kova-gox/indesign/scripts"
cp samples/scripts/defaultHandler.jsx "$WORK/preview-home/kova-gox/indesign/scripts/"
HOME="$WORK/preview-home" "$BUILD_DIR/tools/kova-previews/kova-previews" samples/templates/catalogue.json "$OUT" 1 | indent

chapter 6 "The plug-ins' panels and dialogs" \
  "The UI toolkit's sample dialog and tree panel driven by queued steps as a user would, photographed; then selections in a layout window and drags from the tree onto a page; last the UI plug-in loaded beside the logic plug-in: its connect dialog and a log-in through it."
"$BUILD_DIR/tools/ui-gallery/kova-ui-gallery" --out "$OUT/ui" | indent
shoot "$OUT/ui/dialog.html" "$OUT/ui/dialog.png"
shoot "$OUT/ui/tree.html" "$OUT/ui/tree.png"
echo "    Photographed $OUT/ui/dialog.html and $OUT/ui/tree.html: $OUT/ui/dialog.png, $OUT/ui/tree.png"
# The UI plug-in beside the logic plug-in module: started as the host starts them, its connect
# dialog opened by the host's queue, typed into (the password drawn as bullets), photographed, and
# OK logs in as "demo";
# then its attribute tree's six branches, first group and price parts in the English display
# context; then the object type icons it draws (the built-ins and each sample user type's, fetched once);
# then the type-ahead search dialog, typed into;
# then the publication tree down to the planned pages, the versions as the choose-version
# dialog shows them, and PP1's cells in the planned-page grid;
# after the structure panel, the task panel's groups with their free/total counts and each task's
# display name, and a "kova://" link to P103 opening the structure panel down to it; the
# publication view opened down to the planned page PP1 and the link to it, PP1 mounted and
# unmounted through its menu, PP2's page picked up from a saved document;
# then a line style added through the line styles dialog's New on the document made from PP1;
# then on the same document German chosen for a layer through the layer version dialog, and the
# mounted items dialog;
# then the drag and drop road on a copy of the modular catalogue: the module template chosen in the
# structure panel, "Product name" dragged from an attribute tree onto a text frame and the M200
# dragged from the structure panel onto page 1, the placed frames printed and the spread drawn;
# then P100 placed, its name edited and updated from the server through the update dialog, and a
# range tagged as a condition through the text tag options dialog;
# then the frame template palette over a frame of the module template as a product template, and a
# new text frame converted to a tag of P100's name through the convert-to-links dialog;
# then a copy of the module template made a product template from the template panel's menu and
# the caret put into its "Keywords" tag, the panel's rows printed;
# then the image search palette: "picture" searched, the picture library opened, an image picked
# and dropped onto a new document's page;
# then the main menu over the image frame an M200 drop placed, "Export document XML" chosen, and
# "Show selection in structure" over a placed P100's name;
# last a name edited in a placed story and written back through the write-back dialog.
echo
# The panels start from the sample server's starting state, as the other chapters do: without the
# documents the runner saved under the sections, which the publication tree would list.
curl -fsS "$SERVER/_control/reset" >/dev/null
ui_pages() { echo "$(find "$OUT/ui" -name '*.html' 2>/dev/null | wc -l) pages drawn so far"; }
progress_start "the UI plug-in's tour runs (kova-ui-demo)" "" ui_pages
HOME="$WORK/home" KOVA_PASSWORD=demo "$BUILD_DIR/tools/kova-ui-demo/kova-ui-demo" --server "$SERVER" --user demo \
  --out "$OUT/ui" --layout-template samples/server/templates/LayoutPickup.indd \
  --structure samples/templates/structure.json --writeback samples/templates/modular-catalogue.json \
  --frame-template samples/server/templates/ModuleTemplate.indd | indent
progress_stop
grep -q '••••' "$OUT/ui/connect.html" ||
  { echo "demo: ui/connect.html does not draw the password as bullets" >&2; exit 1; }
shoot "$OUT/ui/connect.html" "$OUT/ui/connect.png"
shoot "$OUT/ui/alert.html" "$OUT/ui/alert.png"
echo "    Photographed $OUT/ui/connect.html and $OUT/ui/alert.html: $OUT/ui/connect.png, $OUT/ui/alert.png"
# The diagnostic panel while a break waits for continue.
shoot "$OUT/ui/diagnostic.html" "$OUT/ui/diagnostic.png"
grep -q 'Thin rule' "$OUT/ui/line-styles.html" || { echo "demo: ui/line-styles.html does not show the new style" >&2; exit 1; }
shoot "$OUT/ui/line-styles.html" "$OUT/ui/line-styles.png"
echo "    Photographed $OUT/ui/line-styles.html: $OUT/ui/line-styles.png"
# The layer version dialog with German chosen for one layer, the spread after OK, and the mounted
# items dialog over the same document.
grep -q 'X100 Kamera' "$OUT/ui/layer-versions-spread-1.svg" && ! grep -q 'X100 Camera' "$OUT/ui/layer-versions-spread-1.svg" ||
  { echo "demo: ui/layer-versions-spread-1.svg does not show context 2's values on every product layer" >&2; exit 1; }
grep -q 'Products EN' "$OUT/ui/layer-versions.html" || { echo "demo: ui/layer-versions.html shows no layer row" >&2; exit 1; }
grep -q 'P100' "$OUT/ui/mounted-items.html" || { echo "demo: ui/mounted-items.html does not list PP1's cells" >&2; exit 1; }
shoot "$OUT/ui/layer-versions.html" "$OUT/ui/layer-versions.png"
shoot "$OUT/ui/mounted-items.html" "$OUT/ui/mounted-items.png"
echo "    Photographed $OUT/ui/layer-versions.html and $OUT/ui/mounted-items.html: $OUT/ui/layer-versions.png, $OUT/ui/mounted-items.png"
echo "    Photographed $OUT/ui/diagnostic.html: $OUT/ui/diagnostic.png"
# The structure panel opened down to X100 Camera by its expanders, its main image previewed.
grep -q 'selected-row' "$OUT/ui/structure-panel.html" || { echo "demo: ui/structure-panel.html selects no row" >&2; exit 1; }
shoot "$OUT/ui/structure-panel.html" "$OUT/ui/structure-panel.png"
echo "    Photographed $OUT/ui/structure-panel.html: $OUT/ui/structure-panel.png"
# The structure panel opened by the "kova://" link to P103.
grep -q 'selected-row' "$OUT/ui/url-structure.html" || { echo "demo: ui/url-structure.html selects no row" >&2; exit 1; }
shoot "$OUT/ui/url-structure.html" "$OUT/ui/url-structure.png"
echo "    Photographed $OUT/ui/url-structure.html: $OUT/ui/url-structure.png"
# The task panel with every group open, the clock past the sample's deadlines: overdue tasks red,
# free tasks bold; the detail dialog of the task accepted through the panel's menu.
grep -q 'color:#e60000' "$OUT/ui/task-panel.html" || { echo "demo: ui/task-panel.html draws no overdue task red" >&2; exit 1; }
grep -q 'font-weight:bold' "$OUT/ui/task-panel.html" || { echo "demo: ui/task-panel.html draws no free task bold" >&2; exit 1; }
shoot "$OUT/ui/task-panel.html" "$OUT/ui/task-panel.png"
shoot "$OUT/ui/task-detail.html" "$OUT/ui/task-detail.png"
echo "    Photographed $OUT/ui/task-panel.html and $OUT/ui/task-detail.html: $OUT/ui/task-panel.png, $OUT/ui/task-detail.png"
# The publication view opened by its expanders down to the planned page PP1 ("4"), selected.
grep -q 'selected-row' "$OUT/ui/publication-view.html" || { echo "demo: ui/publication-view.html selects no row" >&2; exit 1; }
shoot "$OUT/ui/publication-view.html" "$OUT/ui/publication-view.png"
echo "    Photographed $OUT/ui/publication-view.html: $OUT/ui/publication-view.png"
# The publication view with the planned page PP6 ("6") selected: its grid, its laid-out page's
# preview and the variant choice.
grep -q '<image' "$OUT/ui/pages-panel.html" || { echo "demo: ui/pages-panel.html shows no page preview" >&2; exit 1; }
shoot "$OUT/ui/pages-panel.html" "$OUT/ui/pages-panel.png"
echo "    Photographed $OUT/ui/pages-panel.html: $OUT/ui/pages-panel.png"
# The planned page PP1 ("4") mounted into a new document through the panel's menu: the grid shows
# the mounted cells under the menu, still open; the document's page drawn beside it.
grep -q 'class="menu"' "$OUT/ui/publication-view-mounted.html" || { echo "demo: ui/publication-view-mounted.html shows no menu" >&2; exit 1; }
[[ -s "$OUT/ui/publication-view-mounted-spread-1.svg" ]] || { echo "demo: ui/publication-view-mounted-spread-1.svg was not drawn" >&2; exit 1; }
shoot "$OUT/ui/publication-view-mounted.html" "$OUT/ui/publication-view-mounted.png"
echo "    Photographed $OUT/ui/publication-view-mounted.html: $OUT/ui/publication-view-mounted.png"
# The same plan unmounted through the menu: the menu, open again, offers to mount it again.
grep -q 'class="menu"' "$OUT/ui/publication-view-unmounted.html" || { echo "demo: ui/publication-view-unmounted.html shows no menu" >&2; exit 1; }
shoot "$OUT/ui/publication-view-unmounted.html" "$OUT/ui/publication-view-unmounted.png"
echo "    Photographed $OUT/ui/publication-view-unmounted.html: $OUT/ui/publication-view-unmounted.png"
# PP2's page picked up from a saved document onto a new one.
grep -q 'M200 Camera' "$OUT/ui/page-pickup-spread-1.svg" || { echo "demo: ui/page-pickup-spread-1.svg does not show PP2's frames" >&2; exit 1; }
# The choose-version dialog with the current version selected; the save to server dialog just before OK.
grep -q 'selected-row' "$OUT/ui/choose-version.html" || { echo "demo: ui/choose-version.html selects no row" >&2; exit 1; }
shoot "$OUT/ui/choose-version.html" "$OUT/ui/choose-version.png"
grep -q 'selected-row' "$OUT/ui/save-to-server.html" || { echo "demo: ui/save-to-server.html selects no structure object" >&2; exit 1; }
shoot "$OUT/ui/save-to-server.html" "$OUT/ui/save-to-server.png"
echo "    Photographed $OUT/ui/choose-version.html and $OUT/ui/save-to-server.html: $OUT/ui/choose-version.png, $OUT/ui/save-to-server.png"
# The write-back dialog with the edited value ticked, and the write results after OK.
grep -q '1 / ' "$OUT/ui/writeback.html" || { echo "demo: ui/writeback.html does not count one ticked entry" >&2; exit 1; }
shoot "$OUT/ui/writeback.html" "$OUT/ui/writeback.png"
shoot "$OUT/ui/results.html" "$OUT/ui/results.png"
echo "    Photographed $OUT/ui/writeback.html and $OUT/ui/results.html: $OUT/ui/writeback.png, $OUT/ui/results.png"
[[ $(grep -c '<image' "$OUT/ui/icons.html") -ge 31 ]] || { echo "demo: ui/icons.html does not draw the 31 icons" >&2; exit 1; }
shoot "$OUT/ui/icons.html" "$OUT/ui/icons.png"
echo "    Photographed $OUT/ui/icons.html: $OUT/ui/icons.png"
# The type-ahead search dialog as the user left it before OK: "cam" typed, the matches listed
# with their icons, the first row chosen.
grep -q 'X100 Camera(P100)' "$OUT/ui/type-ahead.html" ||
  { echo "demo: ui/type-ahead.html does not list X100 Camera" >&2; exit 1; }
shoot "$OUT/ui/type-ahead.html" "$OUT/ui/type-ahead.png"
echo "    Photographed $OUT/ui/type-ahead.html: $OUT/ui/type-ahead.png"

# The attribute tree "Product name" was dragged from, and the page the drops landed on.
grep -q 'M200 Camera' "$OUT/ui/drop-spread-1.svg" || { echo "demo: ui/drop-spread-1.svg does not show the dropped M200" >&2; exit 1; }
shoot "$OUT/ui/attribute-tree.html" "$OUT/ui/attribute-tree.png"
echo "    Photographed $OUT/ui/attribute-tree.html: $OUT/ui/attribute-tree.png"

grep -q 'X100 Kamera' "$OUT/ui/writeback-spread-1.svg" ||
  { echo "demo: ui/writeback-spread-1.svg does not show the edited name" >&2; exit 1; }

# The update dialog with every attribute ticked, the spread it updated, and a condition's options.
grep -q ' / ' "$OUT/ui/update.html" || { echo "demo: ui/update.html shows no count" >&2; exit 1; }
grep -q 'X100 Camera' "$OUT/ui/update-spread-1.svg" ||
  { echo "demo: ui/update-spread-1.svg does not show the name the update brought back" >&2; exit 1; }
shoot "$OUT/ui/update.html" "$OUT/ui/update.png"
shoot "$OUT/ui/text-tag-options.html" "$OUT/ui/text-tag-options.png"
echo "    Photographed $OUT/ui/update.html and $OUT/ui/text-tag-options.html: $OUT/ui/update.png, $OUT/ui/text-tag-options.png"

# The frame template palette over the product template's body text frame, and the convert-to-links
# dialog just before OK with the frame it converted.
grep -q 'Align mount at bottom' "$OUT/ui/frame-template-palette.html" ||
  { echo "demo: ui/frame-template-palette.html does not show the frame's rows" >&2; exit 1; }
grep -q 'KOVAREF' "$OUT/ui/converted-spread-1.svg" ||
  { echo "demo: ui/converted-spread-1.svg does not show the tag the conversion made" >&2; exit 1; }
shoot "$OUT/ui/frame-template-palette.html" "$OUT/ui/frame-template-palette.png"
shoot "$OUT/ui/convert-to-links.html" "$OUT/ui/convert-to-links.png"
echo "    Photographed $OUT/ui/frame-template-palette.html and $OUT/ui/convert-to-links.html: $OUT/ui/frame-template-palette.png, $OUT/ui/convert-to-links.png"
# The template panel over a copy of the module template made a product template, the caret in
# its "Keywords" tag.
grep -q 'Product template' "$OUT/ui/template-panel.html" ||
  { echo "demo: ui/template-panel.html does not name the product template" >&2; exit 1; }
shoot "$OUT/ui/template-panel.html" "$OUT/ui/template-panel.png"
echo "    Photographed $OUT/ui/template-panel.html: $OUT/ui/template-panel.png"
# The image search palette with "Alpha lens" picked in the picture library, and the page it was
# dropped on.
grep -q 'Alpha lens' "$OUT/ui/image-search.html" ||
  { echo "demo: ui/image-search.html does not show the picked image" >&2; exit 1; }
grep -q '<image' "$OUT/ui/image-search-drop-spread-1.svg" ||
  { echo "demo: ui/image-search-drop-spread-1.svg shows no dropped image" >&2; exit 1; }
shoot "$OUT/ui/image-search.html" "$OUT/ui/image-search.png"
echo "    Photographed $OUT/ui/image-search.html: $OUT/ui/image-search.png"
# The main menu popped up over the structure panel with the image frame of an M200 drop selected:
# the selection's entries enabled, the table's disabled, the placing preferences as stored; then
# its "Export document XML…" wrote the dump.
grep -q 'class="menu"' "$OUT/ui/main-menu.html" || { echo "demo: ui/main-menu.html shows no menu" >&2; exit 1; }
[[ -s "$OUT/ui/main-menu-dump.xml" ]] || { echo "demo: ui/main-menu-dump.xml was not written" >&2; exit 1; }
shoot "$OUT/ui/main-menu.html" "$OUT/ui/main-menu.png"
echo "    Photographed $OUT/ui/main-menu.html: $OUT/ui/main-menu.png"
# "Show selection in structure" over a placed P100's name: the structure panel selects X100 Camera.
grep -q 'selected-row' "$OUT/ui/structure-reveal.html" && grep -q 'X100 Camera' "$OUT/ui/structure-reveal.html" ||
  { echo "demo: ui/structure-reveal.html does not select X100 Camera" >&2; exit 1; }
shoot "$OUT/ui/structure-reveal.html" "$OUT/ui/structure-reveal.png"
echo "    Photographed $OUT/ui/structure-reveal.html: $OUT/ui/structure-reveal.png"

# What the drawings must show: the module template's image, both mounted images, no missing link.
grep -q '<image' "$OUT/modular-spread-1.svg" || { echo "demo: modular-spread-1.svg shows no image" >&2; exit 1; }
[[ $(grep -c '<image' "$OUT/catalogue-mounted-spread-1.svg") -ge 2 ]] && ! grep -q 'missing link' "$OUT/catalogue-mounted-spread-1.svg" ||
  { echo "demo: catalogue-mounted-spread-1.svg does not show both images" >&2; exit 1; }

# One page of pictures: every drawing and screenshot in chapter order with its caption,
# photographed whole once the screenshots are taken (demo-index.sh tells the page's size).
shots_done
progress_start "writing $OUT/index.html"
index_said=$(./scripts/demo-index.sh "$OUT") || { progress_stop; echo "demo: $OUT/index.html: a drawing does not read (above)" >&2; exit 1; }
index_size=$(sed -n 's/^Wrote .* (\([0-9]*\)x\([0-9]*\) pixels)$/\1 \2/p' <<<"$index_said")
progress_stop
[[ -n "$index_size" ]] || { echo "demo: demo-index.sh told no page size" >&2; exit 1; }
echo "Wrote $OUT/index.html"
# The README's picture: the placed page before and after the server's change, side by side.
if [[ "$SHOTS" != 0 ]]; then
  # shellcheck disable=SC2086
  ./scripts/ui-shot.sh "$OUT/index.html" "$OUT/index.png" $index_size &
  SHOT_PIDS+=("$!")
  ./scripts/ui-shot.sh "$OUT/catalogue-update.html" "$OUT/catalogue-updated-spread-1.png" 1512 520 &
  SHOT_PIDS+=("$!")
  shots_done
fi

echo
echo "== Summary =="
echo "Written into $OUT/:"
echo "    $(find "$OUT" -maxdepth 1 -name '*.svg' | wc -l) drawings of spreads (chapters 2 to 5), $(find "$OUT" -maxdepth 1 -name '*.jpg' | wc -l) page previews"
echo "    runner/: $(find "$OUT/runner" -name '*.svg' | wc -l) drawings made by the server-mode runner"
# The UI chapter's pictures are counted, not named: index.html names each with its caption.
echo "    ui/: $(find "$OUT/ui" -name '*.html' | wc -l) pages of the plug-ins' panels and dialogs, $(find "$OUT/ui" -name '*.png' | wc -l) pictures of them, $(find "$OUT/ui" -name '*.svg' | wc -l) drawings of the spreads they changed"
echo "    index.html: every picture in chapter order with its caption; index.png: its photograph"
echo "    catalogue-updated-spread-1.png: the placed catalogue page after the server's change"
echo "The sample server answered $REQUESTS requests."
echo "Demo finished"
