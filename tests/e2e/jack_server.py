"""A private JACK server with the dummy driver and jack_midi_dump as its first
MIDI input, so the program's MIDI port 0 leads to a recorder."""
import os
import re
import shutil
import subprocess
import tempfile
import time

from window_e2e import Failure, retry, stop_processes


class JackServer:
    def __init__(self):
        self.name = "tessaly_e2e_%d" % os.getpid()
        self.env = dict(os.environ, JACK_DEFAULT_SERVER=self.name, JACK_NO_AUDIO_RESERVATION="1")
        self.folder = tempfile.mkdtemp(prefix="tessaly-jack-")
        self.dump_path = os.path.join(self.folder, "midi.txt")
        self.server = subprocess.Popen(["jackd", "--no-realtime", "-n", self.name, "-d", "dummy", "-r", "48000"],
                                       env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.dump = None
        try:
            retry(lambda: self._ports() is not None, "the JACK server did not start", timeout=30)
            self.dump = subprocess.Popen(["jack_midi_dump"], env=self.env, stdout=open(self.dump_path, "w"),
                                         stderr=subprocess.DEVNULL)
            retry(lambda: "midi-monitor:input" in (self._ports() or ""), "jack_midi_dump did not register", timeout=30)
        except Failure:
            self.close()
            raise

    def _ports(self):
        result = subprocess.run(["jack_lsp"], env=self.env, capture_output=True, text=True, timeout=10)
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
        stop_processes(self.dump, self.server)
        shutil.rmtree(self.folder, ignore_errors=True)
        time.sleep(0.2)
