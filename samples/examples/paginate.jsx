// Paginates the sample section APG1 (twelve products) in version V-100. Each run makes a document
// from the section's publication template, places the section's products by its mount rules and
// saves the pages on the server under the section. A run stops where its pages can be saved as a
// part of their own; its answer tells how far it got (the "mount" with its "mountNth") and the page
// the next run starts at ("firstPage"), and the next run is asked for just that, until every
// product is placed. The section's first product goes at the top of an odd-numbered page, so the
// section starts at page 3. Prints each answer and the pages the run saved under the section.
var products = 12;
var mount = '<mount sectionID="APG1" sectionTreeEnd="1" balanceAfterPlace="1"/>';
var firstPage = '3';
for (var run = 1; run <= products; ++run) {
  var answer = app.kovaLogic.xmlAction('<autopage2 V="V-100" processInternalID="EXAMPLE" firstPage="' + firstPage + '">' +
                                       mount + '</autopage2>');
  print('run ' + run + ': ' + answer.replace(/\s+$/, ''));
  var placed = Number(/mountNth="(\d+)"/.exec(answer)[1]);
  var nextPage = /firstPage="(\d+)"/.exec(answer)[1];
  print('run ' + run + ' saved pages ' + firstPage + ' to ' + (Number(nextPage) - 1) + ' under section APG1');
  if (placed >= products)
    break;
  firstPage = nextPage;
  mount = '<mount sectionID="APG1" sectionTreeEnd="1" balanceAfterPlace="1" mountNth="' + placed + '"/>';
}
