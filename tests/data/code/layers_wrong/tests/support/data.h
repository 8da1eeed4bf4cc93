#pragma once
// A shared builder of test data, which benchmarks may include.
