// A deny-list, not an allow-list: libwireshark's needs differ by release
// and by dissector, and a call it needs that the filter refused would
// change a decode rather than stop an attack. Written from the kernel's
// seccomp documentation as classic BPF.
#include "decoder/seccomp.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

namespace pkt2html::decoder {
namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
// x32 calls carry this bit; they are refused as a whole.
constexpr unsigned kX32Bit = 0x40000000;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
constexpr unsigned kX32Bit = 0;
#else
constexpr unsigned kArch = 0;
constexpr unsigned kX32Bit = 0;
#endif

constexpr unsigned kRefuse = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);

const std::vector<long>& RefusedCalls() {
  static const std::vector<long> calls = {
    __NR_execve, __NR_execveat, __NR_clone, __NR_clone3, __NR_socket, __NR_socketpair,
    __NR_connect, __NR_bind, __NR_listen, __NR_ptrace, __NR_process_vm_readv,
    __NR_process_vm_writev, __NR_mount, __NR_umount2, __NR_pivot_root, __NR_chroot,
    __NR_setns, __NR_unshare, __NR_init_module, __NR_finit_module, __NR_delete_module,
    __NR_kexec_load, __NR_bpf, __NR_perf_event_open, __NR_keyctl, __NR_add_key,
    __NR_request_key, __NR_io_uring_setup, __NR_userfaultfd, __NR_open_by_handle_at,
    __NR_setuid, __NR_setgid, __NR_setreuid, __NR_setregid, __NR_setresuid, __NR_setresgid,
    __NR_setgroups, __NR_setfsuid, __NR_setfsgid, __NR_capset,
    __NR_unlinkat, __NR_renameat, __NR_renameat2, __NR_linkat, __NR_symlinkat, __NR_mkdirat,
    __NR_mknodat, __NR_fchmodat, __NR_fchownat, __NR_truncate, __NR_utimensat,
#if defined(__x86_64__)
    __NR_fork, __NR_vfork, __NR_kexec_file_load, __NR_unlink, __NR_rename, __NR_link,
    __NR_symlink, __NR_mkdir, __NR_rmdir, __NR_mknod, __NR_chmod, __NR_chown, __NR_lchown,
    __NR_utime, __NR_utimes, __NR_futimesat, __NR_creat,
#endif
  };
  return calls;
}

void Add(std::vector<sock_filter>* prog, sock_filter f) { prog->push_back(f); }

// Refuses `nr` when the open flags in argument `flags_arg` ask to write or
// create.
void RefuseWritingOpen(std::vector<sock_filter>* prog, long nr, int flags_arg) {
  const unsigned write_flags = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;
  Add(prog, BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(nr), 0, 3));
  Add(prog, BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                     static_cast<unsigned>(offsetof(seccomp_data, args) + flags_arg * sizeof(__u64))));
  Add(prog, BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, write_flags, 0, 1));
  Add(prog, BPF_STMT(BPF_RET | BPF_K, kRefuse));
  // Back to the call number for the checks that follow.
  Add(prog, BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
}

}  // namespace

bool InstallChildFilter(std::string* error) {
  if (kArch == 0) return true;
  std::vector<sock_filter> prog;
  Add(&prog, BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  Add(&prog, BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
  Add(&prog, BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
  Add(&prog, BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  if (kX32Bit != 0) {
    Add(&prog, BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kX32Bit, 0, 1));
    Add(&prog, BPF_STMT(BPF_RET | BPF_K, kRefuse));
  }
  RefuseWritingOpen(&prog, __NR_openat, 2);
#if defined(__x86_64__)
  RefuseWritingOpen(&prog, __NR_open, 1);
#endif
  for (const long nr : RefusedCalls()) {
    Add(&prog, BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(nr), 0, 1));
    Add(&prog, BPF_STMT(BPF_RET | BPF_K, kRefuse));
  }
  Add(&prog, BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog fprog{static_cast<unsigned short>(prog.size()), prog.data()};
  if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &fprog, 0, 0) != 0) {
    *error = std::string("seccomp: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace pkt2html::decoder
