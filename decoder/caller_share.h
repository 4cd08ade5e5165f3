// How many children each caller holds waiting for a request: a table in
// memory the zygote shares with its children, so that a caller who opens
// connections and sends nothing cannot take every child.
#ifndef PKT2HTML_DECODER_CALLER_SHARE_H_
#define PKT2HTML_DECODER_CALLER_SHARE_H_

#include <sys/types.h>

#include <atomic>
#include <cstdint>

namespace pkt2html::decoder {

class CallerShare {
 public:
  // A table of `slots` entries, one a child, mapped shared before any fork;
  // nullptr when it cannot be mapped (the decoder then serves without it).
  static CallerShare* Create(int slots);

  int slots() const { return slots_; }

  // In a child, in its own slot: notes that its connection from (uid, pid)
  // waits for a request, unless that caller already has `per_pid` such
  // connections from this process or `per_uid` from this user in other
  // slots; then returns false and notes nothing.
  bool StartWaiting(int slot, uid_t uid, pid_t pid, int per_uid, int per_pid);

  // The slot's connection waits no more (its request came, or it ended);
  // the zygote also clears the slot of a child that exited.
  void Clear(int slot);

 private:
  CallerShare() = default;
  int slots_ = 0;
  std::atomic<std::uint64_t>* entries_ = nullptr;  // 0, or uid << 32 | pid
};

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_CALLER_SHARE_H_
