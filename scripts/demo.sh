#!/usr/bin/env bash
# The end-to-end demo: installs what is missing, builds, starts the bundled sample server on a
# free loopback port, logs in as a sample user with the demo driver, prints the user's contexts, workspaces, the conversion table and the sample's root
# attribute group, reads a product with its images, searches, prints plan states and an export,
# converts host tagged text into the server's tags, writes one value of a sample product, prints
# a table as a table mount script sees it ("FilteredTable" XML) before and after the script's
# answer filters a column, mounts the sample product's images into the catalogue's empty frame
# through the host layer (drawn as catalogue-mounted-spread-1.svg) and splits the catalogue story's
# last frame into a new threaded part, reads the structure template's story as the text frame
# helper reads it (Tagged Text, plain, and its reference tags walked), fits a copy's frame to its
# text (drawn as structure-fitted-spread-1.svg), writes a plain and a tagged value (bold, a
# hyperlink) into another copy's story as reference elements, prints what write-back reads of them
# and the story's four reference tags (drawn as structure-written-spread-1.svg), prints the
# structure template's table as a page item with its cells in walk order, marks the catalogue's
# threaded story as a placement (its place tag element and the objects placed per page printed),
# moves its frames to another page, copies them into a new document (drawn as placed-*.svg),
# unplaces it again and prints the place request got back, places the sample product's
# "TechSpecs" table into another copy's threaded story through a "KOVATABLE" tag, prints each
# part's rows and frame and draws that spread (catalogue-table-spread-1.svg), places the sample product P110 through
# its module template (served by the sample server) into a copy of the modular catalogue, low in a
# column so that its long description splits into the next column, prints each frame's page,
# bounds, layer and text and draws the filled spread (modular-spread-*.svg), places it once more low
# in a column with the continuation notes of samples/templates/notes.json and the server's minimum
# split sizes (each part's page, column and height and each note printed, continued-spread-2.svg),
# picks the sample product
# P100 up from the laid-out sample document into a new document (each copy's page, bounds, layer,
# object and section ID printed, drawn as layout-pickup-spread-1.svg), places both sample products
# one after another into the English and the German galley of the sample galley destination through
# the server's galley template (each galley's text printed, drawn as galley-spread-1.svg), mounts the sample planned
# page "4" into a new four-page document (its cells in mounting order with what each made, the
# events, the frames made with their frame type, object, note status and tint printed, drawn as
# planned-page-spread-1.svg), makes a new document from the sample planned page
# PP1 in a throw-away documents folder (its file name, page number, section start and frames with
# object, cell ID, layer and "FT" printed; cell c1 unmounted and the frames printed again; drawn as
# plan-document-spread-1.svg), runs the server-mode runner
# with the built logic plug-in over samples/runner/demo.batch (the catalogue opened, the demo script
# run, its items listed, its spreads drawn into runner/, closed), stops the server, prints the
# pages, layers and page factory walks of the sample templates as the host layer reads them, runs
# the demo script samples/scripts/demo.jsx over the catalogue and prints its lines, and
# draws the spreads of the sample templates as SVG files in
# ${DEMO_OUT:-demo-out} for a person to look at; last, the UI gallery drives the UI toolkit's sample
# dialog by queued steps, prints the transcript and writes the dialog's page ui/dialog.html and its
# picture ui/dialog.png (headless chromium), then shows its sample tree panel, prints the tree's
# rows and the panel menu's entries, and writes ui/tree.html and ui/tree.png; then it opens the
# sample catalogue in a layout window, selects the threaded story's frames and then a range of its
# text, and prints each selection's tool and targets; then drags a 'KOVA' payload from the tree
# onto page 2 of the sample catalogue and prints the drop's answers and pasteboard point.
# Exits non-zero when any step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# Only what the demo runs: the sample server, the drivers, the drawing tool and the logic
# plug-in module; the tests and benchmarks are left to scripts/test.sh.
./scripts/build.sh kova-sample-server kova-runner kova-demo kova-pages kova-previews kova-spread-svg kova-ui-gallery inKOVALogicCS6

