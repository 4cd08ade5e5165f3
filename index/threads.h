// Work on a few threads: a task beside the caller's, and a loop over many
// independent items split in slices. Where no thread can be made (a process
// limit), the work runs on the caller's thread instead.
#ifndef PKT2HTML_INDEX_THREADS_H_
#define PKT2HTML_INDEX_THREADS_H_

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace pkt2html::index {

// Runs `fn` on a thread of its own, or at once on the caller's when no
// thread can be made. Join (or the destructor) waits for it either way.
class Background {
 public:
  template <typename Fn>
  explicit Background(Fn fn) {
    try {
      thread_ = std::thread(fn);
    } catch (const std::system_error&) {
      fn();
    }
  }
  Background(Background&&) = default;
  Background& operator=(Background&&) = delete;
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  ~Background() { Join(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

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
  std::vector<Background> running;
  running.reserve(static_cast<std::size_t>(slices));
  for (int t = 1; t < slices; ++t) {
    int b = begin(t), e = begin(t + 1);
    running.emplace_back([&fn, t, b, e] { fn(t, b, e); });
  }
  fn(0, begin(0), begin(1));
  for (Background& task : running) task.Join();
  return slices;
}

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_THREADS_H_
