// What the engine benchmarks share: heap accounting (every operator new of the benchmark binary
// is counted, and its bytes where the C library tells a block's size), the fastest-repetition
// statistic, and the program a user enters through the module functions.
#pragma once

#include <vector>

namespace bench {

long long Allocations();
// Bytes held now, and the most held since the last ResetPeak (0 when sizes are not known).
long long BytesInUse();
long long PeakBytes();
void ResetPeak();

// On a shared machine the fastest repetition is the figure to compare (--benchmark_repetitions).
double Fastest(const std::vector<double>& v);

// Outline i of the entered program: 0 rectangle, 1 circle, 2 curve, 3 zigzag line, 4 ellipse.
int KindOf(int i);
// A fresh editor (Init) with the first n outlines of the program entered by InputData, in a
// sewing area and under a stitch limit sized for them; false when an input fails. The same shapes,
// properties and places as engine/bench/node/program.mjs: 40 to a row, 150 mm apart, about 100
// needle points each.
bool EnterProgram(int n);
// Enters outline i into the current editor; false when the input fails.
bool EnterOutline(int i);

}  // namespace bench
