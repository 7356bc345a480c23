// The transposition table: buckets of four entries, the one to replace
// chosen by age first, then by the smallest depth. Every search thread
// reads and writes it at once, without locks: an entry is two words, its
// data and the key XOR the data, each read and written whole (relaxed
// atomics, plain moves on x86-64), so an entry torn by two writers, or
// read half-written, fails the key check and is a miss.
#include "tt.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "../eval/score.h"
#include "search.h"
#include "threads.h"

namespace {

constexpr int BUCKET = 4;

struct Slot {
    std::atomic<uint64_t> check;  // the key XOR data
    std::atomic<uint64_t> data;   // move, score, depth and info, packed
};
static_assert(sizeof(Slot) == sizeof(TableEntry), "four entries fill a cache line");

uint64_t pack(const TableEntry &e) {
    return uint64_t(e.move) | uint64_t(uint16_t(e.score)) << 32 | uint64_t(uint8_t(e.depth)) << 48 |
           uint64_t(e.info) << 56;
}

TableEntry unpack(uint64_t check, uint64_t data) {
    return TableEntry{check ^ data, uint32_t(data), int16_t(data >> 32), int8_t(data >> 48),
                      uint8_t(data >> 56)};
}

TableEntry read(const Slot &slot) {
    uint64_t data = slot.data.load(std::memory_order_relaxed);
    return unpack(slot.check.load(std::memory_order_relaxed), data);
}

void write(Slot &slot, const TableEntry &e) {
    uint64_t data = pack(e);
    slot.data.store(data, std::memory_order_relaxed);
    slot.check.store(e.key ^ data, std::memory_order_relaxed);
}

Slot *table = nullptr;
uint64_t bucket_mask = 0;  // bucket count - 1 (a power of two)
int table_mb = 0;
uint8_t generation = 0;
// No search has stored into the table since it was zeroed: clearing it has
// nothing to do.
bool fresh = false;

int age(const TableEntry &e) { return (generation - (e.info >> 2)) & 63; }

// A table of a few megabytes or more spans thousands of 4 KB pages, and
// nearly every probe misses the address-translation cache as well as the
// data cache. On 2 MB boundaries the kernel can back it with large pages
// (when it offers them on request), so the probes find their pages.
constexpr uint64_t LARGE_PAGE = 2u << 20;

uint64_t table_bytes() { return (bucket_mask + 1) * BUCKET * sizeof(Slot); }

// Fresh anonymous pages come zeroed from the system, backed only when
// first touched (map_table touches them all at once). The mapping is made
// a large page longer so that the table can start on a large-page
// boundary; the ends beyond it are given back.
Slot *map_zeroed(uint64_t bytes) {
    void *p = mmap(nullptr, bytes + LARGE_PAGE, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    uintptr_t start = uintptr_t(p), aligned = (start + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    if (aligned > start) munmap(p, aligned - start);
    uintptr_t tail = start + bytes + LARGE_PAGE - (aligned + bytes);
    if (tail > 0) munmap(reinterpret_cast<void *>(aligned + bytes), tail);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void *>(aligned), bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<Slot *>(aligned);
}

void unmap_table() {
    if (table != nullptr) munmap(table, table_bytes());
    table = nullptr;
    bucket_mask = 0;
    table_mb = 0;
}

// The largest power of two of buckets that fits the size.
uint64_t buckets_for(int megabytes) {
    uint64_t bytes = uint64_t(megabytes) << 20, buckets = 1;
    while (buckets * 2 * BUCKET * sizeof(Slot) <= bytes) buckets *= 2;
    return buckets;
}

// A large table is cleared by every search thread at once, each its share
// of whole pages.
constexpr uint64_t SHARED_CLEAR_BYTES = 64u << 20;

void clear_share(int index, int count) {
    uint64_t pages = table_bytes() / 4096, from = pages * index / count, to = pages * (index + 1) / count;
    std::memset(reinterpret_cast<char *>(table) + from * 4096, 0, (to - from) * 4096);
}

void zero_table() {
    if (table_bytes() >= SHARED_CLEAR_BYTES && search_threads() > 1)
        run_on_every_thread(clear_share);
    else
        std::memset(static_cast<void *>(table), 0, table_bytes());
}

// The new table's pages are written once here, when its size is set: left
// to the first search, each first touch of a large page made the kernel
// find and zero 2 MB (compacting memory to get it), which took up to a
// quarter of a second on a loaded machine, on the first move's clock.
bool map_table(int megabytes) {
    uint64_t buckets = buckets_for(megabytes);
    table = map_zeroed(buckets * BUCKET * sizeof(Slot));
    if (table == nullptr) return false;
    bucket_mask = buckets - 1;
    table_mb = megabytes;
    zero_table();
    fresh = true;
    return true;
}

}  // namespace

// The old table goes before the new one is mapped, so that two tables are
// never held at once; a size that cannot be had is halved until one can.
bool set_hash_megabytes(int megabytes) {
    if (megabytes < 0 || megabytes > HASH_MAX_MB) return false;
    if (megabytes == table_mb && (table != nullptr || megabytes == 0)) return true;
    unmap_table();
    if (megabytes == 0) return true;
    if (map_table(megabytes)) return true;
    for (int smaller = megabytes / 2; smaller >= 1; smaller /= 2)
        if (map_table(smaller)) break;
    return false;
}

int hash_megabytes() { return table_mb; }

void clear_hash_table() {
    if (table != nullptr && !fresh) zero_table();
    fresh = table != nullptr;
    generation = 0;
}

bool tt_current(const TableEntry &e) { return age(e) == 0; }

void tt_new_search() {
    generation = (generation + 1) & 63;
    fresh = false;
}

const TableEntry *tt_probe(uint64_t key) {
    static PER_THREAD TableEntry found;
    if (table == nullptr) return nullptr;
    const Slot *b = table + (key & bucket_mask) * BUCKET;
    for (int i = 0; i < BUCKET; ++i) {
        found = read(b[i]);
        if (found.key == key && found.info != 0) return &found;
    }
    return nullptr;
}

void tt_prefetch(uint64_t key) {
    if (table != nullptr) __builtin_prefetch(table + (key & bucket_mask) * BUCKET);
}

void tt_store(uint64_t key, Move move, int score, int depth, int bound) {
    if (table == nullptr) return;
    if (fresh) fresh = false;  // a store outside a search (the tests')
    Slot *b = table + (key & bucket_mask) * BUCKET;
    int victim = 0;
    TableEntry old = read(b[0]);
    for (int i = 0; i < BUCKET; ++i) {
        TableEntry e = i == 0 ? old : read(b[i]);
        if (e.key == key || e.info == 0) {
            victim = i, old = e;
            break;
        }
        // Old entries go first, then shallow ones.
        if (e.depth - 8 * age(e) < old.depth - 8 * age(old)) victim = i, old = e;
    }
    // The same position keeps its move when the new result has none.
    uint32_t bits = move_bits(move);
    if (bits == 0 && old.key == key) bits = old.move;
    write(b[victim], TableEntry{key, bits, int16_t(score),
                                int8_t(depth < 0 ? 0 : depth > 127 ? 127 : depth),
                                uint8_t(generation << 2 | bound)});
}

int tt_permille_full() {
    if (table == nullptr) return 0;
    int used = 0, sample = 1000 < (bucket_mask + 1) * BUCKET ? 1000 : int((bucket_mask + 1) * BUCKET);
    for (int i = 0; i < sample; ++i) {
        TableEntry e = read(table[i]);
        if (e.info != 0 && age(e) == 0) ++used;
    }
    return used * 1000 / sample;
}

int tt_score_in(int score, int ply) {
    if (score > MATE_BOUND) return score + ply;
    if (score < -MATE_BOUND) return score - ply;
    return score;
}

int tt_score_out(int score, int ply) {
    if (score > MATE_BOUND) return score - ply;
    if (score < -MATE_BOUND) return score + ply;
    return score;
}
