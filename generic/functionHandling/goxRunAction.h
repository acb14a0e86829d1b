#pragma once
// Replays one recorded action of a recording folder: the creation of a document from a page plan
// (action 0) or a place (action 1), from the numbered files that the recorders wrote. The server's
// answers come from the recorded responses meanwhile, so a recorded run repeats without the
// server. The playback driver calls runActionFile once per action file and shares one document
// holder across a playback: the first place opens the recorded document, later places work on it.
#include <memory>
#include <string>
#include <vector>

class goxDocument;

class goxRunAction {
public:
    // Always true. The action file name is relative to the playback folder; the number is the one
    // in its name. An unreadable action file replays nothing.
    static bool runActionFile(const std::string& actionFileName, unsigned long actionNumber,
                              std::unique_ptr<goxDocument>& document);
    static void runCreateDocFromPlan(const std::string& parametersFileName);
    static void runPlace(const std::string& parametersFileName, std::unique_ptr<goxDocument>& document);

    // The four lines of a create-from-plan parameters file (context, workspace, object ID and
    // object type), each up to its line feed; a carriage return before it stays, lines the text
    // lacks are empty.
    static std::vector<std::wstring> readPlanLines(const std::string& text);
    // The five-digit, zero-padded number followed by the suffix ("00007_Document.indd").
    static std::string numberedName(unsigned long number, const char* suffix);
};
