// Places P100 and P110 on page 1 of the active document through the page's placeObject (the
// template D10, 10 points below the margin's top, P100 in the first column and P110 in the second,
// 280 points right of the margin: D10 aligns its keywords frame to the column's bottom, so two
// mounts in one column would put their keywords on top of each other), then updates the document
// from the server and saves it to the server as DOC1, printing each answer. Then its page save
// information (each page with its version and the objects placed on it), its PDF stored on the
// server as /exports/catalogue.pdf, and its folio ("article.folio" in the process folder's
// "tmp/folio").
var doc = app.activeDocument;
var page = doc.pages[0];
print('placeObject P100: y ' + page.placeObject('1', 'Main', 'P100', 'Product', false, false, 'D10', true, 0, 10, 'V-100'));
print('placeObject P110: y ' + page.placeObject('1', 'Main', 'P110', 'Product', false, false, 'D10', true, 280, 10, 'V-100'));
print('update: ' + doc.update(true, true, true, false, [], [], [], false, false, false, false, false));
print('saveToDB DOC1: ' + doc.saveToDB('1', 'DOC1', 'GOXDocument', 0));

var info = doc.xmlAction('<getDocInfo zoom="20"/>');
var pageInfo = /<PageInfo([^>]*)>([\s\S]*?)<\/PageInfo>/g, m;
while ((m = pageInfo.exec(info)) !== null) {
  var version = /Version="([^"]*)"/.exec(m[1]);
  var number = /<Page N="([^"]*)"/.exec(m[2]);
  var placed = [], item = /<PlacedItem ObjectID="([^"]*)" ObjectTypeID="([^"]*)"/g, p;
  while ((p = item.exec(m[2])) !== null)
    placed.push(p[1] + ' (' + p[2] + ')');
  print('getDocInfo page ' + (number ? number[1] : '?') + ': version ' + (version ? version[1] : 'none') +
        ', placed ' + (placed.length ? placed.join(', ') : 'nothing'));
}
print('savePDFToPath /exports/catalogue.pdf: ' + doc.xmlAction('<savePDFToPath path="/exports/catalogue.pdf"/>'));
print('createFolio: ' + doc.xmlAction('<createFolio articleName="Cameras" articleTitle="Spring cameras 2026" ' +
                                      'articleDescription="P100 and P110" articleKicker="New" articleByline="KOVA"/>'));
