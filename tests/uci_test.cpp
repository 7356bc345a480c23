// The UCI loop against the XBoard loop: the same search, node for node,
// whatever protocol asks for it; and the limits a go sets, the clock
// budget first. The replies themselves are pinned by the uci_* transcripts.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "book/book.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "session_fixture.h"

namespace {

// One completed depth as either protocol reports it; the score in UCI's
// terms (mate in moves, negative when the side to move is mated).
struct Depth {
    int depth;
    std::string score;
    long long nodes;
    std::string pv;
    bool operator==(const Depth &o) const {
        return depth == o.depth && score == o.score && nodes == o.nodes && pv == o.pv;
    }
};

std::string rest_of(std::istringstream &words) {
    std::string pv, move;
    while (words >> move) pv += " " + move;
    return pv;
}

// "D SCORE CENTISECONDS NODES PV..." lines, and the move.
std::vector<Depth> xboard_depths(const std::string &out, std::string *move) {
    std::vector<Depth> depths;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        Depth d;
        int score, centiseconds;
        if (line.rfind("move ", 0) == 0) *move = line.substr(5);
        if (!(words >> d.depth >> score >> centiseconds >> d.nodes)) continue;
        int plies = 10000 - (score < 0 ? -score : score);
        if (plies < 1000)
            d.score = "mate " + std::to_string(score > 0 ? (plies + 1) / 2 : -plies / 2);
        else
            d.score = "cp " + std::to_string(score);
        d.pv = rest_of(words);
        depths.push_back(d);
    }
    return depths;
}

// "info depth D [seldepth S] score cp|mate S nodes N ... pv ..." lines,
// and the best move.
std::vector<Depth> uci_depths(const std::string &out, std::string *move) {
    std::vector<Depth> depths;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string w, kind, value;
        Depth d{-1, "", -1, ""};
        if (line.rfind("bestmove ", 0) == 0) *move = line.substr(9);
        if (line.rfind("info depth ", 0) != 0) continue;
        while (words >> w && w != "pv") {
            if (w == "depth") words >> d.depth;
            if (w == "nodes") words >> d.nodes;
            if (w == "score" && words >> kind >> value) d.score = kind + " " + value;
        }
        if (w != "pv" || d.depth < 0 || d.nodes < 0 || d.score.empty()) continue;
        d.pv = rest_of(words);
        depths.push_back(d);
    }
    return depths;
}

struct SameSearchCase {
    const char *fen;
    int depth;
};

constexpr SameSearchCase same_search_cases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4},
    {"1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1", 4},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6},
    {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 6},  // VORN mates in two
    {"k7/8/1K6/8/8/8/8/7R b - - 0 1", 6},  // VORN is mated in one
    {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 3 3", 5},
};

TEST(UciSearch, GoDepthIsTheXboardSearchNodeForNode) {
    for (const SameSearchCase &c : same_search_cases) {
        std::string depth = std::to_string(c.depth), fen = c.fen;
        std::string xboard_move, uci_move;
        // The end of input would end the XBoard search without its move.
        std::vector<Depth> xboard = xboard_depths(
            run_loop_session_open_until(
                run_xboard, "force\nsetboard " + fen + "\nsd " + depth + "\npost\ngo\n", "move "),
            &xboard_move);
        std::vector<Depth> uci = uci_depths(
            run_loop_session(run_uci, "setoption name Search value classic\nposition fen " + fen +
                                          "\ngo depth " + depth + "\n"),
            &uci_move);
        ASSERT_FALSE(xboard.empty()) << fen;
        EXPECT_TRUE(xboard == uci) << fen;
        EXPECT_EQ(xboard_move, uci_move) << fen;
    }
}

struct BudgetCase {
    int left, increment, moves_to_go, budget;
};

constexpr BudgetCase budget_cases[] = {
    {60000, 0, 0, 2000},                  // a thirtieth of the time left
    {1000, 0, 0, 33},                     // one second, sudden death
    {1000, 100, 0, 133},                  // plus the increment
    {60000, 1000, 0, 3000},
    {10000, 0, 40, 250},                  // moves to go: at most left / moves
    {10000, 0, 2, 333},                   // the thirtieth is smaller
    {1000, 0, 1, 33},                     // the last move of a control too
    {100, 1000, 0, 50},                   // an increment beyond the time left
    {40, 0, 0, 0},                        // less than the margin left
    {-500, 100, 0, 0},                    // a clock already fallen
    {INT_MAX, INT_MAX, 0, INT_MAX - 50},  // no overflow
    {5000, -300, -2, 166},                // nonsense increment and moves ignored
};

