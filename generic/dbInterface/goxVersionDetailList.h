#pragma once
// An ordered list of version details, as the version service answers it.
#include <vector>

#include "goxVersionDetail.h"

class goxVersionDetailList : public std::vector<goxVersionDetail> {
public:
    using std::vector<goxVersionDetail>::vector;
};
