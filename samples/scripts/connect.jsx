// The demo's log-in as a server would run it: logs in to SERVER as USER with KOVA_PASSWORD (given
// by the runner's settings), then sets and reads the server preference, opens the server
// document DOC1 and makes the document of the planned page PP1 in version V-100, printing each
// answer; a failed log-in stops it with a line saying so. The password is passed on, never printed.
var kova = app.kovaLogic;
var loggedIn = kova.dbConnect(SERVER, USER, KOVA_PASSWORD);
print('Logged in as ' + USER + ': ' + loggedIn);
if (!loggedIn)
  throw new Error('cannot log in to ' + SERVER + ' as ' + USER + ': check SERVER, USER and KOVA_PASSWORD');
// The server this run uses becomes the server preference.
kova.setValue('S', SERVER);
print('Server preference "S": ' + kova.getPreference('S'));
var opened = kova.openDBDoc('1', 'Main', 'DOC1', 'GOXDocument', 0);
print('openDBDoc DOC1 (option 0): document "' + opened.name + '"');
var planned = kova.mountPlannedPage('1', 'Main', 'PP1', 'Planned Page', 'V-100');
print('mountPlannedPage PP1 for V-100: document "' + planned.name + '", ' + planned.pages.length + ' pages, ' +
      planned.allPageItems.length + ' page items');
