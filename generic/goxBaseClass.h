#pragma once
// The common root of the host-independent document and page-item objects and of every host
// helper interface, so that an owner can delete any of them through one pointer type.

class goxBaseClass {
public:
    virtual ~goxBaseClass() = default;
};
