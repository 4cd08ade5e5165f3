"""Peak resident memory of one program run, its own only.

getrusage(RUSAGE_CHILDREN) and /usr/bin/time report the largest of the
program and every descendant it waited for, so a child's memory would be
counted as the program's. Instead the program is run under ptrace with
PTRACE_O_TRACEEXIT: it stops once more just before it exits, its memory still
mapped, and /proc/PID/status then gives VmHWM, the peak resident set of its
own address space since its exec.

    from peak_rss import peak_rss_kib
    kib, status = peak_rss_kib(["/path/prog", "arg"], env)
"""

import ctypes
import os
import signal

PTRACE_TRACEME = 0
PTRACE_CONT = 7
PTRACE_SETOPTIONS = 0x4200
PTRACE_O_TRACEEXIT = 0x40
PTRACE_O_EXITKILL = 0x100000
PTRACE_EVENT_EXIT = 6

_libc = ctypes.CDLL(None, use_errno=True)
_libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p]
_libc.ptrace.restype = ctypes.c_long


def _ptrace(request, pid, data=0):
    if _libc.ptrace(request, pid, None, ctypes.c_void_p(data)) == -1:
        err = ctypes.get_errno()
        raise OSError(err, "ptrace(%d): %s" % (request, os.strerror(err)))


def _vm_hwm_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM for pid %d" % pid)


def peak_rss_kib(argv, env, stdout=None):
    """Runs argv (argv[0] a path) with env; returns (VmHWM in KiB, exit status).
    Standard input is /dev/null; standard output and error go to `stdout`
    (a file descriptor) or /dev/null."""
    devnull = os.open(os.devnull, os.O_RDWR)
    pid = os.fork()
    if pid == 0:
        try:
            os.dup2(devnull, 0)
            os.dup2(stdout if stdout is not None else devnull, 1)
            os.dup2(stdout if stdout is not None else devnull, 2)
            _libc.ptrace(PTRACE_TRACEME, 0, None, None)
            os.execve(argv[0], argv, env)
        finally:
            os._exit(127)
    os.close(devnull)
    hwm = None
    _, status = os.waitpid(pid, 0)  # stopped by SIGTRAP after the exec
    if not os.WIFSTOPPED(status):
        raise RuntimeError("%s did not start: wait status %d" % (argv[0], status))
    _ptrace(PTRACE_SETOPTIONS, pid, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL)
    _ptrace(PTRACE_CONT, pid, 0)
    while True:
        _, status = os.waitpid(pid, 0)
        if os.WIFEXITED(status):
            return hwm, os.WEXITSTATUS(status)
        if os.WIFSIGNALED(status):
            return hwm, -os.WTERMSIG(status)
        sig = os.WSTOPSIG(status)
        if sig == signal.SIGTRAP and status >> 16 == PTRACE_EVENT_EXIT:
            hwm = _vm_hwm_kib(pid)
            _ptrace(PTRACE_CONT, pid, 0)
        else:
            _ptrace(PTRACE_CONT, pid, sig)  # hand the signal (SIGCHLD...) on
