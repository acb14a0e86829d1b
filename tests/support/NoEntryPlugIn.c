/* A loadable module that is no plug-in: it lacks the GetPlugIn entry. */
int kovaTestNotAnEntry(void) { return 1; }
