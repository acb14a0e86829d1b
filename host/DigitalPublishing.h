#pragma once
// The host's digital publishing tools, two utilities of the utilities boss (QueryUtils<T>()):
// - the facade (0x21900): an article handle with two time stamps (creation, modification), five
//   texts (name, title, description, kicker, byline) and a property set of named numbers and texts;
// - the folio export (0x21907): `createArticleFolio` writes one article as a folio file, a zip
//   holding "metadata.json" (the article's texts and time stamps), "properties.json" (its
//   properties in the order set) and "pages/N.svg" for every page of the documents, in order.
// A test can make the next folio exports fail with a code whose text ErrorUtils then answers.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "host/HostIDs.h"
#include "host/HostTypes.h"
#include "host/IDFile.h"
#include "host/WideString.h"

namespace host {

class DocumentData;

inline constexpr InterfaceID IID_IDPSFACADE = 0x21900;
inline constexpr InterfaceID IID_IFOLIOEXPORT = 0x21907;

// Named properties, numbers or texts, in the order first set; setting a name again replaces its value.
class DPSPropertySet {
public:
    using Value = std::variant<double, std::u16string>;
    void SetNumber(const std::u16string& name, double value) { set(name, value); }
    void SetText(const std::u16string& name, const std::u16string& value) { set(name, value); }
    const std::vector<std::pair<std::u16string, Value>>& properties() const { return fProperties; }

private:
    void set(const std::u16string& name, Value value);
    std::vector<std::pair<std::u16string, Value>> fProperties;
};

struct DPSArticle {
    int64_t creationTime = 0;
    int64_t modificationTime = 0;
    std::u16string name, title, description, kicker, byline;
    DPSPropertySet properties;
};
using DPSArticleHandle = DPSArticle*;

class DPSFacade {
public:
    static constexpr InterfaceID kIID = IID_IDPSFACADE;
    DPSArticleHandle CreateArticle() const;
    // Every handle made must be released, once.
    void ReleaseArticle(DPSArticleHandle article) const;
    void SetArticleCreationTime(DPSArticleHandle article, int64_t time) const;
    void SetArticleModificationTime(DPSArticleHandle article, int64_t time) const;
    void SetArticleName(DPSArticleHandle article, const WideString& text) const;
    void SetArticleTitle(DPSArticleHandle article, const WideString& text) const;
    void SetArticleDescription(DPSArticleHandle article, const WideString& text) const;
    void SetArticleKicker(DPSArticleHandle article, const WideString& text) const;
    void SetArticleByline(DPSArticleHandle article, const WideString& text) const;
    DPSPropertySet* GetArticleProperties(DPSArticleHandle article) const;
    // The handles made and not yet released (tests check that none is left).
    static int32_t openArticles();
};

class FolioExport {
public:
    static constexpr InterfaceID kIID = IID_IFOLIOEXPORT;
    // Writes the folio of the article over the pages of the first document, then of the second
    // (either may be null); the file is replaced. kSuccess, or the error code: kFailure for no
    // article or a file that cannot be written, or an injected one.
    ErrorCode createArticleFolio(const DocumentData* first, const DocumentData* second, const DPSPropertySet* properties,
                                 DPSArticleHandle article, const IDFile& file) const;
    // The next `times` exports fail with the code, whose text becomes the host's text for it.
    static void injectFailure(ErrorCode code, const std::u16string& text, int times = 1);
    static void clearFailures();
};

namespace ErrorUtils {
// The host's text for an error code: its own codes' texts, the text last given to a code by an
// injected failure, else "Error N".
std::u16string PMGetErrorString(ErrorCode code);
void SetErrorString(ErrorCode code, const std::u16string& text);
} // namespace ErrorUtils

} // namespace host