TEST(UciClock, TheBudgetFromTheClock) {
    for (const BudgetCase &c : budget_cases)
        EXPECT_EQ(uci_clock_budget_ms(c.left, c.increment, c.moves_to_go), c.budget)
            << c.left << " " << c.increment << " " << c.moves_to_go;
}

struct GoCase {
    const char *session;
    int time_ms, depth;  // the last search's limits: the classic rule's time, the depth
};

// Each search stops at depth 1 at the latest, so the cases run at once.
constexpr GoCase go_cases[] = {
    {"go depth 1 wtime 60000 btime 3000 winc 1000", 2000 + 1000, 1},
    {"position startpos moves e2e4\ngo depth 1 wtime 60000 btime 3000 binc 30", 100 + 30, 1},
    {"go depth 1 wtime 60000 movetime 500", 500, 1},
    {"go depth 1 movetime 5000 wtime 3000", 100, 1},
    {"go depth 1 wtime 60000 movestogo 100", 600, 1},
    {"go depth 1", INT_MAX, 1},
    {"go mate 1", INT_MAX, 3},
    {"go mate 3 depth 9 movetime 0", 0, 7},
    {"go depth 99 movetime 0", 0, 32},
    {"go movetime 0", 0, 32},
    {"go depth 1 movetime 99999999999", INT_MAX - 1, 1},  // a limit, not infinite
    {"go ponder depth 1 wtime 60000", INT_MAX, 1},  // no ponderhit: no clock
    {"go infinite depth 1 wtime 60000", INT_MAX, 1},  // analysis knows no clock
};

TEST(UciGo, ParametersSetTheLimitsTogether) {
    for (const GoCase &c : go_cases) {
        std::string out = run_loop_session(run_uci, std::string(c.session) + "\n");
        EXPECT_EQ(plan_budget(search_limits(), SEARCH_CLASSIC).hard_ms, c.time_ms) << c.session;
        EXPECT_EQ(depth_in_force(search_limits()), c.depth) << c.session;
        EXPECT_NE(out.find("\nbestmove "), std::string::npos) << c.session;
    }
}

// The deepest depth a session reported and its last score.
struct Reported {
    int depth = 0;
    std::string score, bestmove;
};

Reported last_depth(const std::string &out) {
    Reported r;
    for (const Depth &d : uci_depths(out, &r.bestmove)) {
        r.depth = d.depth;
        r.score = d.score;
    }
    return r;
}

constexpr long long ANY = -1;

// Runs a session on a thread of its own and fails the whole run, rather
// than hang, when it has not ended within the bound.
// What a session printed, and what its last search left: the search's
// state belongs to the thread that ran it.
struct Session {
    std::string out;
    int depth;
    long long nodes;
};

Session bounded_session(const std::string &session, double seconds) {
    std::promise<Session> out;
    std::future<Session> done = out.get_future();
    std::thread([&out, session] {
        std::string printed = run_loop_session(run_uci, session);
        out.set_value(Session{printed, depth_in_force(search_limits()), (long long)node_count});
    }).detach();
    if (done.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "the session did not end within %.0f s:\n%s", seconds, session.c_str());
        std::_Exit(1);
    }
    return done.get();
}

// Numbers out of every range: each is a value, never "not given". A go
// with a limit has a line behind it, so the input has not ended while it
// searches and only its limit can stop it; one without stops at the end
// of the input, at its first poll (1024 nodes), as one with time 0 does.
struct LimitCase {
    const char *go;
    bool limited;
    int time_ms, depth;  // the limits set
    int deepest;         // the last depth reported
    long long nodes;     // the nodes searched, ANY when not pinned
};

