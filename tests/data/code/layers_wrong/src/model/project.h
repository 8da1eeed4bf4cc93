#include "engine/analysis/analysis.h"
