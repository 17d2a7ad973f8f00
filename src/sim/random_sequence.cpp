/*
 * Defines the one shared generator, whose state starts at 1.
 */
#include "sim/random_sequence.h"

RandomSequence randomSequence;
