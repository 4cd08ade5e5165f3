// Lock-free atomics work across processes on shared memory. Two children of
// one caller checking at the same moment may both get in: the limits bound
// what a caller holds, give or take that race, not exactly.
#include "decoder/caller_share.h"

#include <sys/mman.h>

#include <new>

namespace pkt2html::decoder {
namespace {

std::uint64_t Entry(uid_t uid, pid_t pid) {
  return std::uint64_t{uid} << 32 | static_cast<std::uint32_t>(pid);
}

}  // namespace

CallerShare* CallerShare::Create(int slots) {
  static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
  const std::size_t bytes = sizeof(CallerShare) + sizeof(std::atomic<std::uint64_t>) * slots;
  void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  auto* share = new (memory) CallerShare();
  share->slots_ = slots;
  share->entries_ = new (static_cast<char*>(memory) + sizeof(CallerShare)) std::atomic<std::uint64_t>[slots];
  for (int i = 0; i < slots; ++i) share->entries_[i].store(0);
  return share;
}

bool CallerShare::StartWaiting(int slot, uid_t uid, pid_t pid, int per_uid, int per_pid) {
  if (slot < 0 || slot >= slots_) return true;
  const std::uint64_t mine = Entry(uid, pid);
  int same_uid = 0, same_pid = 0;
  for (int i = 0; i < slots_; ++i) {
    if (i == slot) continue;
    const std::uint64_t other = entries_[i].load();
    if (other == 0) continue;
    same_uid += (other >> 32) == uid;
    same_pid += other == mine;
  }
  if (same_uid >= per_uid || same_pid >= per_pid) return false;
  entries_[slot].store(mine);
  return true;
}

void CallerShare::Clear(int slot) {
  if (slot >= 0 && slot < slots_) entries_[slot].store(0);
}

}  // namespace pkt2html::decoder
