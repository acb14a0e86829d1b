// Places P100 and P110 on page 1 of the active document through the page's placeObject (the
// template D10, 10 and 200 points below the margin's top), then updates the document from the
// server and saves it to the server as DOC1, printing each answer.
var doc = app.activeDocument;
var page = doc.pages[0];
print('placeObject P100: y ' + page.placeObject('1', 'Main', 'P100', 'Product', false, false, 'D10', true, 0, 10, 'V-100'));
print('placeObject P110: y ' + page.placeObject('1', 'Main', 'P110', 'Product', false, false, 'D10', true, 0, 200, 'V-100'));
print('update: ' + doc.update(true, true, true, false, [], [], [], false, false, false, false, false));
print('saveToDB DOC1: ' + doc.saveToDB('1', 'DOC1', 'GOXDocument', 0));
