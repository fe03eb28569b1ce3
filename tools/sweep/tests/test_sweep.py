"""A small sweep run here and on a loopback Dask cluster: the same table, a report with its plots,
and runs already done left alone."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

TOOL_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOL_DIR)

from munchdash_sweep.cli import default_program, parse_seeds  # noqa: E402

SWEEP = os.path.join(TOOL_DIR, "munchdash-sweep")
PROGRAM = default_program()
# Bounds on the loopback cluster: it is up in seconds, and a sweep of a few runs takes seconds more.
CLUSTER_START_SECONDS = 60
SWEEP_SECONDS = 240
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def sweep(out, *extra):
    args = [sys.executable, SWEEP, "--seeds", "1-3", "--levels", "3", "--skills", "novice,expert",
            "--out", out, "--program", PROGRAM, *extra]
    return subprocess.run(args, capture_output=True, text=True, timeout=SWEEP_SECONDS, check=False)


class LoopbackCluster:
    """A Dask scheduler and two workers on 127.0.0.1, stopped on leaving."""

    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        self.address = None

    def __enter__(self):
        scheduler_file = os.path.join(self.folder, "scheduler.json")
        common = {"cwd": self.folder, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        self.processes.append(subprocess.Popen(
            ["dask-scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
             "--scheduler-file", scheduler_file], **common))
        deadline = time.monotonic() + CLUSTER_START_SECONDS
        while not os.path.exists(scheduler_file):
            if time.monotonic() > deadline:
                raise RuntimeError("the Dask scheduler did not start")
            time.sleep(0.2)
        time.sleep(0.2)  # the file is written whole just after it appears
        with open(scheduler_file, encoding="utf-8") as f:
            self.address = json.load(f)["address"]
        for i in range(2):
            self.processes.append(subprocess.Popen(
                ["dask-worker", self.address, "--host", "127.0.0.1", "--nworkers", "1", "--nthreads", "1",
                 "--no-dashboard", "--local-directory", os.path.join(self.folder, f"worker{i}")], **common))
        from distributed import Client

        # Debian's tornado is newer than its distributed and says so on every client.
        warnings.filterwarnings("ignore", category=DeprecationWarning, module="tornado")
        with Client(self.address, timeout="30s") as client:
            client.wait_for_workers(2, timeout=CLUSTER_START_SECONDS)
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            process.terminate()
        for process in self.processes:
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


@unittest.skipUnless(os.access(PROGRAM, os.X_OK), f"no headless program at {PROGRAM}")
class SweepTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="munchdash-sweep-test-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def assertReportDrawn(self, out):
        with open(os.path.join(out, "report.html"), encoding="utf-8") as f:
            page = f.read()
        plots = sorted(os.listdir(os.path.join(out, "plots")))
        self.assertGreaterEqual(len(plots), 6)
        for name in plots:
            with open(os.path.join(out, "plots", name), "rb") as f:
                data = f.read()
            self.assertTrue(data.startswith(PNG_SIGNATURE) and len(data) > 1000, name)
            self.assertIn(f"plots/{name}", page)

    def test_the_same_seeds_give_the_same_table_here_and_on_a_cluster(self):
        here = sweep(self.path("here"))
        self.assertEqual(here.returncode, 0, here.stderr)
        with LoopbackCluster(self.folder) as cluster:
            there = sweep(self.path("cluster"), "--scheduler", cluster.address)
        self.assertEqual(there.returncode, 0, there.stderr)
        with open(self.path("here", "levels.csv"), "rb") as a, open(self.path("cluster", "levels.csv"), "rb") as b:
            table = a.read()
            self.assertEqual(table, b.read())
        # Three seeds of two skills, three levels each, in the order of skill, seed and level played.
        lines = table.decode().splitlines()
        self.assertEqual(len(lines), 1 + 2 * 3 * 3)
        self.assertTrue(lines[0].startswith("config,skill,seed,play,level,kind,result,deaths"))
        keys = [tuple(line.split(",")[1:4]) for line in lines[1:]]
        self.assertEqual(keys, sorted(keys, key=lambda k: (k[0], int(k[1]), int(k[2]))))
        self.assertReportDrawn(self.path("here"))
        self.assertReportDrawn(self.path("cluster"))

    def test_a_run_already_done_is_not_run_again(self):
        first = sweep(self.path("out"))
        self.assertEqual(first.returncode, 0, first.stderr)
        runs = self.path("out", "runs")
        stamps = {name: os.stat(os.path.join(runs, name)).st_mtime_ns for name in os.listdir(runs)}
        self.assertEqual(len(stamps), 6)
        again = sweep(self.path("out"))
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertIn("6/6 runs (6 done before)", again.stderr)
        self.assertEqual({name: os.stat(os.path.join(runs, name)).st_mtime_ns for name in os.listdir(runs)}, stamps)

    def test_two_configurations_are_compared_in_one_report(self):
        calm = self.path("calm.json")
        eager = self.path("eager.json")
        with open(calm, "w", encoding="utf-8") as f:
            json.dump({"bot": {"videoWillingness": 0}}, f)
        with open(eager, "w", encoding="utf-8") as f:
            json.dump({"bot": {"videoWillingness": 1}}, f)
        done = sweep(self.path("out"), "--config", calm, "--config", eager)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(self.path("out", "levels.csv"), encoding="utf-8") as f:
            rows = f.read().splitlines()[1:]
        self.assertEqual(sorted({row.split(",")[0] for row in rows}), ["calm", "eager"])
        self.assertEqual(len(rows), 2 * 2 * 3 * 3)
        self.assertReportDrawn(self.path("out"))

    def test_a_bad_bot_parameter_fails_the_sweep_with_its_reason(self):
        bad = self.path("bad.json")
        with open(bad, "w", encoding="utf-8") as f:
            json.dump({"bot": {"missFood": 2}}, f)
        done = sweep(self.path("out"), "--config", bad)
        self.assertEqual(done.returncode, 1)
        self.assertIn("bot.missFood", done.stderr)
        self.assertFalse(os.path.exists(self.path("out", "levels.csv")))


class SeedsTest(unittest.TestCase):
    def test_reads_ranges_and_lists(self):
        cases = [("7", [7]), ("1-3", [1, 2, 3]), ("1,5,3-4", [1, 5, 3, 4]), ("2,2,1-2", [2, 1]),
                 ("18446744073709551615", [2**64 - 1])]
        for text, seeds in cases:
            self.assertEqual(parse_seeds(text), seeds, text)

    def test_refuses_what_is_not_a_seed(self):
        for text in ("", "-1", "3-1", "a", "1-", "18446744073709551616", "1.5"):
            with self.assertRaises(Exception, msg=text):
                parse_seeds(text)


if __name__ == "__main__":
    unittest.main()
