#include "playfield/game_random.h"
