#pragma once
// Prepares tagged server text (after the import's escape pass) for the host's Tagged Text import
// at an insertion point: nested formatting tags are repaired, the system's hyperlink markup
// ("<VARLOHyperlink target=… style=…>…</VARLOHyperlink>") becomes a host hyperlink with its
// destination, every formatting tag still in force at the end is reset, and the paragraph styles
// the text names are found (or made). getMergeInto then splices the text into the Tagged Text of
// the marker character at the insertion point (the header), in place of the header's style and
// bookmark definitions, so that the text takes the formatting there unless it opens with its own
// paragraph style.
//
// A tag is "<", a name, ":" and a value up to the ">" that closes the "<"; its opening runs from
// the "<" through the ":". A value of ">" alone is empty: that tag resets what the opening sets.
// Inside a tag a backslash makes the next character ordinary.
#include <cstdint>
#include <set>
#include <string>

#include "host/TextModel.h"
#include "host/UIDRef.h"

class TaggedStringMerge {
public:
    // Finds the story's document and workspace and processes the addition at once.
    TaggedStringMerge(const std::wstring& additionText, const host::TextModel* story);

    // The merged Tagged Text for the header (the marker character's export). When the header has
    // no marker to merge at, the text lacks the addition and markerFound answers false.
    std::wstring getMergeInto(const std::wstring& header);
    bool markerFound() const { return fMarkerFound; }

    // The paragraph style the addition opens with, and the one its last paragraph names.
    host::UID getStartStyle() const { return fStartStyle; }
    host::UID getEndStyle() const { return fEndStyle; }
    // Whether the processed addition holds any character outside tags.
    bool hasCharacters() const;
    const std::wstring& getAdditionText() const { return fAdditionText; }

    // A destination name: the URL, "-" and the key, the URL cut so that the name is at most 292
    // characters long.
    static std::wstring getHyperLinkURL(const std::wstring& url, int32_t key);
    // A style name of a tag: character escapes decoded, backslash escapes taken away; the group
    // separator U+E00B as itself (the name the workspace knows) or as "\:" (the form tags carry).
    static std::wstring styleNameFromTaggedForm(const std::wstring& name);
    static std::wstring getApplyStyleName(const std::wstring& name);
    // Removes every bookmark definition ("<BmDfn:…>").
    static void removeBookmarks(std::wstring& text);
    // Resets a formatting tag in force before it is set again, and sets the outer value again when
    // the inner one is reset. The text stays as it is when the nesting cannot be repaired.
    static void checkTextForStyleTagFaults(std::wstring& text);

private:
    void processAdditionTxt(const std::wstring& text);
    // At "<VARLOHyperlink": writes the host hyperlink; `iterator` ends on the markup's last
    // character. False when the text holds no hyperlink markup there or the document lacks its
    // hyperlink table.
    bool handleHyperlink(size_t position, const std::wstring& text, size_t& iterator);

    std::wstring fLineEnd;
    std::wstring fAdditionText;
    std::set<std::wstring> fOpenTags;
    std::set<std::wstring> fStyleNames;
    host::UID fStartStyle = host::kInvalidUID;
    host::UID fEndStyle = host::kInvalidUID;
    host::UIDRef fWorkspaceRef;
    host::UIDRef fDocument;  // the document (its database and root), read afresh when used
    std::wstring fHyperlinkDefinitions;
    int32_t fHyperlinkCount = 0;
    bool fMarkerFound = true;
};
