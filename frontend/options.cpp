// The engine's options: one table that UCI's option lines and setoption,
// XBoard's feature option= lines and option command, and the console's
// words all read. A row names the option, its kind and range, and the
// function that puts a value into effect.
#include <cctype>
#include <cstdio>
#include <string>

#include "../book/book.h"
#include "../book/polyglot.h"
#include "../search/search.h"
#include "../search/threads.h"
#ifdef VORN_TUNE_SEARCH
#include "../search/parameters.h"
#endif
#include "frontend.h"

int own_book = 1;
int ponder_allowed = 0;
int show_wdl = 0;
int lines_wanted = 1;

namespace {

// Every setter in this group returns nullptr once the value is in effect, or the reason it was
// refused, which apply passes on.
const char *use_book(int on) {
    own_book = on;
    return nullptr;
}

const char *allow_ponder(int on) {
    ponder_allowed = on;
    return nullptr;
}

const char *choose_search(int mode) {
    search_mode = mode;
    return nullptr;
}

const char *size_hash(int megabytes) {
    static char why[120];
    if (set_hash_megabytes(megabytes)) return nullptr;
    std::snprintf(why, sizeof why, "cannot allocate %d MB for the hash table; it has %d MB",
                  megabytes, hash_megabytes());
    return why;
}

// The strength limit is on or off, and its Elo is kept while it is off.
// A level is for playing: an analysis (UCI_AnalyseMode, or the search
// under way) is the full-strength search.
int limit_strength = 0;
int elo_asked = 1500;
int analyse_mode = 0;
bool analysis_search = false;

void put_strength_in_force() {
    bool limited = limit_strength && !analyse_mode && !analysis_search;
    set_playing_strength(limited ? elo_asked : 0);
}

const char *limit_to_strength(int on) {
    limit_strength = on;
    put_strength_in_force();
    return nullptr;
}

const char *choose_elo(int elo) {
    elo_asked = elo;
    put_strength_in_force();
    return nullptr;
}

const char *choose_analyse_mode(int on) {
    analyse_mode = on;
    put_strength_in_force();
    return nullptr;
}

const char *play_chess960(int on) {
    set_chess960_game(on);
    return nullptr;
}

const char *choose_book_file(const std::string &path) { return open_polyglot_book(path.c_str()); }

const char *play_heaviest_book_move(int on) {
    book_best = on;
    return nullptr;
}

const char *show_win_draw_loss(int on) {
    show_wdl = on;
    return nullptr;
}

// As a new game does: the table, and what earlier searches learnt.
const char *clear_hash(int) {
    search_new_game();
    return nullptr;
}

// The threads are created (or ended) here, never during a search.
const char *use_threads(int count) {
    set_search_threads(count);
    return nullptr;
}

const char *keep_move_overhead(int ms) {
    set_move_overhead_ms(ms);
    return nullptr;
}

const char *show_lines(int lines) {
    lines_wanted = lines;
    return nullptr;
}

const char *evaluate_with_network(int on) {
    set_network_evaluation(on != 0);
    return nullptr;
}

// The network file for the full search; the empty text is the network
// built into the program.
const char *load_network(const std::string &path) {
    static std::string why;
    const char *fault = use_network_file(path.c_str());
    if (fault == nullptr) return nullptr;
    why = "the network file \"" + path + "\" is refused (" + fault + "); the network in use stays";
    return why.c_str();
}

constexpr EngineOption engine_options[] = {
    {"OwnBook", OPTION_CHECK, 1, 0, 1, {}, use_book},
    {"Search", OPTION_COMBO, SEARCH_CLASSIC, 0, 1, {"classic", "full"}, choose_search, SEARCH_FULL},
    {"Hash", OPTION_SPIN, HASH_DEFAULT_MB, 1, HASH_MAX_MB, {}, size_hash, SAME_DEFAULT, "memory"},
    {"Threads", OPTION_SPIN, 1, 1, MAX_SEARCH_THREADS, {}, use_threads, SAME_DEFAULT, "cores"},
    {"Move Overhead", OPTION_SPIN, MOVE_OVERHEAD_DEFAULT_MS, 0, MOVE_OVERHEAD_MAX_MS, {}, keep_move_overhead},
    {"MultiPV", OPTION_SPIN, 1, 1, MAX_ROOT_LINES, {}, show_lines},
    {"UCI_LimitStrength", OPTION_CHECK, 0, 0, 1, {}, limit_to_strength},
    {"UCI_Elo", OPTION_SPIN, 1500, WEAKEST_ELO, STRONGEST_ELO, {}, choose_elo},
    {"UCI_AnalyseMode", OPTION_CHECK, 0, 0, 1, {}, choose_analyse_mode, SAME_DEFAULT, "analyze"},
    {"Ponder", OPTION_CHECK, 0, 0, 1, {}, allow_ponder, SAME_DEFAULT, "hard and easy"},
    {"UCI_Chess960", OPTION_CHECK, 0, 0, 1, {}, play_chess960, SAME_DEFAULT, "variant"},
    {"UseNNUE", OPTION_CHECK, 1, 0, 1, {}, evaluate_with_network},
    {"EvalFile", OPTION_STRING, 0, 0, 0, {}, nullptr, SAME_DEFAULT, nullptr, load_network},
    {"BookFile", OPTION_STRING, 0, 0, 0, {}, nullptr, SAME_DEFAULT, nullptr, choose_book_file},
    {"BookBest", OPTION_CHECK, 0, 0, 1, {}, play_heaviest_book_move},
    {"Clear Hash", OPTION_BUTTON, 0, 0, 0, {}, clear_hash},
    {"UCI_ShowWDL", OPTION_CHECK, 0, 0, 1, {}, show_win_draw_loss},
#ifdef VORN_TUNE_SEARCH
// A tuning build offers every parameter of the full search's table.
#define VORN_PARAMETER_OPTION(name, value, least, most, step) \
    {#name, OPTION_SPIN, value, least, most, {}, [](int v) -> const char * { return name = v, nullptr; }},
    FULL_SEARCH_PARAMETERS(VORN_PARAMETER_OPTION)
#undef VORN_PARAMETER_OPTION
#endif
};
constexpr int OPTION_COUNT = int(sizeof engine_options / sizeof engine_options[0]);

// Not offered to XBoard GUIs, whose thinking lines have no place for the
// chances.
bool uci_only(const EngineOption &o) { return o.apply == show_win_draw_loss; }

int values[OPTION_COUNT];
std::string texts[OPTION_COUNT];  // the values of string options
bool set_by_user[OPTION_COUNT];
bool applied = false;
bool in_uci = false;

// The default of the protocol in force.
int default_value(const EngineOption &o) {
    return in_uci && o.uci_default != SAME_DEFAULT ? o.uci_default : o.default_value;
}

std::string lower(std::string text) {
    for (char &c : text) c = char(std::tolower((unsigned char)c));
    return text;
}

int option_index(const std::string &name) {
    for (int i = 0; i < OPTION_COUNT; ++i)
        if (lower(name) == lower(engine_options[i].name)) return i;
    return -1;
}

// Counts up to the first null word; a row that fills all OPTION_MAX_VARS places has no null, hence
// the bound is tested first.
int combo_count(const EngineOption &o) {
    int n = 0;
    while (n < OPTION_MAX_VARS && o.vars[n] != nullptr) ++n;
    return n;
}

// The value that `text` names for the option, or false.
bool parse_value(const EngineOption &o, const std::string &text, int *value) {
    std::string t = lower(text);
    if (o.kind == OPTION_CHECK) {
        if (t != "true" && t != "false" && t != "1" && t != "0") return false;
        *value = t == "true" || t == "1";
        return true;
    }
    if (o.kind == OPTION_COMBO) {
        for (int i = 0; i < combo_count(o); ++i)
            if (t == lower(o.vars[i])) return *value = i, true;
        return false;
    }
    // The returned pointer looks into t, so t must outlive it. Huge numbers saturate rather than
    // wrap: 4294967297 becomes INT_MAX, not 1.
    const char *end = parse_number(t.c_str(), value);
    if (end == nullptr) return false;
    while (std::isspace((unsigned char)*end)) ++end;
    // Only blanks may follow the number: "16 " passes, "16 MB" does not. An out-of-range number
    // has already been written to *value, so callers may use it only after true.
    return *end == 0 && *value >= o.min && *value <= o.max;
}

std::string what_it_takes(const EngineOption &o) {
    if (o.kind == OPTION_CHECK) return "true or false";
    if (o.kind == OPTION_SPIN)
        return "a whole number from " + std::to_string(o.min) + " to " + std::to_string(o.max);
    std::string choices;
    int n = combo_count(o);
    for (int i = 0; i < n; ++i)
        choices += std::string(i == 0 ? "" : i == n - 1 ? " or " : ", ") + o.vars[i];
    return choices;
}

// The value is recorded only after the setter accepts it, so a refused hash size leaves the old
// one on record. Only the reset passes a null why.
bool apply(int i, int value, std::string *why) {
    if (const char *fault = engine_options[i].apply(value)) {
        if (why != nullptr) *why = fault;
        return false;
    }
    values[i] = value;
    return true;
}

// UCI GUIs write an empty text as "<empty>".
bool apply_text(int i, const std::string &text, std::string *why) {
    std::string t = text == "<empty>" ? "" : text;
    if (const char *fault = engine_options[i].apply_text(t)) {
        if (why != nullptr) *why = fault;
        return false;
    }
    texts[i] = t;
    return true;
}

// Sets option i from its text; false, and `why`, when refused.
bool set_option(int i, const std::string &value, std::string *why) {
    const EngineOption &o = engine_options[i];
    if (o.kind == OPTION_STRING) return apply_text(i, value, why);
    if (o.kind == OPTION_BUTTON) return apply(i, 0, why);
    int v;
    if (!parse_value(o, value, &v)) {
        *why = std::string(o.name) + " takes " + what_it_takes(o) + ", not \"" + value + "\"";
        return false;
    }
    return apply(i, v, why);
}

}  // namespace

bool set_engine_option(const std::string &name, const std::string &value, std::string *why) {
    int i = option_index(name);
    if (i == -1) {
        *why = "no option named \"" + name + "\"";
        return false;
    }
    if (!set_option(i, value, why)) return false;
    set_by_user[i] = true;
    return true;
}

void set_analysis_search(bool on) {
    analysis_search = on;
    put_strength_in_force();
}

bool set_xboard_option(const std::string &name, const std::string &value, std::string *why) {
    int i = option_index(name);
    if (i != -1 && engine_options[i].xboard_command != nullptr) {
        *why = std::string(engine_options[i].name) + " is set by " +
               engine_options[i].xboard_command + " under XBoard";
        return false;
    }
    return set_engine_option(name, value, why);
}

// An unknown name gives 0, which looks the same as an option set to 0.
int engine_option(const char *name) {
    int i = option_index(name);
    return i == -1 ? 0 : values[i];
}

std::string engine_option_text(const char *name) {
    int i = option_index(name);
    return i == -1 ? "" : texts[i];
}

void reset_engine_options() {
    in_uci = false;
    for (int i = 0; i < OPTION_COUNT; ++i) {
        const EngineOption &o = engine_options[i];
        set_by_user[i] = false;
        if (o.kind == OPTION_STRING && (!applied || !texts[i].empty())) apply_text(i, "", nullptr);
        bool valued = o.kind != OPTION_STRING && o.kind != OPTION_BUTTON;
        if (valued && (!applied || values[i] != o.default_value)) apply(i, o.default_value, nullptr);
    }
    applied = true;
}

void adopt_uci_defaults() {
    in_uci = true;
    for (int i = 0; i < OPTION_COUNT; ++i)
        if (engine_options[i].uci_default != SAME_DEFAULT && !set_by_user[i] &&
            values[i] != default_value(engine_options[i]))
            apply(i, default_value(engine_options[i]), nullptr);
}

void print_uci_options() {
    for (const EngineOption &o : engine_options) {
        std::printf("option name %s type ", o.name);
        int d = default_value(o);
        if (o.kind == OPTION_CHECK) std::printf("check default %s", d ? "true" : "false");
        if (o.kind == OPTION_SPIN) std::printf("spin default %d min %d max %d", d, o.min, o.max);
        if (o.kind == OPTION_COMBO) {
            std::printf("combo default %s", o.vars[d]);
            for (int i = 0; i < combo_count(o); ++i) std::printf(" var %s", o.vars[i]);
        }
        if (o.kind == OPTION_STRING) std::printf("string default <empty>");
        if (o.kind == OPTION_BUTTON) std::printf("button");
        std::printf("\n");
    }
}

// feature option="NAME -check 1", "NAME -spin 16 1 4096", "NAME -combo
// *classic /// full" (the default marked by the star), "NAME -file " (a
// string option names a file, for which the GUI offers its file chooser),
// "NAME -button". The options an XBoard command sets (Chess960 by its
// variant command) are left out, and those only UCI's lines can show.
void print_xboard_option_features() {
    for (const EngineOption &o : engine_options) {
        if (o.xboard_command != nullptr || uci_only(o)) continue;
        std::printf("feature option=\"%s ", o.name);
        if (o.kind == OPTION_CHECK) std::printf("-check %d", o.default_value);
        if (o.kind == OPTION_SPIN) std::printf("-spin %d %d %d", o.default_value, o.min, o.max);
        if (o.kind == OPTION_COMBO) {
            std::printf("-combo");
            for (int i = 0; i < combo_count(o); ++i)
                std::printf("%s %s%s", i == 0 ? "" : " ///", i == o.default_value ? "*" : "",
                            o.vars[i]);
        }
        if (o.kind == OPTION_STRING) std::printf("-file ");
        if (o.kind == OPTION_BUTTON) std::printf("-button");
        std::printf("\"\n");
    }
}
