// What the engine benchmarks share: heap accounting (every operator new of the benchmark binary
// is counted, and its bytes where the C library tells a block's size), the fastest-repetition
// statistic, and the program a user enters through the module functions (tests/entered_program.h).
#pragma once

#include <vector>

#include "../tests/entered_program.h"

namespace bench {

long long Allocations();
// Bytes held now, and the most held since the last ResetPeak (0 when sizes are not known).
long long BytesInUse();
long long PeakBytes();
void ResetPeak();

// On a shared machine the fastest repetition is the figure to compare (--benchmark_repetitions).
double Fastest(const std::vector<double>& v);

// The program a user enters through the module functions (KindOf, EnterOutline, EnterProgram).
using entered_program::EnterOutline;
using entered_program::EnterProgram;
using entered_program::KindOf;

}  // namespace bench
