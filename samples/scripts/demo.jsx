// The demo script: walks the active document as a script sees it and prints each page's name,
// then each item on the page (groups entered) with its kind, its bounds in points (top, left,
// bottom, right, from the page's top left corner), its layer and, for a text frame, the first
// words of the text it shows.
function rounded(value) {
    return Math.round(value * 100) / 100;
}

function firstWords(text, count) {
    var words = text.replace(/[\r\n\u2028\u2029]+/g, ' ').split(/\s+/).filter(function (w) { return w.length > 0; });
    return words.slice(0, count).join(' ') + (words.length > count ? ' ...' : '');
}

var doc = app.activeDocument;
if (!doc) {
    throw new Error('no document is open');
}
print('Document "' + doc.name + '": ' + doc.pages.length + ' pages, ' + doc.allPageItems.length + ' page items');
var pages = doc.pages;
for (var p = 0; p < pages.length; p++) {
    var items = pages[p].allPageItems;
    print('Page ' + pages[p].name + ': ' + items.length + (items.length === 1 ? ' item' : ' items'));
    for (var i = 0; i < items.length; i++) {
        var item = items[i];
        var line = '  ' + item.kind + ' ' + item.id + ' [' + item.geometricBounds.map(rounded).join(', ') +
                   '] pt, layer "' + item.layerName + '"';
        if (item.kind === 'text frame') {
            line += ': "' + firstWords(item.contents, 5) + '"';
        }
        print(line);
    }
}
