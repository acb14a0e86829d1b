// Paginates the sample section APG1 (twelve products) in version V-100. Each run makes a document
// from the section's publication template, places the section's products by its mount rules and
// saves the pages on the server under the section. A run stops where its pages can be saved as a
// part of their own; its answer tells how far it got (the "mount" with its "mountNth") and the page
// the next run starts at ("firstPage"), and the next run is asked for just that, until every
// product is placed. The section's first product goes at the top of an odd-numbered page, so the
// section starts at page 3. Prints each answer and, from its "Log" lines, each document the run
// saved (its pages, ID, name and section); last it opens the last one saved by its ID. A run whose
// answer has a "Log error" line (a part the server did not take, kept on disk under the name the
// line gives) stops the loop, printing that line: its "mountNth" and "firstPage" go back to where
// that part began, so that a later run asked with them places those products again.
var products = 12;
var mount = '<mount sectionID="APG1" sectionTreeEnd="1" balanceAfterPlace="1"/>';
var firstPage = '3';
var lastSaved = '';
for (var run = 1; run <= products; ++run) {
  var answer = app.kovaLogic.xmlAction('<autopage2 V="V-100" processInternalID="EXAMPLE" firstPage="' + firstPage + '">' +
                                       mount + '</autopage2>');
  print('run ' + run + ': ' + answer.replace(/\s+$/, ''));
  var saved = answer.match(/Saved [^"]*/g) || [];
  for (var i = 0; i < saved.length; ++i) {
    print('run ' + run + ' ' + saved[i].replace('Saved', 'saved'));
    lastSaved = /document (\S+)/.exec(saved[i])[1];
  }
  var errors = answer.match(/<Log error="[^"]*"/g) || [];
  if (errors.length) {
    for (var e = 0; e < errors.length; ++e)
      print('run ' + run + ' stops: ' + errors[e].substring('<Log error="'.length, errors[e].length - 1));
    break;
  }
  var placed = Number(/mountNth="(\d+)"/.exec(answer)[1]);
  if (placed >= products)
    break;
  firstPage = /firstPage="(\d+)"/.exec(answer)[1];
  mount = '<mount sectionID="APG1" sectionTreeEnd="1" balanceAfterPlace="1" mountNth="' + placed + '"/>';
}
if (lastSaved) {
  var opened = app.kovaLogic.openDBDoc('1', 'Main', lastSaved, 'GOXDocument', 0);
  print('opened ' + lastSaved + ': document "' + opened.name + '", ' + opened.pages.length + ' pages');
}
