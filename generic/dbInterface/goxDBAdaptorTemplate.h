#pragma once
// Turning the system's values into SOAP request objects.
//
// A SoapDataAdaptor pairs one value with the one request object that represents it: it builds
// the object on first use, owns it and frees it. A holder turns a container of values into the
// vector a request carries, through one owned adaptor per element. A service operation builds
// its adaptors on its stack, asks them for the request objects just before the call, and frees
// the whole tree when it returns. Request objects are plain heap objects whose soap back-pointer
// stays null: they are never allocated in or registered with a SOAP context, so the proxy's
// clean-up frees only the reply.
#include <vector>

template <class V, class S>
class SoapDataAdaptor {
public:
    explicit SoapDataAdaptor(const V* value) : value(value) {}

    // Allocates a new request object, fills it from the value and stores it as `data`.
    virtual void buildData() = 0;
    virtual ~SoapDataAdaptor() { delete data; }

    SoapDataAdaptor(const SoapDataAdaptor&) = delete;
    SoapDataAdaptor& operator=(const SoapDataAdaptor&) = delete;

    // The request object, built on the first call; every later call returns the same object.
    S* getData() {
        if (!data)
            buildData();
        return data;
    }

protected:
    const V* value;  // borrowed: must outlive the adaptor, unchanged
    S* data = nullptr;
};

// A container of values as a vector of pointers to request objects owned by the adaptors.
template <class V, class S>
class SoapPointerArrayHolder {
public:
    SoapPointerArrayHolder() = default;
    virtual ~SoapPointerArrayHolder() {
        for (auto it = adaptors.rbegin(); it != adaptors.rend(); ++it)
            delete *it;
    }

    SoapPointerArrayHolder(const SoapPointerArrayHolder&) = delete;
    SoapPointerArrayHolder& operator=(const SoapPointerArrayHolder&) = delete;

    // One pointer per adaptor in adaptor order, filled on the first call that finds adaptors.
    std::vector<S*>& getVector() {
        if (array.empty() && !adaptors.empty()) {
            array.reserve(adaptors.size());
            for (SoapDataAdaptor<V, S>* adaptor : adaptors)
                array.push_back(adaptor->getData());
        }
        return array;
    }

protected:
    std::vector<S*> array;
    std::vector<SoapDataAdaptor<V, S>*> adaptors;  // owned
};

// A container of values as a vector of request objects by value: shallow copies of the
// adaptors' objects, whose pointer members still point into the adaptors.
template <class V, class S>
class SoapArrayHolder {
public:
    SoapArrayHolder() = default;
    virtual ~SoapArrayHolder() {
        for (auto it = adaptors.rbegin(); it != adaptors.rend(); ++it)
            delete *it;
    }

    SoapArrayHolder(const SoapArrayHolder&) = delete;
    SoapArrayHolder& operator=(const SoapArrayHolder&) = delete;

    std::vector<S>& getVector() {
        if (array.empty() && !adaptors.empty()) {
            array.reserve(adaptors.size());
            for (SoapDataAdaptor<V, S>* adaptor : adaptors)
                array.push_back(*adaptor->getData());
        }
        return array;
    }

    // Empties `out` and fills it with one pointer per record of getVector(), in order.
    void getVectorOfPointers(std::vector<S*>& out) {
        std::vector<S>& records = getVector();
        out.clear();
        out.reserve(records.size());
        for (S& record : records)
            out.push_back(&record);
    }

protected:
    std::vector<S> array;
    std::vector<SoapDataAdaptor<V, S>*> adaptors;  // owned
};
