"""What the screen reader Orca said, read from its debug log (atspi_session.sh's
start_screen_reader): every utterance is a line "SPEECH OUTPUT: 'TEXT'" followed by the voice."""
import re
import time

UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(?:voice=\S+ ?)?\{[^\n]*\}\r?$", re.DOTALL | re.MULTILINE)


class Speech:
    def __init__(self, log):
        self.log = log
        self.heard = 0

    def all(self):
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return [u.replace("\r", "") for u in UTTERANCE.findall(f.read())]

    def mark(self):
        """Later waits hear only what is said from now on."""
        self.heard = len(self.all())

    def since_mark(self):
        return self.all()[self.heard:]

    def wait_for(self, text, timeout=20.0):
        """The first utterance since the mark that holds `text`, once Orca said it; None when it
        said none within the timeout."""
        end = time.monotonic() + timeout
        while True:
            found = next((u for u in self.since_mark() if text in u), None)
            if found is not None or time.monotonic() > end:
                return found
            time.sleep(0.1)
