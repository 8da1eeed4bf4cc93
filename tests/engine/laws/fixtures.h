#pragma once
#include "../support/project_builder.h"
