#pragma once
// A "kova://" link naming one server object: "kova://", a type word, "?", then items key=value
// joined by "&" (the context, workspace and version to show it in, its ID and the view that is
// to show it). Parses such text, answers its parts, builds the link of the current selection of
// the structure tree or the publication view, writes it back as text and shows its object.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxObjectDetail.h"
#include "goxWorkspaceID.h"

class goxKOVAURL {
public:
    static const std::wstring STRUCTURE_EDITOR;    // "GOXStructureView"
    static const std::wstring PUBLICATION_EDITOR;  // "GOXPublicationView"

    goxKOVAURL() = default;
    // Text that does not start with "kova://" (case-sensitive) or has no "?" gives an empty link.
    explicit goxKOVAURL(const std::wstring& text);

    const std::wstring& getType() const { return fType; }
    // The stored value with each "%" and two hex digits decoded in one pass; empty when absent.
    std::wstring getValue(const std::wstring& key) const;
    goxContextID getContextID() const;
    goxWorkspaceID getWorkspaceID() const;
    std::wstring getVersionID() const;
    // STRUCTURE_EDITOR or PUBLICATION_EDITOR when "editor" names one of them exactly, else empty.
    std::wstring getEditor() const;
    // The object the type word and "id" name.
    goxKOVAObjectRef getObjectRef() const;

    // One item "key=value" (split at the first "="; no "=": the key with an empty value); it
    // replaces an earlier value of the key.
    void insertItem(const std::wstring& item);
    // An empty value adds nothing; otherwise the value, escaped for the link, replaces the key's.
    void addData(const std::wstring& key, const std::wstring& value);
    // The link of the current selection of that editor's view in the current version; empty when
    // nothing is selected.
    goxKOVAURL& setGOXUrl(const std::wstring& editor);
    // The text form: "kova://" alone for an empty type, else the type, "?" and the items in key
    // order ("key" alone for an empty value).
    std::wstring toString() const;
    // Makes this link's version current when it differs from the previous link's, then shows the
    // object in this link's editor (else defaultEditor); nothing when version and object are
    // unchanged.
    void applyChanges(const goxKOVAURL& previous, const std::wstring& defaultEditor) const;

    // The type word under which an object (with the user type of its structure node) is linked;
    // getObjectRef turns it back into the object's type.
    static std::wstring typeWord(const goxKOVAObjectRef& object, const std::wstring& userType);
    // Shows the path in the named view; any other name shows nothing.
    static void showPath(const std::wstring& editor, const std::vector<goxObjectDetail>& path);
    // Told each view that showPath is about to show a path in (tests watch the views with it).
    static std::function<void(const std::wstring& editor, const std::vector<goxObjectDetail>& path)> viewCallHook;

    // The process-wide link of the URL action and the URL dialog.
    static goxKOVAURL& uiURL();

private:
    std::wstring fType;
    std::map<std::wstring, std::wstring> fItems;
};
