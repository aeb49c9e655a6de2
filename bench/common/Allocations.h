#pragma once
// Every benchmark binary replaces the global operator new (plain and aligned) with one that
// counts each call, so that a benchmark can show that its warm loop leaves the heap alone:
//
//   const long before = bench::Allocations();
//   for (auto _ : state) { ... }
//   if (bench::Allocations() != before) state.SkipWithError("allocated once warm");
//
// The count is process-wide (worker threads included) and costs one relaxed atomic add per
// allocation.
namespace bench {

long Allocations();

}  // namespace bench
