#pragma once
// Memory for the records that the generated readers create in a context: they are carved out of
// a few large blocks that the context owns, instead of one heap allocation each, and all go
// together when the call ends. A context without an arena (and a null context) allocates from
// the heap as the runtime would.
//
// The generated bindings create and delete their objects through `create` and `destroy`
// (kovaWSArenaHooks.h); arrays stay on the heap.
#include <cstddef>
#include <new>

struct soap;

namespace kovaWSArena {

// Gives the context an arena; its objects are allocated there from now on. False when out of memory.
// The arena is a plug-in of the context: soap_done and soap_free free it (objects still linked to
// the context then are not destroyed, as the runtime never destroys them there), and soap_copy
// gives the copy an empty arena of its own.
bool attach(struct soap* soap);
// Forgets every allocation once no object is linked to the context any more (after soap_delete
// of all objects; otherwise it does nothing). Keeps some of the memory for the next call.
void reset(struct soap* soap);
// Frees the arena's memory and detaches it; the context then allocates from the heap. Only once
// no object of the context is left.
void detach(struct soap* soap);

// `size` bytes aligned for any object: from the context's arena, or from the heap. Null when
// out of memory.
void* allocate(struct soap* soap, size_t size) noexcept;
// Whether the context has an arena: `allocate` then takes all memory from it.
bool attached(struct soap* soap) noexcept;
// Whether `p` lies in the context's arena (and so must not go back to the heap).
bool owns(struct soap* soap, const void* p) noexcept;
// The arenas alive in the process, for tests.
size_t liveCount() noexcept;
// The bytes the context's arena holds (in use or kept), for tests and benchmarks.
size_t reserved(struct soap* soap) noexcept;

template <class T>
T* create(struct soap* soap) noexcept
{
    void* memory = allocate(soap, sizeof(T));
    return memory ? new (memory) T : nullptr;
}

template <class T>
void destroy(struct soap* soap, T* p) noexcept
{
    if (!p)
        return;
    if (owns(soap, p))
        p->~T();
    else {
        p->~T();
        ::operator delete(p);
    }
}

}  // namespace kovaWSArena
