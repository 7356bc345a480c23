// The helper threads: each waits on a condition variable for a task (a
// search, or a share of some work), carries it out on its own copy of the
// position and tables, and reports back. Nothing is allocated while a
// search runs: the threads, their slots and the position handed over
// exist from the moment the count is set.
#include "threads.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "../board/board.h"
#include "search.h"

// Runs the full search on a helper (driver.cpp).
void helper_search(const SearchLimits &limits);

namespace {

PER_THREAD bool helper_thread = false;
PER_THREAD int helper_index = 0;

enum class Task { None, Search, Work };

struct Helper {
    std::thread thread;
    std::atomic<int64_t> nodes{0};
};

struct Pool {
    std::mutex mutex;
    std::condition_variable wake, done;
    Helper *helpers[MAX_SEARCH_THREADS] = {};
    int count = 1;           // threads, the main one included
    int generation = 0;      // bumped for each task
    int busy = 0;            // helpers still at the task
    bool quitting = false;
    Task task = Task::None;
    void (*work)(int index, int count) = nullptr;
    std::atomic<bool> stop{false};
    std::atomic<int64_t> main_nodes{0};
    // What a search hands over: written by the main thread before the
    // helpers wake, read by them after.
    PositionCopy position;
    SearchLimits limits;

    ~Pool() { resize(1); }
    void resize(int wanted);
    // `seen`: the task count when the helper was made; only later tasks are its.
    void run(int index, int seen);
};

Pool pool;

void Pool::run(int index, int seen) {
    helper_thread = true;
    helper_index = index;
    for (;;) {
        Task now;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return quitting || generation != seen; });
            if (quitting) return;
            seen = generation;
            now = task;
        }
        if (now == Task::Search) {
            load_position(position);
            helper_search(limits);
            helpers[index]->nodes.store(node_count, std::memory_order_relaxed);
        } else if (now == Task::Work) {
            work(index, count);
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (--busy == 0) done.notify_all();
    }
}

void Pool::resize(int wanted) {
    {
        // Every task handed out is finished first: a helper that woke to
        // find `quitting` would leave its task undone and uncounted.
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [this] { return busy == 0; });
        quitting = true;
    }
    wake.notify_all();
    for (int i = 1; i < count; ++i) {
        helpers[i]->thread.join();
        delete helpers[i];
        helpers[i] = nullptr;
    }
    quitting = false;
    count = wanted;
    for (int i = 1; i < count; ++i) {
        helpers[i] = new Helper;
        helpers[i]->thread = std::thread([this, i, now = generation] { run(i, now); });
    }
}

// Sets every helper to `what` and waits for none: the caller goes on.
void hand_out(Task what) {
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.task = what;
    pool.busy = pool.count - 1;
    ++pool.generation;
    pool.wake.notify_all();
}

void wait_for_helpers() {
    std::unique_lock<std::mutex> lock(pool.mutex);
    pool.done.wait(lock, [] { return pool.busy == 0; });
}

}  // namespace

void set_search_threads(int count) {
    count = count < 1 ? 1 : count > MAX_SEARCH_THREADS ? MAX_SEARCH_THREADS : count;
    if (count != pool.count) pool.resize(count);
}

int search_threads() { return pool.count; }

void run_on_every_thread(void (*work)(int index, int count)) {
    pool.work = work;
    hand_out(Task::Work);
    work(0, pool.count);
    wait_for_helpers();
}

bool on_helper_thread() { return helper_thread; }

void start_helpers(const SearchLimits &limits) {
    save_position(&pool.position);
    pool.limits = limits;
    pool.stop.store(false, std::memory_order_relaxed);
    pool.main_nodes.store(0, std::memory_order_relaxed);
    for (int i = 1; i < pool.count; ++i) pool.helpers[i]->nodes.store(0, std::memory_order_relaxed);
    hand_out(Task::Search);
}

void tell_helpers_to_stop() { pool.stop.store(true, std::memory_order_relaxed); }

// The main thread waits before the front end reads its next line: a
// helper still running would read what the front end may then change (the
// castling rules of a new position, the network, the options).
void wait_for_helpers_to_stop() { wait_for_helpers(); }

bool helper_should_stop(int64_t nodes) {
    pool.helpers[helper_index]->nodes.store(nodes, std::memory_order_relaxed);
    return pool.stop.load(std::memory_order_relaxed);
}

int64_t helper_nodes() {
    int64_t sum = 0;
    for (int i = 1; i < pool.count; ++i) sum += pool.helpers[i]->nodes.load(std::memory_order_relaxed);
    return sum;
}

void publish_main_nodes(int64_t nodes) { pool.main_nodes.store(nodes, std::memory_order_relaxed); }

int64_t published_nodes() { return pool.main_nodes.load(std::memory_order_relaxed) + helper_nodes(); }
