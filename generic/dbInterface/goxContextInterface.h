#pragma once
// Client of the server's context service: the contexts the logged-in user may read.
#include <vector>

#include "goxContextDetail.h"

class goxUserDetail;

class goxContextInterface {
public:
    // The user's contexts in server order; empty on failure (a failed call is reported).
    static std::vector<goxContextDetail> getContextList(const goxUserDetail& userDetail);
};
