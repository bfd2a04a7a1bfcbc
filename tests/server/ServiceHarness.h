#pragma once
// Moved to harness/ServiceHarness.h, where the benchmarks share it too; kept only so that
// work begun against the old place still builds.
#include "harness/ServiceHarness.h"
