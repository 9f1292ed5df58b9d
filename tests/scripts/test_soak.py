#!/usr/bin/env python3
"""The soak run's own checks, without the program: fresh weather must be decoded at least every two
download intervals outside the outage and within one interval and a retry before the run's end,
read from the program's log as it grows (a decode the program calls outdated is none); a run whose
downloads all fail, or all bring one old bundle, after the outage fails, although its weather frames
go on; so do failed downloads in a row and a restarted peer not greeted again; a run too short for a
switch is refused before anything starts."""

import contextlib
import datetime
import gzip
import importlib.util
import io
import os
import subprocess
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
            # The port closes shortly before the download that would have come.
            ("an outage under way at the end", every, [every[-1] + INTERVAL - soak.OUTAGE_LEAD_S, None], False),
            # ... not when that download was missed long before it closed.
            ("a missed download before the outage at the end", every[:11], [end - 100.0, None], True),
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


class TheRunsEnd(unittest.TestCase):
    """The span from the last fresh decode to the run's end is judged against one download interval
    and the slowest answer's retry, not two intervals: a stop in a run's last minutes is seen."""

    def test_cases(self):
        start = 0.0
        cases = [
            # (name, run minutes, decodes, fails)
            # The run the issue saw pass: 25 minutes, every download failing for the last 7.
            ("downloads failing for the last 7 minutes of 25", 25, [5.0 + INTERVAL * i for i in range(3)], True),
            ("a decode every interval to the end", 25, [5.0 + INTERVAL * i for i in range(5)], False),
            ("one download missed before the end", 25, [5.0 + INTERVAL * i for i in range(4)], True),
            # The next download and the retry after a stall both had time to come, or not quite.
            ("the last decode at the limit", 25, [5.0, 305.0, 605.0, 1500.0 - soak.TAIL_GAP_S], False),
            ("the last decode past the limit", 25, [5.0, 305.0, 605.0, 1500.0 - soak.TAIL_GAP_S - 1], True),
            ("no decode in a short run", 5, [], False),
            ("no decode at all", 25, [], True),
        ]
        for name, minutes, decodes, fails in cases:
            with self.subTest(name):
                failure = soak.stopped_flow(decodes, start, start + minutes * 60, None)
                self.assertEqual(failure is not None, fails, failure)
                if fails and decodes:
                    self.assertIn("into the run, its end; limit %d s" % soak.TAIL_GAP_S, failure)

    def test_a_switched_run_that_is_long_enough_fails(self):
        # The shortest run a switch may have: its stop is judged whenever the outage came.
        minutes = -(-soak.shortest_switched_run_s(soak.OUTAGE_S) // 60)
        for outage_from in (soak.OUTAGE_AFTER_S, soak.OUTAGE_AFTER_S + INTERVAL - soak.OUTAGE_LEAD_S):
            with self.subTest(outage_from=outage_from):
                decodes, start, end, outage = scheduled_run(minutes, outage_from, fail_after_outage=True)
                self.assertIsNotNone(outage)
                self.assertIsNotNone(soak.stopped_flow(decodes, start, end, outage))


DECODE = "12:00:00 (WeatherDownloads) - finished initialization of weather data: %d Metars, additional WX:0\n"
OUTDATED = ("12:00:00 (WeatherDownloads) - outdated weather: the newest METAR of the weather in use is EDDF 131150Z "
            "of 2026-12-13 11:50 UTC, 4 days 0 h old\n")
CURRENT = "12:00:00 (WeatherDownloads) - the weather in use is no longer outdated: its newest METAR is EDDF 171150Z\n"


class DecodeWatchReadsTheLog(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.folder.name, "nimbravav3.log")
        self.watch = soak.DecodeWatch(self.path)

    def tearDown(self):
        self.folder.cleanup()

    def write(self, *texts):
        with open(self.path, "a") as log:
            log.write("".join(texts))

    def test_decodes_of_fresh_weather_are_taken_as_the_log_grows(self):
        self.watch.poll(1.0)  # no log yet
        self.assertEqual(self.watch.times, [])
        self.write("12:00:00 (Main) - start\n", DECODE % len(soak.STATIONS),
                   # A bundle without METARs is no fresh weather.
                   DECODE % 0,
                   # Half a line, the rest written later.
                   (DECODE % len(soak.STATIONS))[:40])
        self.watch.poll(2.0)
        # The words on its age may follow: counted from the next poll on.
        self.assertEqual(self.watch.times, [])
        self.write((DECODE % len(soak.STATIONS))[40:])
        self.watch.poll(3.0)
        self.assertEqual(self.watch.times, [2.0])
        self.watch.settle()
        self.assertEqual(self.watch.times, [2.0, 3.0])

    def test_a_decode_the_program_calls_outdated_is_not_fresh(self):
        metars = DECODE % len(soak.STATIONS)
        steps = [
            # (what the log gains, whether the decode it holds is fresh)
            (metars, True),
            # The 4-day-old bundle: said at its first decode ...
            (metars + OUTDATED, False),
            # ... and not again for the same file.
            (metars, False),
            (metars, False),
            # Fresh weather again: the program says so once.
            (metars + CURRENT, True),
            (metars, True),
            # The old file again after fresh weather is said again.
            (metars + OUTDATED, False),
        ]
        for n, (text, fresh) in enumerate(steps):
            self.write(text)
            self.watch.poll(10.0 * n)
        self.watch.settle()
        self.assertEqual(self.watch.times, [10.0 * n for n, (_, fresh) in enumerate(steps) if fresh])
        self.assertEqual(self.watch.outdated_times, [10.0 * n for n, (_, fresh) in enumerate(steps) if not fresh])

    def test_the_words_on_the_age_come_in_a_later_poll(self):
        self.write(DECODE % len(soak.STATIONS))
        self.watch.poll(1.0)
        self.write(OUTDATED)
        self.watch.poll(2.0)
        self.watch.poll(3.0)
        self.assertEqual(self.watch.times, [])
        self.assertEqual(self.watch.outdated_times, [1.0])

    def test_words_after_a_bundle_without_metars_leave_the_decode_before(self):
        # The weather in use stays the one decoded before: it was fresh when it came.
        self.write(DECODE % len(soak.STATIONS))
        self.watch.poll(1.0)
        self.write(DECODE % 0, OUTDATED, DECODE % len(soak.STATIONS))
        self.watch.poll(2.0)
        self.watch.settle()
        self.assertEqual(self.watch.times, [1.0])
        self.assertEqual(self.watch.outdated_times, [2.0])


class Judgement(unittest.TestCase):
    """Each judgement at the run's end alone: a run that saw nothing wrong passes."""

    def good_run(self, **changed):
        decodes, start, end, outage = scheduled_run(40, outage_from=soak.OUTAGE_AFTER_S)
        seen = dict(frames=100, outage=outage, decodes=decodes, fresh_after_outage=40.0)
        seen.update(changed)
        return soak.Facts(start, end, **seen)

    def test_a_good_run_passes(self):
        self.assertEqual(soak.failures(self.good_run()), [])

    def test_cases(self):
        decodes, _, _, _ = scheduled_run(40, outage_from=soak.OUTAGE_AFTER_S)
        cases = [
            # (name, what the run saw, the failure told)
            ("the program ended", dict(ended="the program ended (exit 139)"), "the program ended (exit 139)"),
            ("no frame", dict(frames=0), "the peer received no weather frame"),
            ("a modal box", dict(modal={"0x1": "Nimbrava - Download error"}), "1 modal box(es) held the program"),
            ("no outage", dict(outage=None), "the run was too short for the outage"),
            ("late back", dict(fresh_after_outage=soak.FRESH_WITHIN_S + 1.0),
             "no fresh weather within %d s after the server came back" % soak.FRESH_WITHIN_S),
            ("frames stopped", dict(longest_frame_gap=2 * INTERVAL + 1.0), "the weather frames stopped for 601 s"),
            ("the weather stopped", dict(decodes=decodes[:-2]), "no fresh weather decoded for"),
            ("failed in a row", dict(failed_in_row=(3, "12:10:00")), "3 downloads failed in a row from 12:10:00 (bound 3)"),
            ("failed in a row, bound given", dict(failed_in_row=(5, "12:10:00"), failed_in_row_bound=5),
             "5 downloads failed in a row from 12:10:00 (bound 5)"),
            ("a peer not greeted", dict(ungreeted=["12:21:00"]),
             "the peer restarted at 12:21:00 was not greeted again within %d s" % soak.GREET_WITHIN_S),
            ("memory", dict(growth_mb=64), "the memory grew by 64 MB once warm"),
        ]
        for name, changed, told in cases:
            with self.subTest(name):
                found = soak.failures(self.good_run(**changed))
                self.assertEqual(len(found), 1, found)
                self.assertIn(told, found[0])

    def test_below_the_bound_passes(self):
        self.assertEqual(soak.failures(self.good_run(failed_in_row=(2, "12:10:00"))), [])
        self.assertEqual(soak.failures(self.good_run(failed_in_row=(4, "12:10:00"), failed_in_row_bound=5)), [])


class FailedInARow(unittest.TestCase):
    def test_the_longest_run_of_failed_answers_is_kept(self):
        answers = soak.Answers()
        for _ in range(5):  # good, garbage, good, cutbody, good: one in a row
            answers.take_answer()
        self.assertEqual(answers.longest_in_row[0], 1)
        with answers.lock:
            answers.failing = True
        for _ in range(4):
            answers.take_answer()
        self.assertEqual(answers.longest_in_row[0], 4)
        self.assertIsNotNone(answers.longest_in_row[1])

    def test_a_stale_bundle_is_no_failed_download(self):
        answers = soak.Answers()
        answers.go_stale(datetime.datetime(2026, 12, 17, 12, 0))
        for _ in range(len(soak.ANSWERS)):
            self.assertEqual(answers.take_answer(), "stale")
        self.assertEqual(answers.longest_in_row[0], 0)


class RefusedRuns(unittest.TestCase):
    def test_cases(self):
        shortest = -(-soak.shortest_switched_run_s(soak.OUTAGE_S) // 60)
        cases = [
            # (name, minutes, switches, refused)
            ("no switch, short", 5, [], False),
            ("the issue's run", 25, ["--fail-after-outage"], True),
            ("one minute short", shortest - 1, ["--fail-after-outage"], True),
            ("long enough", shortest, ["--fail-after-outage"], False),
            ("stale, short", 25, ["--stale-after-outage"], True),
            ("stale, long enough", shortest, ["--stale-after-outage"], False),
            ("both switches", 60, ["--fail-after-outage", "--stale-after-outage"], True),
        ]
        for name, minutes, switches, refused in cases:
            with self.subTest(name):
                self.assertEqual(soak.refusal(minutes, soak.OUTAGE_S, switches) is not None, refused)
                # The same through the command line, before anything starts.
                told = io.StringIO()
                with contextlib.redirect_stderr(told):
                    self.assertEqual(soak.main([str(minutes), "--check"] + switches), 2 if refused else 0)
                self.assertEqual(told.getvalue().startswith("refused: "), refused)

    def test_a_longer_outage_needs_a_longer_run(self):
        shortest = -(-soak.shortest_switched_run_s(soak.OUTAGE_S) // 60)
        self.assertIsNone(soak.refusal(shortest, soak.OUTAGE_S, ["--fail-after-outage"]))
        self.assertIsNotNone(soak.refusal(shortest, soak.OUTAGE_S + 120, ["--fail-after-outage"]))

    def test_the_script_refuses_before_it_builds(self):
        script = os.path.join(HERE, "..", "..", "scripts", "soak.sh")
        cases = [
            ({"SOAK_FAIL_AFTER_OUTAGE": "1"}, "too short for --fail-after-outage"),
            ({"SOAK_STALE_AFTER_OUTAGE": "1"}, "too short for --stale-after-outage"),
            ({"SOAK_FAIL_AFTER_OUTAGE": "1", "SOAK_STALE_AFTER_OUTAGE": "1"}, "choose one"),
            ({"SOAK_FAILED_IN_ROW": "0"}, "--failed-in-row must be at least 1"),
        ]
        for switches, told in cases:
            with self.subTest(told):
                # A build folder that does not exist: a run that got past the check would say so.
                env = dict(os.environ, SOAK_BUILD=os.path.join(HERE, "no-such-build"), SOAK_NO_BUILD="1", **switches)
                done = subprocess.run(["bash", script, "25"], env=env, capture_output=True, text=True, timeout=60)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(told, done.stderr)


class FailingServer(unittest.TestCase):
    def test_the_stale_feed_sends_one_old_bundle(self):
        answers = soak.Answers()
        server = soak.WeatherServer(answers, soak.free_port())
        try:
            address = "http://127.0.0.1:%d/two/weather_vatsim.gz" % server.server_address[1]
            run_start = datetime.datetime(2026, 12, 17, 12, 30)
            answers.go_stale(run_start)
            bodies = []
            for _ in range(3):
                with urllib.request.urlopen(address, timeout=10) as reply:
                    bodies.append(reply.read())
            self.assertEqual(len(set(bodies)), 1)
            text = gzip.decompress(bodies[0]).decode()
            self.assertIn("EDDF 131230Z 24012KT", text)
            self.assertEqual(text.count("131230Z"), len(soak.STATIONS))
        finally:
            answers.stopping.set()
            server.close()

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
