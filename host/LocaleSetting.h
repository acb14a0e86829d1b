#pragma once
// The host's locale: the feature set of the installed edition, as the session holds it.
#include <cstdint>

namespace host {

class PMLocaleId {
public:
    explicit PMLocaleId(int16_t featureSet) : fFeatureSet(featureSet) {}
    // The feature set: its high byte names the script family of the edition.
    int16_t GetFeatureSetId() const { return fFeatureSet; }

private:
    int16_t fFeatureSet;
};

class MLocaleSetting {
public:
    // The running session's locale.
    static PMLocaleId GetLocale();
};

} // namespace host
