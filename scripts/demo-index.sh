#!/usr/bin/env bash
# Writes DIR/index.html: every drawing and screenshot that scripts/demo.sh left in DIR, in chapter
# order, each with its caption (what it shows, which product and template) and a link to the
# file. Pictures the run did not make are left out. The figures stand three to a row, each row as
# tall as its longest caption needs, so the page's size is known: the last line says it ("Wrote DIR/index.html (WxH pixels)"),
# for a photograph of the whole page. Also writes DIR/catalogue-update.html, the placed catalogue
# page before and after the change on the server, side by side. Fails (after writing them) when a
# drawing does not read: text of one frame drawn over another's, or a tag shown as its markup,
# where its caption does not say so (scripts/check-drawings.py).
# Usage: scripts/demo-index.sh DIR
set -euo pipefail
if [[ $# -ne 1 || ! -d "$1" ]]; then
  echo "usage: $0 DIR (a folder the demo wrote)" >&2
  exit 2
fi
OUT=$1

# chapter | file pattern (in DIR) | caption
PICTURES=$(cat <<'TABLE'
2|structure-fitted-spread-1.svg|The structure template's tagged story (samples/templates/structure.json) in a copy whose frame was fitted to its text.
2|structure-written-spread-1.svg|A copy of the structure template after a plain and a tagged value (bold text, a hyperlink) were written into its story as reference elements.
3|catalogue-spread-*.svg|The sample catalogue template (samples/templates/catalogue.json) as it comes: a threaded two-column story and an empty graphic frame.
3|structure-spread-*.svg|The structure template as it comes: a tagged story with a table and a placed image.
3|catalogue-master-spread-*.svg|The sample catalogue template's master spreads.
3|structure-master-spread-*.svg|The structure template's master spreads.
3|catalogue-mounted-spread-1.svg|P100's two images mounted side by side into the catalogue's empty graphic frame; the story's last frame split into a new threaded part.
3|converted-spread-*.svg|The unlinked sample template (samples/templates/unlinked.json) converted for P100 through the "convertToKOVALinks" action: its name, description and weight are reference tags now (drawn as their KOVAREF markup), the image frame is emptied and tied to P100's main image, the frame of other text is painted yellow.
3|placed-moved-spread.svg|The catalogue's threaded story marked as the placement of P101, its frames moved to the next page.
3|placed-copied-spread-1.svg|Those placed frames copied into a new document.
3|catalogue-table-spread-*.svg|P100's table "TechSpecs" placed into the catalogue's story through a table tag, in two parts with its header and footer on each; the story's own text, which filled its two frames before, now runs on past the last one, as the red overset mark shows.
3|catalogue-weight-spread-1.svg|P100's weight placed at the start of the catalogue's story through a reference tag (450 g).
3|catalogue-updated-spread-1.svg|The same page after the weight was changed on the server (/_control/set) and the document updated from it (480 g).
3|modular-spread-*.svg|P110 placed through its module template D10 into the modular catalogue (samples/templates/modular-catalogue.json); its long description runs on in the next column.
3|continued-spread-*.svg|P110 placed low in a column of the modular catalogue, split with the continuation notes of samples/templates/notes.json.
3|layout-pickup-spread-*.svg|P100 picked up from the laid-out server document D20 into a new document.
3|galley-spread-*.svg|P100 and P101 placed one after another into the English and the German galley of the sample galley destination.
3|layer-mapping-spread-*.svg|The galley destination after its layer "Products EN" was moved to the workspace Autumn2026 through the "layerMapping" action: P101's weight there reads 380 g.
3|multiversion-spread-*.svg|P108 (held in V-200 only) and P111 (a module held in V-100, V-110 and V-200) placed through D10 into a copy of the modular catalogue by a page's "xmlAction" in V-100 with V-200 as a further version: P108 only on "Produkte DE" (its answer names V-100 in a warning, and no error frame is drawn), P111's frames on "Products EN" and on "Produkte DE" alike, one over the other (each of its frames carries two frame numbers, one per layer).
3|tablet-spread-*.svg|The catalogue as a tablet document after the "updateOptions" action: its URL button (on spread 2) placed for P100 now opens P100's two web addresses, and its multi-state object (on spread 3) shows its active state "Normal"; its second state is P100's detail view.
4|planned-page-spread-*.svg|The server's planned page "4" mounted into a new four-page document, cell by cell, in V-100 and V-200: the English layers of V-100 (the German layers, which hold the same cells at the same places, hidden).
4|planned-page-german-spread-*.svg|The same page with the German layers of V-200 alone: their furniture, and P100 in context 2 ("X100 Kamera, Herbstausgabe").
4|plan-document-spread-*.svg|A new document made from the planned page PP1, after its cell c1 was unmounted.
4|justified-bottom-spread-*.svg|P100 and P101, two mounts of the section SEC1 in the first column of a modular catalogue copy, justified to the column's bottom ("justifyPage", "setting" 1).
4|justified-balance-spread-*.svg|The same two mounts spread over the column ("setting" 2): the first at its top, the last at its bottom.
4|justified-reapplied-spread-*.svg|The same page after the publication template of PUB1 was re-applied: its header shows the section's name, its page number the page's.
4|reapplied-spread-*.svg|A new document from PP1 after the publication template was re-applied: the new furniture on the English layers of V-100 (the German layers, which hold it at the same places, hidden); PP1 mounts no section, so the header keeps its reference, drawn as the KOVAREF tag's markup.
4|reapplied-german-spread-*.svg|The same page with the German layers of V-200 alone: the new furniture with its header's KOVAREF tag of V-200 (context 2, workspace Autumn2026), and the products in German.
4|variant-document-spread-*.svg|The document of the market plan PP30's variant "Outlet": P100 and P110 on the Outlet's own layers, each with a slug showing the variant's info ("Outlet offer"); the layers of its price variants hidden.
4|variant-document-prices-spread-*.svg|The same page as its price variant "Outlet prices" shows it: over the Outlet's products, the price variant's layer holds the price template's frames and a copy of the Outlet's first slug, retargeted to the price variant ("Outlet price"), at that slug's place; the Outlet's own slug layer and the layer of "Outlet list prices" hidden.
4|plan-variants-derived-spread-*.svg|The market plan PP30 mounted into a new document for its base variant "Retail", then for the variant "Outlet": the cell both share copied onto the Outlet's layers, the Outlet's own cell mounted from the server, each with its price variant "Outlet prices" (the base's layers and "Outlet list prices" hidden).
4|plan-variants-spread-*.svg|The market plan PP30 mounted through the document's commands: "Retail" and "Outlet" first, then "Handel", after which every variant is mounted; only the Outlet's layers shown, the other variants' layers hidden.
4|autopage-reuse-spread-*.svg|The paginated sample document APD1 after a pagination run took out SEC1's mount of P101 and wrote it back to the server, downloaded again: P101's two frames are gone from page 1.
4|autopage-pages-spread-*.svg|A document of SEC1 made from the sample publication template with its section starting at page 3, two pages inserted and the mount position rules 2, 3 and 4 applied: every page carries the header and page number of its side, right pages three columns, left pages two.
4|balance-before-spread-*.svg|A run of column model 3 before balancing: P100 to P105 one below the other in the first column of the three-column page 2 of a copy of the modular catalogue, their placed positions recorded.
4|balance-removed-spread-*.svg|The same page after the first balancing attempt removed the balance area: the run is gone, its remount to start at the top of the first column under a bottom of the average filled height.
4|autopage/part-*.svg|A part of the sample section APG1 paginated by auto place below (the engine driven run after run from page 1) from the sample publication template and saved under the section on the server, downloaded again: its products with their images through the template DG6 in order, column after column, under the header with the section name and the page numbers.
4|xml-place-spread-*.svg|P111 (a module: its pagination run mounts it through its module template at the drop point, in the first column) and P100 (in the second column) placed through the place action into a copy of the modular catalogue while the server's exchanges were recorded; the playback of the recording gives the same document.
4|facade-spread-*.svg|P110 placed through D10 into a copy of the modular catalogue with the document's own command facade, then the whole document updated through the facade after P110's name was changed on the server: the name frame reads "M200 Mark II".
4|adorned-spread-*.svg|The module template D10 as a product template (data level 1) in a layout window with adornments switched on, its frames adorned through the logic commands: the frame locked for the demo is outlined in grey, the image frame bound to the attribute ref.mainImage alone carries a label with that ID.
5|runner/plan/spread-*.svg|The document of the planned page PP1 in version V-100, made by a script of the server-mode runner after it logged in (mountPlannedPage of samples/scripts/connect.jsx).
5|runner/spread-*.svg|The catalogue as the server-mode runner drew it after running samples/scripts/demo.jsx (samples/runner/demo.batch).
5|runner/placed/spread-*.svg|P100 and P110 placed through D10 on page 1 of the modular catalogue by the page's placeObject (P100 in the first column, P110 in the second), then updated and saved to the server, by samples/scripts/place.jsx of the server-mode runner; the sample event handler printed each placement's beforeMount and afterMount and the placed frames' server data through app.kovaEvent.
5|runner/master-spread-*.svg|The catalogue's master spreads, drawn by the runner.
5|links/spread-*.svg|The runner's placed modular catalogue after its image file was replaced by another picture and a second run updated its links: both frames show the new picture, and their server data, dropped by the update, were put back by the link responders.
5|links/relinked/spread-*.svg|The same document reopened by a third run with "ARA" (relink assets) on after the picture went missing: the image relinked to the server's asset AS100, downloaded again.
5|runner/playback/spread-1.svg|The modular catalogue as the runner's playback left it: one run recorded its log-in and the place of P101 (X200 Camera) through D10 on page 1 with "commsState" at "msgrecord"; a second run, recording off, played the recording back into the copy of the document it kept, without a request to the server, and drew it: the same spread as the recorded run's.
5|preview-page.jpg|A JPEG preview of the catalogue's page index 1 at 50 % (kova-previews).
5|preview-items.jpg|The same page's preview with the items of its spread only.
5|errors-spread-1.svg|The catalogue's first spread with the error frame the logic plug-in draws for the errors logged.
6|ui/dialog.png|The UI toolkit's sample dialog as the queued steps left it, before OK.
6|ui/tree.png|The sample tree panel: two levels open, a row selected, its image previewed.
6|ui/connect.png|The UI plug-in's connect dialog, opened by the host's command queue after both plug-ins started, without anybody waiting for it: user, password (drawn as bullets) and server typed, just before OK logs in.
6|ui/icons.png|The UI plug-in's object type icons by name, as its custom views draw them through the host's recording port: the 27 built-in GIFs decoded by its own decoder, then the sample user types' icons fetched once each from the server: product.shoe's own GIF, Version sharing the built-in "Version.gif", product.jacket naming a standard icon that does not exist (shown as "Adaptor.gif"), and Product's PNG rendered by the host's image preview.
6|ui/type-ahead.png|The type-ahead search dialog before OK: the product kind ticked and "cam" typed; the products the sample server found, each with its object-type icon and "name(ID)", the first row chosen, so OK is enabled.
6|ui/adorned-spread-1.svg|The layout template LayoutPickup (frames bound to P100) in a layout window: adorned by the UI when the window opened, and again after one of its frames moved.
6|ui/alert.png|An alert about a frame, sent as the logic plug-in sends its alerts: the frame selected with the selection tool, the alert dialog 2350 with the message and its two buttons (the third, given no text, hidden), open until the queued press of its second button.
6|ui/diagnostic.png|The UI plug-in's diagnostic panel while the UI services hold a reported message of "Adjust" (inside "Modular Place") at its break point: the scope selected with its break points, the last report lines, continue enabled until the queued press.
6|ui/structure-panel.png|The UI plug-in's structure panel opened by its expanders down to X100 Camera, its main image selected and shown in the preview; the template drop-down lists the template folder's ModuleTemplate.indd, the caption names the current version.
6|ui/task-panel.png|The UI plug-in's task panel with every group open, the clock fixed past the sample's deadlines: the user's tasks by publication, each group with its free/total count and the tasks without publication last; overdue tasks in red, free tasks in bold, flow-specific tasks with their planned page and object icon.
6|ui/task-detail.png|The task detail dialog of T-101 opened by the panel's accept action: the task's name and description, its one variable read-only, the options to open its document and to show it in the publication view off (it has neither); just before Accept.
6|ui/publication-view.png|The UI plug-in's publication view panel opened by its expanders down to Cameras section, its planned page PP1 ("4 - OK", no expander) selected; the publication's versions stay hidden, the caption names the current version, the planned-page grid and the preview below wait for the panel observer.
6|ui/pages-panel.png|The publication view with Offers section opened and its planned page PP6 ("6") selected: the pages panel below the tree draws the plan's grid (cells coloured by type, with their texts) above the decoded 595 × 842 preview of its laid-out page AP6; the strip above holds the market plan's variant drop-down.
6|ui/publication-view-mounted.png|The planned page PP1 ("4") mounted into a new document through the publication view's menu (the variant dialog answered with the first variant ticked): the grid's cells show what is mounted, under the panel's menu, still open, with its plan, cell, document and layout entries and the five variant entries the dynamic menu puts in.
6|ui/publication-view-mounted-spread-1.svg|The new document's page after the mount from the publication view's menu.
6|ui/publication-view-unmounted.png|The same plan unmounted again through the panel's menu: no cell of the grid shows as mounted and the document's page-to-plan map is empty, so the menu, open over the grid, offers to mount the plan again (and on the current page) and no longer to unmount or remount it.
6|ui/page-pickup-spread-1.svg|Page pickup: the planned page PP2 mounted into a document that was saved, then picked up from that file onto a new document's page with PP2 selected in the publication view: its 11 frames (header and folio, six of cell c1, three of c2) each arrive once; the frames on "Notes", which no version maps, stay behind.
6|ui/choose-version.png|The choose-version dialog over the publication tree at the version depth: the current version preselected below Catalogue 2026, OK enabled, the context drop-down on the saved display context; cancelled.
6|ui/save-to-server.png|The save to server dialog over a new document just before OK: "Page template" chosen, the top object of the structure tree selected to save under; the template size fields and the plan states are hidden for this choice.
6|ui/line-styles.png|The line styles dialog on the document made from PP1, after a style "Thin rule" (Black, 0.5 pt, solid) was added through New: one row per style with its colours, weight, insets, tints and line type, the table's own insets below.
6|ui/layer-versions.png|The layer version dialog over the document made from PP1 from the menu's road: one row per mounted layer with the version, context and workspace it uses; German chosen for "Products EN" (apply ticked, context 2's context and workspace shown), just before OK.
6|ui/layer-versions-spread-1.svg|The document made from PP1 after that OK: the layer "Products EN" filled again from German (V-200), so both product layers show context 2's values ("X100 Kamera").
6|ui/mounted-items.png|The mounted items dialog in unlock mode over the same document: one row per mounted cell of PP1 (the page template's items, P100, the texts of c2 and c3), where it was mounted from and its lock, which no one can change; OK waits for a selection.
6|ui/attribute-tree.png|An attribute tree view in a panel of its own: the catalogue attributes and their General group open, "Product name" selected just after it was dragged onto an empty text frame.
6|ui/drop-spread-1.svg|The new user's drops on a copy of the modular catalogue: the M200 (P110) dragged from the structure panel onto page 1 and placed through ModuleTemplate.indd, the template chosen in the panel, in the current version, on the layer that version maps; "Product name" dragged from the attribute tree into the text frame in the second column, where the tag the drop made is drawn as its markup (a KOVAREF of the attribute).
6|ui/writeback-spread-1.svg|P100 placed through the module template D10 into a copy of the modular catalogue, its name edited in the story to "X100 Kamera" and written back to the server through the write-back dialog.
6|ui/writeback.png|The write-back dialog in write-back mode, by object: P100's edited name ticked below its attribute (the count "1 / 1"), the workspace left blank, just before OK.
6|ui/results.png|The write results dialog after that OK: the six result groups with their counts, the written group opened on the description of P100's name.
6|ui/update-spread-1.svg|P100 placed into a copy of the modular catalogue, its name edited to "X100 Kamera", then updated from the server through the update dialog: the name shows "X100 Camera" again; below it a new text frame, "Lens cap for every camera", whose words "cap for" were tagged as a condition through the text tag options dialog: the frame shows the condition as the story holds it, the KOVACOND tag's markup around the two words with the options chosen (DB="1": one character before goes with them; RA="1": require all).
6|ui/update.png|The update dialog just before OK: every attribute ticked by "Select all" (the count "n / n"), "Forced update" ticked, the catalogue attributes opened.
6|ui/text-tag-options.png|The text tag options dialog opened for a condition: only the two delete counts, the default text and "Require all" shown, stacked from the top; one character before deleted, require all ticked, just before OK.
6|ui/frame-template-palette.png|The frame template palette over the body text frame of the module template, opened as a product template: the rows its data choice and frame kind show, stacked from the top ("Keep with next" disabled as the frame may split; node filter, tiling, distance and gap disabled without a data source), just after "Align mount at bottom" was ticked and written to the frame.
6|ui/convert-to-links.png|The convert-to-links dialog for a whole text frame and P100's name: the text rows, then the frame rows (no tiling or maximum distance for a text frame); "(no name)" typed as the default text, which disables the delete counts, and "Fit height to content" ticked, just before OK.
6|ui/converted-spread-1.svg|A copy of the modular catalogue with a new text frame "X100 Camera" converted through that dialog: the request went to the document's xmlAction as the script's data, and the frame now holds a reference tag of P100's name with its default text, drawn as its markup (KOVAREF with "TF").
6|ui/template-panel.png|The template panel over a copy of ModuleTemplate.indd, made a product template from the panel's menu (the label at the bottom), the caret in the "Keywords" tag: the tree selects the tag's attribute, and the rows show its context, reference source, counts, default text, price number, transformation and the separator ", ".
6|ui/image-search.png|The image search palette after "picture" was searched from the top, the picture library opened by a double click and the palette dragged larger (the grid stretched to six columns): its two classifications and five images as thumbnails at the scale 50 (the image whose file is missing on the server by its red mark), the count, the path browsed and "Alpha lens" picked by a press on its label, with its path and its attributes as "name=value" rows below.
6|ui/image-search-drop-spread-1.svg|A new document with "Beta body" picked in the image search palette and dragged onto page 1: the drop placed it in an image frame at the drop point, at its own size, showing the image file downloaded from the server.
6|ui/main-menu.png|The plug-in's main menu popped up over the structure panel with the image frame of an M200 drop selected: the selection's entries enabled (it shows a server object), the table entries disabled, snap to column and use free space checked as stored and place in galley disabled while use free space is on; "Export document XML…" was chosen next (the save chooser and the frame IDs question answered).
6|ui/structure-reveal.png|"Show selection in structure" chosen from the main menu with the name of a placed P100 selected in its story: the structure panel opened down to X100 Camera (P100) and selected it.
TABLE
)

TITLES=("" "Connect to the server and browse it" "Server values in text" "Placing onto pages" "Plans"
        "The server-mode runner (the main job)" "The plug-ins' panels and dialogs")

# The text with &, <, > and " escaped for HTML, in ESCAPED (no process started: the index has
# hundreds of texts).
escape() {
  ESCAPED=${1//&/\&amp;}
  ESCAPED=${ESCAPED//</\&lt;}
  ESCAPED=${ESCAPED//>/\&gt;}
  ESCAPED=${ESCAPED//\"/\&quot;}
}

: >"$OUT/.index-heights"
{
  cat <<'HEAD'
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>inKOVA demo: the pictures</title>
<style>
  body { font-family: sans-serif; margin: 16px; background: #f4f4f4; }
  h1 { font-size: 20px; margin: 0 0 4px; }
  h2 { font-size: 16px; margin: 18px 0 6px; }
  h1 { height: 24px; line-height: 24px; }
  h2 { height: 20px; line-height: 20px; }
  .row { display: flex; flex-wrap: wrap; gap: 12px; }
  figure { margin: 0; box-sizing: border-box; width: 406px; overflow: hidden; background: white;
           border: 1px solid #ccc; padding: 6px; }
  figure img { display: block; width: 392px; height: 230px; object-fit: contain; background: #e8e8e8; }
  figcaption { font-size: 12px; line-height: 1.3; margin-top: 4px; }
  figcaption a { color: #1a4fa0; }
</style>
</head>
<body>
<h1>inKOVA demo: every drawing and screenshot of the run, chapter by chapter</h1>
HEAD
  for n in 1 2 3 4 5 6; do
    figures=()
    lengths=()
    while IFS='|' read -r chapter pattern caption; do
      [[ "$chapter" == "$n" ]] || continue
      for file in $(cd "$OUT" && { compgen -G "$pattern" || true; } | sort -V); do
        # A pattern that stands for several spreads names the spread of each.
        text=$caption
        if [[ "$pattern" == *'*'* && "$file" =~ master-spread-([0-9]+)\.svg$ ]]; then
          text+=" Master spread ${BASH_REMATCH[1]}."
        elif [[ "$pattern" == *'*'* && "$file" =~ -([0-9]+)\.svg$ ]]; then
          text+=" Spread ${BASH_REMATCH[1]}."
        fi
        lengths+=($((${#text} + 1 + ${#file})))
        escape "$file"
        local_file=$ESCAPED
        escape "$text"
        figures+=("<a href=\"$local_file\"><img src=\"$local_file\" alt=\"$local_file\"></a><figcaption>$ESCAPED <a href=\"$local_file\">$local_file</a></figcaption></figure>")
      done
    done <<<"$PICTURES"
    [[ ${#figures[@]} -gt 0 ]] || continue
    # Rows of three figures, 12 px apart; a row is as tall as its longest caption needs, so that
    # every caption shows whole: the picture's 230 px, the border, padding and margin (18 px), and
    # 15.6 px (12 px at 1.3) for each line of the caption, counted at 52 characters a line (a line
    # of 392 px holds some 65 of the face's average width, less the part of a word that wraps),
    # at least 360 px. The chapter's heading takes 20 px and its margins of 18 and 6.
    chapter_height=44
    rows=""
    for ((first = 0; first < ${#figures[@]}; first += 3)); do
      lines=0
      for ((i = first; i < first + 3 && i < ${#figures[@]}; ++i)); do
        need=$(((lengths[i] + 51) / 52))
        ((need > lines)) && lines=$need
      done
      row_height=$((248 + (lines * 156 + 9) / 10))
      ((row_height < 360)) && row_height=360
      chapter_height=$((chapter_height + row_height + (first > 0 ? 12 : 0)))
      for ((i = first; i < first + 3 && i < ${#figures[@]}; ++i)); do
        rows+="<figure style=\"height: ${row_height}px\">${figures[i]}"$'\n'
      done
    done
    echo "$chapter_height" >>"$OUT/.index-heights"
    escape "${TITLES[$n]}"
    echo "<h2>$n. $ESCAPED</h2>"
    echo "<div class=\"row\">"
    printf '%s' "$rows"
    echo "</div>"
  done
  echo "</body>"
  echo "</html>"
} >"$OUT/index.html"
# The page's height: the body's margins (16 each), the title (24 and 4 below it), the chapters.
height=$((16 + 28 + $(awk '{ s += $1 } END { print s + 0 }' "$OUT/.index-heights") + 16 + 8))
rm -f "$OUT/.index-heights"

# The placed page before and after the change on the server.
if [[ -f "$OUT/catalogue-weight-spread-1.svg" && -f "$OUT/catalogue-updated-spread-1.svg" ]]; then
  cat >"$OUT/catalogue-update.html" <<'PAGE'
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>inKOVA demo: a placed value updated from the server</title>
<style>
  body { font-family: sans-serif; margin: 0; background: white; display: flex; flex-wrap: wrap; width: 1512px; }
  figure { margin: 0; width: 756px; }
  figure img { display: block; width: 756px; height: 432px; object-fit: contain; }
  figcaption { font-size: 20px; text-align: center; height: 44px; line-height: 28px; }
  p.legend { margin: 0; width: 1512px; font-size: 15px; text-align: center; color: #404040; line-height: 20px; }
</style>
</head>
<body>
<figure><img src="catalogue-weight-spread-1.svg" alt="before"><figcaption>Placed: P100's weight, 450 g, as the server had it</figcaption></figure>
<figure><img src="catalogue-updated-spread-1.svg" alt="after"><figcaption>Updated after the weight was changed to 480 g on the server</figcaption></figure>
<p class="legend">Marks: red rectangle, the template's multi-state object (its first state); dashed blue, frames
without a stroke; purple, margins and columns; small grey numbers, the items' numbers.</p>
</body>
</html>
PAGE
fi
# Each drawing must read: no text of one frame over another's and no tag shown as its markup,
# unless its caption says so (scripts/check-drawings.py).
if ! unread=$(python3 "$(dirname "$0")/check-drawings.py" "$OUT" <<<"$PICTURES"); then
  echo "demo-index: drawings that do not read as their captions say:" >&2
  printf '%s\n' "$unread" | sed 's/^/    /' >&2
  exit 1
fi
echo "Wrote $OUT/index.html (1280x$height pixels)"
