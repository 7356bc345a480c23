// The full search on several threads: every way a search is stopped ends
// every thread, the node limit counts them all, a thousand starts and
// stops at eight threads, and positions searched by eight threads into one
// table give only legal moves and no mate score that is not a mate. .ci/run
// runs these under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "board_fixture.h"
#include "eval/score.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "search/threads.h"
#include "search_fixture.h"
#include "session_fixture.h"

namespace {

// A session through `loop` on a thread of its own, bounded in time: the
// test fails rather than hang when a stop does not reach every thread.
struct Outcome {
    std::string out;
    long long nodes;
};

Outcome bounded(void (*loop)(), const std::string &session) {
    std::promise<Outcome> result;
    std::future<Outcome> done = result.get_future();
    std::thread([&result, loop, session] {
        std::string out = run_loop_session(loop, session);
        result.set_value(Outcome{out, (long long)search_nodes()});
    }).detach();
    double seconds = sanitized_run() ? 120 : 30;
    if (done.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "the session did not end within %.0f s:\n%s", seconds, session.c_str());
        std::_Exit(1);
    }
    return done.get();
}

int count(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

const std::string uci_at_four = "setoption name Search value full\nsetoption name Threads value 4\n";

TEST(ThreadedSearch, EveryStopEndsEveryThread) {
    struct Case {
        void (*loop)();
        std::string session, expected;
    } cases[] = {
        {run_uci, uci_at_four + "go infinite\nisready\nstop\n", "bestmove "},
        {run_uci, uci_at_four + "go infinite\n", "bestmove "},  // the end of input
        {run_uci, uci_at_four + "go movetime 200\nisready\n", "bestmove "},
        {run_uci, uci_at_four + "go ponder movetime 200\nponderhit\n", "bestmove "},
        {run_uci, uci_at_four + "go wtime 500 btime 500\n", "bestmove "},
        {run_uci, uci_at_four + "go infinite\nquit\n", "readyok"},  // quit: no bestmove
        {run_xboard, "xboard\noption Search=full\ncores 4\nnew\nst 100\ngo\n?\n", "move "},
        {run_xboard, "xboard\noption Search=full\ncores 4\npost\nanalyze\nexit\n", "1 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.session);
        Outcome run = bounded(c.loop, c.session + "isready\n");
        if (c.expected == "readyok")
            EXPECT_EQ(count(run.out, "bestmove "), 0);
        else
            EXPECT_NE(run.out.find(c.expected), std::string::npos);
    }
    set_search_threads(1);
}

// The node limit is the sum over the threads: the search stops at the
// main thread's first poll past it, the helpers at their next.
TEST(ThreadedSearch, GoNodesCountsEveryThread) {
    for (long long limit : {20000LL, 200000LL}) {
        Outcome run = bounded(run_uci, uci_at_four + "go nodes " + std::to_string(limit) + "\n");
        EXPECT_NE(run.out.find("bestmove "), std::string::npos);
        EXPECT_GE(run.nodes, limit);
        EXPECT_LE(run.nodes, limit + 2 * 1024 * 4) << limit;
    }
    set_search_threads(1);
}

int polls_to_stop;
int stop_after_polls() { return --polls_to_stop <= 0 ? 1 : 0; }

bool legal_here(Move m) {
    if (is_empty_move(m) || !make_move(m)) return false;
    unmake_move();
    return true;
}

// Searches of a few hundred microseconds, stopped by their node limit or
// by the listener, with the helpers started and stopped each time.
TEST(ThreadedSearch, AThousandStartsAndStopsAtEightThreads) {
    ASSERT_TRUE(set_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
    search_mode = SEARCH_FULL;
    set_search_threads(8);
    search_new_game();
    int cycles = sanitized_run() ? 200 : 1000;
    for (int i = 0; i < cycles; ++i) {
        SearchLimits limits;
        polls_to_stop = 1 + i % 3;
        if (i % 2 == 0) limits.nodes = 2000 + 997 * (i % 7);
        SearchListener how = {nullptr, nullptr, i % 2 == 1 ? stop_after_polls : nullptr};
        SearchResult result = search_engine_move(limits, how);
        ASSERT_TRUE(legal_here(result.move)) << i;
        ASSERT_EQ(ply, 0);
    }
    EXPECT_TRUE(board_is_ok());
    set_search_threads(1);
    search_mode = SEARCH_CLASSIC;
}

// Positions along random games, each searched by eight threads into the
// one table (never cleared between them): the move is legal, and a mate
// score is a mate that one thread at full width confirms. With the
// hand-written evaluation, then with the network (whose accumulators each
// thread keeps for itself).
void eight_threads_into_one_table(bool network, int games) {
    search_mode = SEARCH_FULL;
    set_network_evaluation(network);
    set_search_threads(8);
    search_new_game();
    seed_random(31);
    int depth = sanitized_run() ? 5 : 8;
    int positions = 0;
    for (int game = 0; game < games; ++game) {
        start_position();
        generate_moves();
        for (int move = 0; move < 60; ++move) {
            SearchResult result = search_to_depth(depth, SearchListener{nullptr, nullptr, nullptr});
            ply = 0;
            generate_moves();
            if (is_empty_move(result.move)) break;
            ASSERT_TRUE(legal_here(result.move)) << move_to_text(result.move);
            ++positions;
            int plies = MATE_SCORE - (result.score < 0 ? -result.score : result.score);
            if (is_mate_score(result.score) && plies <= depth) {
                set_search_threads(1);
                SearchLimits full_width = depth_limits(plies + 1);
                full_width.full_width = true;
                SearchResult check = search_engine_move(full_width, SearchListener{nullptr, nullptr, nullptr});
                EXPECT_EQ(check.score, result.score) << "mate in " << plies << " plies";
                set_search_threads(8);
                ply = 0;
                generate_moves();
            }
            // A random legal move rather than the engine's keeps the games varied.
            std::vector<Move> legal;
            for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i)
                if (legal_here(move_stack[i].move)) legal.push_back(move_stack[i].move);
            ASSERT_TRUE(play_game_move(legal[next_random() % legal.size()]));
            if (game_result() != nullptr) break;
        }
    }
    EXPECT_GT(positions, 25 * games);
    set_search_threads(1);
    set_network_evaluation(true);  // the default
    search_mode = SEARCH_CLASSIC;
}

TEST(ThreadedSearch, EightThreadsIntoOneTableGiveLegalMovesAndTrueMates) {
    eight_threads_into_one_table(false, 4);
    eight_threads_into_one_table(true, 2);
}

// One thread is the search it always was, node for node, whatever threads
// ran before; with either evaluation.
TEST(ThreadedSearch, OneThreadAfterEightIsTheSameSearch) {
    for (bool network : {false, true}) {
        ASSERT_TRUE(set_position("1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1"));
        search_mode = SEARCH_FULL;
        set_network_evaluation(network);
        set_search_threads(1);
        search_new_game();
        search_to_depth(8, SearchListener{nullptr, nullptr, nullptr});
        long long alone = node_count;
        set_search_threads(8);
        search_new_game();
        search_to_depth(8, SearchListener{nullptr, nullptr, nullptr});
        set_search_threads(1);
        search_new_game();
        search_to_depth(8, SearchListener{nullptr, nullptr, nullptr});
        EXPECT_EQ(node_count, alone) << (network ? "the network" : "hand-written");
        EXPECT_EQ(search_nodes(), alone);
    }
    set_network_evaluation(true);  // the default
    search_mode = SEARCH_CLASSIC;
}

}  // namespace
