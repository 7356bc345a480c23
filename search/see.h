// The static exchange evaluation, internal to the search subsystem: what
// a capture wins or loses once every man bearing on its square has taken
// there in turn, least valuable first, each side free to stop.
#pragma once

#include "../board/types.h"

// The material balance of the exchange the move starts, in centipawns,
// for the side to move (the move itself need not have been checked for
// legality; the men's pins are not looked at).
int exchange_value(Move m);
