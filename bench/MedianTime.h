// For the frame benchmarks that time themselves (where Google Benchmark is not built): the
// microseconds a call takes, as the median over nine runs of a fixed number of calls.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// finish, if given, runs once after each run's calls and is timed with them (to wait for work a
// call leaves queued).
inline double MedianMicroseconds(int count, const std::function<void()>& work,
                                 const std::function<void()>& finish = {}) {
  std::vector<double> runs;
  for (int run = 0; run < 9; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) work();
    if (finish) finish();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    runs.push_back(took.count() / count);
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}