constexpr LimitCase limit_cases[] = {
    {"go depth -2147483648", true, INT_MAX, 1, 1, ANY},  // one ply all the same
    {"go depth -99999999999999999999999", true, INT_MAX, 1, 1, ANY},
    {"go depth 0", true, INT_MAX, 1, 1, ANY},
    {"go depth 99999999999999999999999 nodes 3000", true, INT_MAX, 32, ANY, 3072},
    {"go movetime -99999999999", true, 0, 32, ANY, 1024},  // stops at the first poll
    {"go movetime -1", true, 0, 32, ANY, 1024},
    {"go movetime 0", true, 0, 32, ANY, 1024},
    {"go movetime 99999999999999999999999 depth 1", true, INT_MAX - 1, 1, 1, ANY},
    {"go nodes -99999999999", true, INT_MAX, 32, ANY, 1024},
    {"go nodes 0", true, INT_MAX, 32, ANY, 1024},
    {"go nodes 1025", true, INT_MAX, 32, ANY, 2048},
    {"go nodes 99999999999999999999999 depth 2", true, INT_MAX, 2, 2, ANY},
    {"go wtime -99999999999 btime -99999999999", true, 0, 32, ANY, 1024},
    {"go wtime 0 btime 0", true, 0, 32, ANY, 1024},
    {"go wtime 99999999999999999999999 depth 1", true, INT_MAX / 30, 1, 1, ANY},
    {"go wtime 60000 winc -99999999999 depth 1", true, 2000, 1, 1, ANY},
    {"go wtime 60000 movestogo -99999999999 depth 1", true, 2000, 1, 1, ANY},
    {"go wtime 60000 movestogo 0 depth 1", true, 2000, 1, 1, ANY},
    {"go mate -2147483648", true, INT_MAX, 3, 3, ANY},  // a mate in one, at least
    {"go mate 0", true, INT_MAX, 3, 3, ANY},
    {"go mate 99999999999999999999999 nodes 3000", true, INT_MAX, 32, ANY, 3072},
    // Missing or malformed numbers: not given, so no limit.
    {"go depth", false, INT_MAX, 32, ANY, 1024},
    {"go movetime x depth", false, INT_MAX, 32, ANY, 1024},
    {"go nodes - wtime +", false, INT_MAX, 32, ANY, 1024},
};

// The sessions run with either search; the full one may stop sooner (its
// own time plan ends a search with no time at a completed depth), never
// later.
constexpr const char *searches[] = {"classic", "full"};

std::string with_search(const char *search, const std::string &session) {
    return std::string("setoption name Search value ") + search + "\n" + session;
}

TEST(UciGo, EveryNumberIsALimitAndTheLimitHolds) {
    for (const char *s : searches)
        for (const LimitCase &c : limit_cases) {
            std::string session = std::string(c.go) + (c.limited ? "\nucinewgame\n" : "\n");
            Session run = bounded_session(with_search(s, session), 20);
            Reported r = last_depth(run.out);
            std::string name = std::string(s) + ": " + c.go;
            if (s == searches[0]) {
                EXPECT_EQ(search_budget().hard_ms, c.time_ms) << name;
            }
            EXPECT_EQ(run.depth, c.depth) << name;
            if (c.deepest != ANY) {
                EXPECT_EQ(r.depth, c.deepest) << name;
            }
            if (c.nodes != ANY && s == searches[0]) {
                EXPECT_EQ(run.nodes, c.nodes) << name;
            }
            if (c.nodes != ANY) {
                EXPECT_LE(run.nodes, c.nodes) << name;
            }
            EXPECT_NE(r.bestmove, "") << name;
        }
}

// The mating side's moves and the mated side's longest defence; where
// two moves mate equally fast, either will do.
struct MateCase {
    const char *fen;
    int moves;
    const char *bestmoves, *score;
};

