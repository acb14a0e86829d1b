#include "kovaWSArena.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "stdsoap2.h"

namespace {

// Blocks grow from 64 KB to 1 MB; a reset keeps up to 1 MB of them for the next call, so that a
// kept context reads its next reply into memory that is already mapped.
constexpr size_t kFirstBlock = 64 * 1024;
constexpr size_t kLargestBlock = 1024 * 1024;
constexpr size_t kKeptBytes = 1024 * 1024;
constexpr size_t kAlignment = alignof(std::max_align_t);

struct Block {
    char* begin;
    char* end;
};

struct Arena {
    std::vector<Block> blocks;
    size_t filling = 0;  // the block being filled
    char* next = nullptr;
    char* limit = nullptr;

    ~Arena()
    {
        for (const Block& block : blocks)
            std::free(block.begin);
    }

    bool grow(size_t atLeast)
    {
        size_t size = kFirstBlock;
        if (!blocks.empty())
            size = std::min(2 * static_cast<size_t>(blocks.back().end - blocks.back().begin), kLargestBlock);
        if (size < atLeast)
            size = atLeast;
        if (blocks.capacity() == blocks.size()) {
            try {
                blocks.reserve(blocks.size() + 8);
            } catch (...) {
                return false;
            }
        }
        char* memory = static_cast<char*>(std::aligned_alloc(kAlignment, size));
        if (!memory)
            return false;
        blocks.push_back({memory, memory + size});
        next = memory;
        limit = memory + size;
        return true;
    }
};

// The arena is a runtime plug-in of its context, so that freeing the context the runtime's way
// (soap_done, soap_free) frees the arena too. The runtime removes its plug-ins after it has
// forgotten the objects still linked to the context (it never deletes them there), so nothing
// reaches the arena's memory once the plug-in is gone. For quick access on every allocation the
// arena also sits in the context's extension slot that no plug-in of this program uses.
const char kArenaPluginId[] = "kovaWS-arena";
constexpr int kSlot = 3;

std::atomic<size_t> liveArenas{0};

Arena* arenaOf(struct soap* soap)
{
    return soap ? static_cast<Arena*>(soap->data[kSlot]) : nullptr;
}

Arena* newArena()
{
    Arena* arena = new (std::nothrow) Arena;
    if (arena)
        ++liveArenas;
    return arena;
}

void deleteArena(Arena* arena)
{
    if (arena) {
        delete arena;
        --liveArenas;
    }
}

void deleteArenaPlugin(struct soap* soap, struct soap_plugin* p)
{
    Arena* arena = static_cast<Arena*>(p->data);
    if (soap->data[kSlot] == arena)
        soap->data[kSlot] = nullptr;
    deleteArena(arena);
    p->data = nullptr;
}

// A copy of the context starts with an arena of its own: its objects are created and deleted
// independently of the original's.
int copyArenaPlugin(struct soap* copy, struct soap_plugin* dst, struct soap_plugin* src)
{
    Arena* arena = src->data ? newArena() : nullptr;
    if (src->data && !arena) {
        copy->data[kSlot] = nullptr;
        return SOAP_EOM;
    }
    dst->data = arena;
    copy->data[kSlot] = arena;
    return SOAP_OK;
}

struct soap_plugin* pluginOf(struct soap* soap)
{
    for (struct soap_plugin* p = soap->plugins; p; p = p->next)
        if (p->id == kArenaPluginId)
            return p;
    return nullptr;
}

int registerArenaPlugin(struct soap* soap, struct soap_plugin* p, void*)
{
    Arena* arena = newArena();
    if (!arena)
        return SOAP_EOM;
    p->id = kArenaPluginId;
    p->data = arena;
    p->fcopy = copyArenaPlugin;
    p->fdelete = deleteArenaPlugin;
    soap->data[kSlot] = arena;
    return SOAP_OK;
}

}  // namespace

namespace kovaWSArena {

bool attach(struct soap* soap)
{
    if (!soap || arenaOf(soap))
        return soap != nullptr;
    // Detached earlier: the plug-in is still registered and takes a new arena.
    if (struct soap_plugin* p = pluginOf(soap)) {
        Arena* arena = newArena();
        p->data = arena;
        soap->data[kSlot] = arena;
        return arena != nullptr;
    }
    return soap_register_plugin(soap, registerArenaPlugin) == SOAP_OK;
}

void reset(struct soap* soap)
{
    Arena* arena = arenaOf(soap);
    // Only with no object of the context left: every object the readers create is linked to it.
    if (!arena || arena->blocks.empty() || soap->clist)
        return;
    // Keep the first blocks up to the kept size, free the rest.
    size_t kept = 0, count = 0;
    for (const Block& block : arena->blocks) {
        const size_t size = static_cast<size_t>(block.end - block.begin);
        if (count > 0 && kept + size > kKeptBytes)
            break;
        kept += size;
        ++count;
    }
    for (size_t i = count; i < arena->blocks.size(); ++i)
        std::free(arena->blocks[i].begin);
    arena->blocks.resize(count);
    // Filling starts again in the first block; later kept blocks are taken as it runs full.
    arena->next = arena->blocks.front().begin;
    arena->limit = arena->blocks.front().end;
    arena->filling = 0;
}

void detach(struct soap* soap)
{
    if (struct soap_plugin* p = soap ? pluginOf(soap) : nullptr)
        deleteArenaPlugin(soap, p);
}

void* allocate(struct soap* soap, size_t size) noexcept
{
    Arena* arena = arenaOf(soap);
    if (!arena)
        return ::operator new(size, std::nothrow);
    size = (size + kAlignment - 1) & ~(kAlignment - 1);
    if (static_cast<size_t>(arena->limit - arena->next) < size) {
        // The next kept block, when there is one that fits, else a new block.
        bool found = false;
        while (arena->filling + 1 < arena->blocks.size()) {
            const Block& block = arena->blocks[++arena->filling];
            if (static_cast<size_t>(block.end - block.begin) >= size) {
                arena->next = block.begin;
                arena->limit = block.end;
                found = true;
                break;
            }
        }
        if (!found) {
            if (!arena->grow(size))
                return nullptr;
            arena->filling = arena->blocks.size() - 1;
        }
    }
    void* p = arena->next;
    arena->next += size;
    return p;
}

bool attached(struct soap* soap) noexcept
{
    return arenaOf(soap) != nullptr;
}

bool owns(struct soap* soap, const void* p) noexcept
{
    Arena* arena = arenaOf(soap);
    if (!arena)
        return false;
    const char* c = static_cast<const char*>(p);
    for (const Block& block : arena->blocks)
        if (c >= block.begin && c < block.end)
            return true;
    return false;
}

size_t liveCount() noexcept
{
    return liveArenas;
}

size_t reserved(struct soap* soap) noexcept
{
    size_t total = 0;
    if (Arena* arena = arenaOf(soap))
        for (const Block& block : arena->blocks)
            total += static_cast<size_t>(block.end - block.begin);
    return total;
}

}  // namespace kovaWSArena
