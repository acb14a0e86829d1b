// Lists the page items of the active document, page by page: kind, id, the server object each one
// shows (the "O" and "OT" of its "KOVAPAGEDATA") and, for a text frame, the text it shows.
var pages = app.activeDocument.pages;
for (var p = 0; p < pages.length; ++p) {
  var items = pages[p].allPageItems;
  for (var i = 0; i < items.length; ++i) {
    var item = items[i];
    var object = /\bO="([^"]*)"/.exec(item.kovaPageData);
    var type = /\bOT="([^"]*)"/.exec(item.kovaPageData);
    var line = 'page ' + pages[p].name + ', ' + item.kind + ' ' + item.id;
    if (object)
      line += ', object ' + object[1] + (type ? ' (' + type[1] + ')' : '');
    if (item.kind == 'text frame')
      line += ': "' + item.contents.replace(/[\uFEFF]/g, '').replace(/\s+$/, '') + '"';
    print(line);
  }
}
