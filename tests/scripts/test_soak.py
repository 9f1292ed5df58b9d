#!/usr/bin/env python3
"""The soak run's own checks: fresh weather must be decoded at least every two download intervals
outside the outage, read from the program's log as it grows; a run whose downloads all fail after
the outage fails, although its weather frames go on."""

import gzip
import importlib.util
import os
import sys
import tempfile
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("soak", os.path.join(HERE, "..", "..", "scripts", "soak.py"))
soak = importlib.util.module_from_spec(spec)
spec.loader.exec_module(soak)

INTERVAL = soak.UPDATE_INTERVAL_S


def scheduled_run(minutes, outage_from=None, fail_after_outage=False):
    """The decodes of a run as the program makes them: one at the start, then one per download
    interval; none while the server is away; the first after the outage within a minute of its
    end; with fail_after_outage, none after that one."""
    start = 1000.0
    end = start + minutes * 60
    outage = None
    decodes = []
    t = start + 5
    while t <= end:
        if outage_from is not None and outage is None and t - start >= outage_from:
            outage = [t - soak.OUTAGE_LEAD_S, t - soak.OUTAGE_LEAD_S + soak.OUTAGE_S]
            t = outage[1] + 40
            decodes.append(t)
            if fail_after_outage:
                break
        else:
            decodes.append(t)
        t += INTERVAL
    return decodes, start, end, outage


class StoppedFlow(unittest.TestCase):
    def test_downloads_failing_after_the_outage_fail_the_run(self):
        # The run the old check let pass: fresh weather once after the outage, then only failures
        # for the rest of 35 minutes while the frames go on with stale weather.
        decodes, start, end, outage = scheduled_run(35, outage_from=soak.OUTAGE_AFTER_S, fail_after_outage=True)
        failure = soak.stopped_flow(decodes, start, end, outage)
        self.assertIsNotNone(failure)
        self.assertIn("no fresh weather decoded for", failure)
        last = decodes[-1]
        self.assertIn("from %.0f s to %.0f s into the run" % (last - start, end - start), failure)

    def test_a_run_with_its_downloads_passes(self):
        decodes, start, end, outage = scheduled_run(60, outage_from=soak.OUTAGE_AFTER_S)
        self.assertIsNone(soak.stopped_flow(decodes, start, end, outage))

    def test_cases(self):
        start, end = 0.0, 3600.0
        every = [5.0 + INTERVAL * i for i in range(12)]
        cases = [
            # (name, decodes, outage, fails)
            ("a decode every interval", every, None, False),
            ("no decode at all", [], None, True),
            ("the first decode late", [2 * INTERVAL + 30] + every[3:], None, True),
            ("a gap in the middle", every[:4] + every[7:], None, True),
            ("the last decode long before the end", every[:9], None, True),
            # 750 s between two decodes, 150 s of them with the server away: 600 s count.
            ("a gap that holds the outage", [5.0, 600.0, 1350.0] + [1350.0 + INTERVAL * i for i in range(1, 8)],
             [700.0, 850.0], False),
            ("the same gap without an outage", [5.0, 600.0, 1350.0] + [1350.0 + INTERVAL * i for i in range(1, 8)],
             None, True),
            ("an outage under way at the end", every[:11], [end - 100.0, None], False),
            # A run as it went: the first answer after the outage was a fault, and the retry's
            # grown wait brought fresh weather 319 s after the server came back.
            ("the way back from the outage", [3.0, 304.0, 1069.0] + [1069.0 + INTERVAL * i for i in range(1, 9)],
             [600.0, 750.0], False),
            # The way back counts no longer than its own limit (that check fails such a run).
            ("a way back past its limit", [3.0, 304.0, 1500.0] + [1500.0 + INTERVAL * i for i in range(1, 7)],
             [600.0, 750.0], True),
            ("the flow stops long after the outage", [3.0, 304.0, 800.0, 1100.0, 1400.0], [600.0, 750.0], True),
        ]
        for name, decodes, outage, fails in cases:
            with self.subTest(name):
                failure = soak.stopped_flow(decodes, start, end, outage)
                self.assertEqual(failure is not None, fails, failure)


class DecodeWatchReadsTheLog(unittest.TestCase):
    def test_decodes_of_fresh_weather_are_taken_as_the_log_grows(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "nimbravav3.log")
            watch = soak.DecodeWatch(path)
            watch.poll(1.0)  # no log yet
            self.assertEqual(watch.times, [])
            line = "12:00:00 (WeatherManager) finished initialization of weather data: %d Metars, additional WX:0\n"
            with open(path, "a") as log:
                log.write("12:00:00 (Main) - start\n" + line % len(soak.STATIONS))
                # A bundle without METARs is no fresh weather.
                log.write(line % 0)
                # Half a line, the rest written later.
                log.write((line % len(soak.STATIONS))[:40])
            watch.poll(2.0)
            self.assertEqual(watch.times, [2.0])
            with open(path, "a") as log:
                log.write((line % len(soak.STATIONS))[40:])
            watch.poll(3.0)
            self.assertEqual(watch.times, [2.0, 3.0])


class FailingServer(unittest.TestCase):
    def test_every_download_fails_once_told(self):
        answers = soak.Answers()
        server = soak.WeatherServer(answers, soak.free_port())
        try:
            address = "http://127.0.0.1:%d/one/weather_noaa.gz" % server.server_address[1]
            with urllib.request.urlopen(address, timeout=10) as reply:
                self.assertIn(b"[METAR]", gzip.decompress(reply.read()))
            with answers.lock:
                answers.failing = True
            for _ in range(len(soak.ANSWERS)):
                with self.assertRaises(urllib.error.HTTPError) as raised:
                    urllib.request.urlopen(address, timeout=10)
                self.assertEqual(raised.exception.code, 500)
                raised.exception.close()
        finally:
            answers.stopping.set()
            server.close()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
