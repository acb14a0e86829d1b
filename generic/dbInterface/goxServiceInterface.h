#pragma once
// Abstract base of every server reply value. Reply values are held and copied by value, so the
// base has no virtual destructor; it cannot be deleted through. The reply classes are final, so
// none is destroyed as the base of something else either.
#include <cstdio>

class goxServiceInterface {
public:
    virtual void dump(FILE* stream) const = 0;

protected:
    goxServiceInterface() = default;
    goxServiceInterface(const goxServiceInterface&) = default;
    goxServiceInterface& operator=(const goxServiceInterface&) = default;
    goxServiceInterface(goxServiceInterface&&) = default;
    goxServiceInterface& operator=(goxServiceInterface&&) = default;
    ~goxServiceInterface() = default;
};