constexpr MateCase mate_cases[] = {
    {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", 1, "a1a8", "mate 1"},
    {"3r2k1/5ppp/8/8/8/8/5PPP/2RR2K1 w - - 0 1", 1, "d1d8", "mate 1"},
    {"6k1/8/5K2/8/8/8/8/7R b - - 0 1", 1, "g8f8", "mate -1"},
    {"6k1/8/5K2/8/8/8/8/R7 w - - 0 1", 2, "a1h1", "mate 2"},
    {"6k1/8/6K1/8/8/8/8/R7 b - - 0 1", 2, "g8f8", "mate -2"},
    {"6k1/8/8/5K2/8/8/8/R7 w - - 0 1", 3, "f5f6 f5g6", "mate 3"},
    {"7k/R7/8/5K2/8/8/8/8 b - - 0 1", 3, "h8g8", "mate -3"},
};

// The full search searches a mate at full width: its reductions and
// pruning would miss the defender's best replies. Each mate search comes
// after an ordinary search of the position, as a GUI may ask for them,
// which leaves its table entries behind.
TEST(UciGo, MateInNFindsTheMateOrTheLongestDefence) {
    for (const char *s : searches)
        for (const MateCase &c : mate_cases) {
            std::string position = std::string("position fen ") + c.fen + "\n";
            std::string session = position + "go depth 9\n" + position + "go mate " +
                                  std::to_string(c.moves) + "\n";
            std::string out = run_loop_session(run_uci, with_search(s, session));
            size_t first_move = out.find("\nbestmove ");
            ASSERT_NE(first_move, std::string::npos) << s << ": " << c.fen;
            Reported r = last_depth(out.substr(out.find('\n', first_move + 1)));
            std::string name = std::string(s) + ": " + c.fen;
            EXPECT_NE(r.bestmove, "") << name;
            EXPECT_NE(std::string(c.bestmoves).find(r.bestmove), std::string::npos) << name;
            EXPECT_EQ(r.score, c.score) << name;
        }
}

// A mate found ends the search before its depth limit.
TEST(UciGo, AShorterMateEndsTheSearchEarly) {
    for (const char *s : searches) {
        Reported r = last_depth(run_loop_session(
            run_uci, with_search(s, "position fen 7k/8/6K1/8/8/8/8/R7 w - - 0 1\ngo mate 5\n")));
        EXPECT_EQ(r.score, "mate 1") << s;
        EXPECT_EQ(r.depth, 2) << s;
    }
}

// Several lines through an analysis that stop ends: each depth reported
// gives its lines 1 to 3 in order, and bestmove is the first line of the
// last depth, in both searches; MultiPV 1 prints no multipv field.
TEST(UciGo, SeveralLinesInAnAnalysisEndedByStop) {
    for (const char *s : searches) {
        for (int lines : {1, 3}) {
            std::string out = run_loop_session(
                run_uci, with_search(s, "setoption name MultiPV value " + std::to_string(lines) +
                                            "\nposition startpos moves e2e4\ngo infinite\nstop\n"));
            std::istringstream text(out);
            std::string line, best, bestmove;
            int depth = 0, expected = 1, depths = 0;
            while (std::getline(text, line)) {
                std::istringstream w(line);
                std::string word;
                w >> word;
                if (word == "bestmove") w >> bestmove;
                if (word != "info" || line.find(" pv ") == std::string::npos) continue;
                int d = 0, k = 1;
                while (w >> word) {
                    if (word == "depth") w >> d;
                    if (word == "multipv") w >> k;
                    if (word == "pv") break;
                }
                EXPECT_EQ(line.find(" multipv ") != std::string::npos, lines > 1) << line;
                if (k == 1) {
                    EXPECT_EQ(expected, 1) << s << ": depth " << depth << " cut short";
                    depth = d, ++depths;
                    w >> best;
                }
                EXPECT_EQ(d, depth) << line;
                EXPECT_EQ(k, expected) << line;
                expected = k == lines ? 1 : k + 1;
            }
            EXPECT_GT(depths, 0) << s;
            EXPECT_EQ(bestmove, best) << s << " " << lines;
        }
    }
}

}  // namespace

namespace {

// Black, a queen down, can bring its rook back to d4 after White's rook
// went to g1 and back. That stands the men where they stood at the start,
// but with White's short castling gone the position is another: no draw
// to run to. Without that right from the start it is a repetition, and
// Black takes it, at 0, in both searches.
TEST(SearchRepetition, CastlingRightsTakePart) {
    struct Case {
        const char *rights;
        bool draw;
    } cases[] = {{"K", false}, {"-", true}};
    for (const char *s : searches)
        for (const Case &c : cases) {
            std::string session = std::string("position fen k7/8/8/8/3r4/8/8/1Q2K2R w ") + c.rights +
                                  " - 0 1 moves h1g1 d4c4 g1h1\ngo depth 2\n";
            Reported r = last_depth(run_loop_session(run_uci, with_search(s, session)));
            std::string name = std::string(s) + ", rights " + c.rights;
            EXPECT_EQ(r.bestmove == "c4d4", c.draw) << name << ": " << r.bestmove;
            EXPECT_EQ(r.score == "cp 0", c.draw) << name << ": " << r.score;
        }
}

// go infinite at a level is an analysis: the full-strength search, deeper
// than the level goes and with no line of its drawing.
TEST(UciSearch, GoInfiniteAtALevelIsTheFullStrengthSearch) {
    std::string out = run_loop_session_open_until(
        run_uci,
        "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 800\n"
        "position startpos moves e2e4\ngo infinite\n",
        "info depth 7 ");
    EXPECT_NE(out.find("info depth 7 "), std::string::npos) << out;
    EXPECT_EQ(out.find("level plays"), std::string::npos) << out;
    EXPECT_EQ(out.find("multipv"), std::string::npos) << out;
    reset_engine_options();
}

}  // namespace
