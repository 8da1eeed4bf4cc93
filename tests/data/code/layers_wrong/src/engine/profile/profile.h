#include "engine/capacity/run.h"
