// The benchmarks' own flags ("--rounds=N", "--seconds=N", ...), taken out of the command line
// before the benchmark library reads the rest.
#pragma once

#include <initializer_list>
#include <utility>

namespace bench {

// Each "--NAME=N" sets its count (at least 1) and leaves the command line; every other
// argument stays, in order.
void TakeCountFlags(int* argc, char** argv, std::initializer_list<std::pair<const char*, int*>> flags);

}  // namespace bench
