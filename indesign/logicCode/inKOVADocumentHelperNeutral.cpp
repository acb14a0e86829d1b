// The document adaptor's operations on notes, tidying and relinking, whose host bodies are not
// written yet: each answers its empty value (false, 0, -1, an empty string, list or object) and
// changes nothing, as every operation of the adaptor does when a host interface it needs is missing.
#include "inKOVADocumentHelper.h"

std::vector<goxObjectWriteDetail::NoteSetting> inKOVADocumentHelper::getNoteChanges(int) { return {}; }
void inKOVADocumentHelper::clearNotesFromPageLayer(int, const std::wstring&) {}
