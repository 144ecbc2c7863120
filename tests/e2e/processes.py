"""Child processes that end with the test that started them, however it ends,
and a /dev/shm of the test's own for the JACK servers it starts.

Every program a test starts goes through `popen` or `run`: the child asks the
kernel for a signal when the test's process ends (PR_SET_PDEATHSIG), so a
crashed or killed test leaves no Xvfb, JACK server or program behind. The
signal comes when the *thread* that started the child ends: start children
from the main thread.
"""
import ctypes
import os
import signal
import subprocess

_libc = ctypes.CDLL(None, use_errno=True)
_libc.mount.argtypes = (ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_ulong, ctypes.c_char_p)
_libc.unshare.argtypes = (ctypes.c_int,)
_PR_SET_PDEATHSIG = 1
_CLONE_NEWNS = 0x00020000
_CLONE_NEWUSER = 0x10000000
_MS_NOSUID, _MS_NODEV, _MS_REC, _MS_PRIVATE = 0x2, 0x4, 0x4000, 0x40000

_private_dev_shm = None


def enter_private_dev_shm():
    """Gives this process, and every process it starts from now on, an empty
    /dev/shm in a private mount namespace. A JACK server keeps its entry in
    JACK's registry of servers there (room for 8 on a machine); one that is
    killed keeps its entry, and on the machine's /dev/shm every later server
    would fail with "Too many servers already active". Root enters one
    directly, another user through a user namespace mapping only its own ids
    where the system allows that (before any thread is started). False where
    neither works: the machine's /dev/shm is in use. Asked again, it answers
    as the first time."""
    global _private_dev_shm
    if _private_dev_shm is None:
        _private_dev_shm = _enter()
    return _private_dev_shm


def _write(path, text):
    try:
        with open(path, "w") as f:
            f.write(text)
        return True
    except OSError:
        return False


def _enter():
    if _libc.unshare(_CLONE_NEWNS) != 0:
        uid, gid = os.getuid(), os.getgid()
        if (_libc.unshare(_CLONE_NEWUSER | _CLONE_NEWNS) != 0 or not _write("/proc/self/setgroups", "deny")
                or not _write("/proc/self/uid_map", "%d %d 1" % (uid, uid))
                or not _write("/proc/self/gid_map", "%d %d 1" % (gid, gid))):
            return False
    # Private first, so the new /dev/shm does not spread to the machine's namespace.
    return (_libc.mount(None, b"/", None, _MS_REC | _MS_PRIVATE, None) == 0 and
            _libc.mount(b"tmpfs", b"/dev/shm", b"tmpfs", _MS_NOSUID | _MS_NODEV, b"mode=1777") == 0)


def _ends_with_parent(death_signal):
    parent = os.getpid()
    prctl = _libc.prctl  # looked up before the fork: the child only calls it

    def in_child():
        if prctl(_PR_SET_PDEATHSIG, ctypes.c_ulong(int(death_signal)), ctypes.c_ulong(0), ctypes.c_ulong(0),
                 ctypes.c_ulong(0)) != 0 or os.getppid() != parent:
            os._exit(127)  # the test is gone already
    return in_child


def popen(command, death_signal=signal.SIGKILL, **kwargs):
    """subprocess.Popen for a child that gets `death_signal` when the test ends.
    SIGKILL by default; SIGTERM for one that must clean up after itself (a JACK
    server on the machine's /dev/shm)."""
    return subprocess.Popen(command, preexec_fn=_ends_with_parent(death_signal), **kwargs)


def run(command, timeout, **kwargs):
    """subprocess.run (capture_output, text and the like) for a child that ends with the test."""
    capture = kwargs.pop("capture_output", False)
    text = kwargs.pop("text", False)
    if capture:
        kwargs["stdout"] = kwargs["stderr"] = subprocess.PIPE
    with popen(command, stdin=kwargs.pop("stdin", subprocess.DEVNULL), text=text, **kwargs) as process:
        try:
            out, err = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            raise
    return subprocess.CompletedProcess(command, process.returncode, out, err)


def stop(*processes, patience=60):
    """Ends each process still running, politely first (SIGTERM; SIGKILL after
    `patience` seconds, which a loaded machine may need to let a JACK server
    clean up); None entries are skipped."""
    for process in processes:
        if process and process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=patience)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
