// The main of every benchmark binary: see common/BenchMain.h and common/BenchPairs.h.
#include "common/PairReporter.h"

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
