"""A private JACK server with the dummy driver and jack_midi_dump as its first
MIDI input, so the program's MIDI port 0 leads to a recorder."""
import os
import re
import shutil
import signal
import subprocess
import tempfile

import processes
from window_e2e import HANG_GUARD, Failure, retry


class JackServer:
    def __init__(self, record=True):
        """With `record` false the MIDI input only listens (a long run would fill a file)."""
        self.name = "tessaly_e2e_%d" % os.getpid()
        self.env = dict(os.environ, JACK_DEFAULT_SERVER=self.name, JACK_NO_AUDIO_RESERVATION="1",
                        JACK_NO_START_SERVER="1")
        self.folder = tempfile.mkdtemp(prefix="tessaly-jack-")
        self.dump_path = os.path.join(self.folder, "midi.txt")
        self.log_path = os.path.join(self.folder, "jackd.txt")
        # On the machine's /dev/shm the server must end by SIGTERM to give back its registry entry.
        death = signal.SIGKILL if processes.enter_private_dev_shm() else signal.SIGTERM
        # Real-time threads where the machine grants them (JACK carries on without where it does
        # not): on a loaded machine a client that misses its cycles holds back the server's graph,
        # and a new connection with it, so the first messages on a port are lost.
        with open(self.log_path, "w") as log:
            self.server = processes.popen(["jackd", "--realtime", "-n", self.name, "-d", "dummy", "-r", "48000"],
                                          death_signal=death, env=self.env, stdout=log, stderr=subprocess.STDOUT)
        self.dump = None
        try:
            self._wait(lambda: self._ports() is not None, "the JACK server did not start")
            with open(self.dump_path if record else os.devnull, "w") as dump:
                self.dump = processes.popen(["jack_midi_dump"], env=self.env, stdout=dump, stderr=subprocess.DEVNULL)
            self._wait(lambda: "midi-monitor:input" in (self._ports() or ""), "jack_midi_dump did not register")
        except Failure:
            self.close()
            raise

    def _wait(self, condition, message):
        """Until `condition` holds; fails at once when the server has ended (with its log)."""
        def attempt():
            if self.server.poll() is not None:
                with open(self.log_path) as log:
                    raise Failure("%s: jackd ended with %d:\n%s" % (message, self.server.returncode, log.read()))
            return condition()
        retry(attempt, message, pause=0.2)

    def _ports(self):
        result = processes.run(["jack_lsp"], env=self.env, capture_output=True, text=True, timeout=HANG_GUARD)
        return result.stdout if result.returncode == 0 else None

    def messages(self):
        """Every MIDI message received so far, as lists of bytes."""
        found = []
        with open(self.dump_path) as dump:
            for line in dump:
                if ":" not in line:
                    continue
                message = []
                for field in line.split(":", 1)[1].split():  # the bytes, then a description
                    if not re.fullmatch(r"[0-9a-fA-F]{2}", field):
                        break
                    message.append(int(field, 16))
                if message:
                    found.append(message)
        return found

    def close(self):
        processes.stop(self.dump, self.server)
        shutil.rmtree(self.folder, ignore_errors=True)
