// A system-call filter for the decoder's children, which parse what
// callers send: whatever a dissector's fault let run could not start
// programs or processes, reach the network or other sockets, change files
// by name, mount, trace, or change its privileges.
#ifndef PKT2HTML_DECODER_SECCOMP_H_
#define PKT2HTML_DECODER_SECCOMP_H_

#include <string>

namespace pkt2html::decoder {

// Installs the filter in this process (it needs no-new-privileges, which
// the decoder sets before serving). The calls it refuses fail with EPERM:
// execve, execveat, fork, vfork, clone and clone3, socket, socketpair,
// connect, bind, listen, ptrace, process_vm_readv/writev, mount and the
// namespace calls, module and kexec loading, bpf, perf_event_open,
// keyctl and friends, io_uring, the set*id and capset calls, every call
// that creates, removes, renames, links or changes a file by name, and
// open/openat for writing or creating. Everything else (reading files,
// writing the descriptors it was given, memory, signals, the accepted
// connection) is left as it is. On a machine the filter is not written for
// (neither x86-64 nor AArch64) nothing is installed and it returns true.
// On failure returns false and sets `error`.
bool InstallChildFilter(std::string* error);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_SECCOMP_H_
