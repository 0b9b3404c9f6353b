/*
 * Computes its result by adding 2 to what Low() returns.
 */
#include "../low/Low.h"

int Climber() { return Low() + 2; }
