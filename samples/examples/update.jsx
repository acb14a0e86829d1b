// Updates the active document from the server: every placed value, image and table, only where
// the server's data changed, and says whether the update ran.
var doc = app.activeDocument;
print('update: ' + doc.update(true, true, true, false, [], [], [], false, false, false, false, false));
