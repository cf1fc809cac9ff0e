#pragma once
// The first load of a table in a new process against a copy of its bytes into new memory
// (bench_first_load.cpp).

#include <string>

// The argument that makes this program the child that measures one first load.
inline constexpr const char *kFirstLoadChild = "--first-load";

// The child: measures the first load of `table` and writes its figures to `results`; 0 when
// it could.
int firstLoadChild(const std::string &table, const std::string &results);

// Runs the child several times on `table` and prints the ratios against the limit.
void reportFirstLoads(const std::string &table);
