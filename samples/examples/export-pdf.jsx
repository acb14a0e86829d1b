// Stores a PDF of the active document on the server under /exports/example.pdf.
print('savePDFToPath: ' + app.activeDocument.xmlAction('<savePDFToPath path="/exports/example.pdf"/>'));
