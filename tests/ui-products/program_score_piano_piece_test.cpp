// The piano piece written from nothing in the built program.
#include "tests/ui-products/program_score_from_nothing.h"
