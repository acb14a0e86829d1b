/*
 * Wraps the current session's locale feature set in a PMLocaleId, read afresh on each call.
 */
#include "host/LocaleSetting.h"

#include "host/Session.h"

namespace host {

PMLocaleId MLocaleSetting::GetLocale()
{
    return PMLocaleId(Session::current().localeFeatureSet());
}

} // namespace host
