#pragma once
// Moved to harness/TempFolder.h, where the benchmarks share it too; kept only so that
// work begun against the old place still builds.
#include "harness/TempFolder.h"
