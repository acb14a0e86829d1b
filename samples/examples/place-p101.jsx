// Places the product P101 on the first page of the active document through its module template
// D10 (context 1, workspace Main, version V-100), 10 points below the page's top margin.
var page = app.activeDocument.pages[0];
var below = page.placeObject('1', 'Main', 'P101', 'Product', false, false, 'D10', true, 0, 10, 'V-100');
print('placed P101 through D10; the placement ends at y ' + below);