SERVER_BIN="$BUILD_DIR/tools/sample-server/kova-sample-server"
DEMO_BIN="$BUILD_DIR/tools/kova-demo/kova-demo"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kova-demo-XXXXXX")
SERVER_PID=""
cleanup() {
  if [[ -n "$SERVER_PID" ]]; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# Port 0: the server takes a free port and prints it ("http PORT", then "ready").
"$SERVER_BIN" --data samples/server --port 0 >"$WORK/server.out" 2>"$WORK/server.err" &
SERVER_PID=$!
PORT=""
for _ in $(seq 1 100); do
  if grep -q '^ready$' "$WORK/server.out" 2>/dev/null; then
    PORT=$(awk '$1 == "http" { print $2 }' "$WORK/server.out")
    break
  fi
  if ! kill -0 "$SERVER_PID" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if [[ -z "$PORT" ]]; then
  echo "demo: the sample server did not start" >&2
  cat "$WORK/server.err" >&2
  exit 1
fi
echo "Sample server listening on http://127.0.0.1:$PORT"

# The driver keeps its process folder (log, CA file) in a throw-away home. It also mounts the
# sample product's two images into the sample catalogue's empty frame through the host layer and
# draws that spread, places a product through its module template into the modular catalogue, and
# picks a product up from the laid-out sample document into a new document, places both products
# in the galleys of the sample galley destination, and mounts the sample planned page "4" into a
# new four-page document.
OUT=${DEMO_OUT:-demo-out}
mkdir -p "$WORK/home" "$OUT"
HOME="$WORK/home" KOVA_PASSWORD=demo "$DEMO_BIN" --server "http://127.0.0.1:$PORT" --user demo \
  --catalogue samples/templates/catalogue.json --svg "$OUT/catalogue-mounted-spread-1.svg" \
  --structure samples/templates/structure.json --fitted-svg "$OUT/structure-fitted-spread-1.svg" \
  --written-svg "$OUT/structure-written-spread-1.svg" --placed "$OUT" \
  --modular samples/templates/modular-catalogue.json --notes samples/templates/notes.json --layout-pickup \
  --galley samples/server/templates/GalleyDestination.indd --planned-page --plan-document

# The calls above kept one connection per service: the server counts requests and connections.
echo
echo "Sample server: $(curl -fsS "http://127.0.0.1:$PORT/_control/counts" | head -2 | tr '\n' ' ')"

# The main job: the server-mode runner loads the logic plug-in module, starts it as the server
# edition, runs samples/runner/demo.batch (the catalogue opened, the demo script, its items listed,
# its spreads drawn into demo-out/runner, closed), shuts the plug-in down and prints all of it.
# Alerts and questions are answered from the settings written here.
echo
cat >"$WORK/runner-settings.json" <<SETTINGS
{"arguments": {"SERVER": "http://127.0.0.1:$PORT", "USER": "demo"},
 "answers": [{"text": "Replace", "answer": 1}], "defaultAnswer": 1}
SETTINGS
HOME="$WORK/home" KOVA_PASSWORD=demo "$BUILD_DIR/tools/kova-runner/kova-runner" \
  --settings "$WORK/runner-settings.json" \
  --clock 2000-01-01T00:00:00 --batch samples/runner/demo.batch SERVER="http://127.0.0.1:$PORT" USER=demo

# The sample templates opened through the host layer's document adaptor: each page's index,
# number and prefix, its page, margin and column boxes, and the layers; then the page factory's
# walk (kind, spread, page index and layer of each item, each text frame's text range followed by
# its tables and inline items with their text indexes, master items last) and the item it finds
# at the centre of the first inline frame.
for template in catalogue structure; do
  echo
  "$BUILD_DIR/tools/kova-pages/kova-pages" "samples/templates/$template.json"
done
echo

# The demo script run over the catalogue in the stand-in host's JavaScript engine: each page's
# name, then each item on it with its kind, bounds in points, layer and a text frame's first words.
"$BUILD_DIR/tools/kova-pages/kova-pages" samples/templates/catalogue.json --script samples/scripts/demo.jsx
echo

# JPEG previews of a catalogue page (the page, and the items of its spread), the master "B-Master"
# applied to the last page and each page's master, the sample event handler script
# (samples/scripts/defaultHandler.jsx, in the process folder's "scripts") run for one event with
# its run record, and a copy of the first spread with an error frame.
mkdir -p "$WORK/preview-home/kova-gox/indesign/scripts"
cp samples/scripts/defaultHandler.jsx "$WORK/preview-home/kova-gox/indesign/scripts/"
HOME="$WORK/preview-home" "$BUILD_DIR/tools/kova-previews/kova-previews" samples/templates/catalogue.json "$OUT" 1
echo

# The sample templates (a catalogue with a threaded two-column story; a tagged story with a
# table and a placed image), drawn spread by spread.
SVG_BIN="$BUILD_DIR/tools/spread-svg/kova-spread-svg"
for template in catalogue structure; do
  for n in 1 2 3 4 5 6 7 8 9; do
    drawn=$("$SVG_BIN" "samples/templates/$template.json" "$n" "$OUT/$template-spread-$n.svg" 2>/dev/null) || break
    echo "Drew $drawn of samples/templates/$template.json: $OUT/$template-spread-$n.svg"
  done
  [[ -s "$OUT/$template-spread-1.svg" ]] || { echo "demo: samples/templates/$template.json could not be drawn" >&2; exit 1; }
done

# The UI toolkit's sample dialog, driven by queued steps as a test drives a dialog, and its sample
# tree panel (rows, panel menu, a custom view with an image preview), drawn as HTML pages and
# photographed by headless chromium; then drags from the tree onto page 2 of the sample catalogue.
echo
"$BUILD_DIR/tools/ui-gallery/kova-ui-gallery" --out "$OUT/ui"
./scripts/ui-shot.sh "$OUT/ui/dialog.html" "$OUT/ui/dialog.png" 360 324
echo "Photographed $OUT/ui/dialog.html: $OUT/ui/dialog.png"
./scripts/ui-shot.sh "$OUT/ui/tree.html" "$OUT/ui/tree.png" 260 384
echo "Photographed $OUT/ui/tree.html: $OUT/ui/tree.png"
echo "Demo finished"
