// Logs in to SERVER as USER with KOVA_PASSWORD (named arguments of the runner) and stops, saying
// so, when the server refuses the log-in.
if (!app.kovaLogic.dbConnect(SERVER, USER, KOVA_PASSWORD))
  throw new Error('cannot log in to ' + SERVER + ' as ' + USER);
print('logged in as ' + USER);
