// The variables of a tuning build's search parameters (see parameters.h);
// the normal build has constants and nothing here.
#include "parameters.h"

#ifdef VORN_TUNE_SEARCH
#define VORN_DEFINE_PARAMETER(name, value, least, most, step) int name = value;
FULL_SEARCH_PARAMETERS(VORN_DEFINE_PARAMETER)
#undef VORN_DEFINE_PARAMETER
#endif
