// Splitting a loop over many independent items across a few threads.
#ifndef PKT2HTML_INDEX_SLICES_H_
#define PKT2HTML_INDEX_SLICES_H_

#include <algorithm>
#include <thread>
#include <vector>

namespace pkt2html::index {

// Runs fn(slice, begin, end) over [0, n) in up to kMaxThreads contiguous
// slices, one a thread, the first on the caller's; a slice is at least
// `min_slice` items (by default kMinSlice pages' worth), so a small index
// stays on one thread. Returns the number of slices.
inline constexpr int kMaxThreads = 4;
inline constexpr int kMinSlice = 2000;

template <typename Fn>
int ForSlices(int n, Fn fn, int min_slice = kMinSlice) {
  int hardware = static_cast<int>(std::thread::hardware_concurrency());
  int slices = std::max(1, std::min({kMaxThreads, hardware, n / std::max(1, min_slice)}));
  auto begin = [&](int t) { return static_cast<int>(static_cast<long long>(n) * t / slices); };
  std::vector<std::thread> running;
  for (int t = 1; t < slices; ++t) running.emplace_back(fn, t, begin(t), begin(t + 1));
  fn(0, begin(0), begin(1));
  for (std::thread& t : running) t.join();
  return slices;
}

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_SLICES_H_
