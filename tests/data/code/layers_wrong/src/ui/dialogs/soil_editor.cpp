#include "engine/capacity/run.h"
#include "engine/analysis/preview.h"
