"""Runs the jobs a sweep still needs, on this machine's cores or on a Dask cluster, keeping each
finished run's lines under its key so that a run already done is never run again."""

import os
import sys
import time
from concurrent.futures import ThreadPoolExecutor, as_completed

from . import jobs as jobs_module
from .jobs import run, run_job


class Progress:
    """A one-line progress bar on standard error, redrawn as runs finish."""

    WIDTH = 30

    def __init__(self, total, cached, stream=sys.stderr):
        self.total = total
        self.done = cached
        self.cached = cached
        self.failed = 0
        self.stream = stream
        # A terminal gets the bar redrawn in place; a log file a line at every tenth of the way.
        self.live = stream.isatty()
        self.shown_tenth = -1
        self.started = time.monotonic()
        self._draw()

    def step(self, failed=False):
        self.done += 1
        self.failed += int(failed)
        self._draw()

    def close(self):
        if self.live:
            self.stream.write("\n")
            self.stream.flush()

    def _draw(self):
        share = self.done / self.total if self.total else 1.0
        filled = int(share * self.WIDTH)
        ran = self.done - self.cached
        elapsed = time.monotonic() - self.started
        left = ""
        if 0 < ran and self.done < self.total:
            left = f", about {elapsed / ran * (self.total - self.done):.0f} s left"
        failed = f", {self.failed} failed" if self.failed else ""
        line = (f"[{'#' * filled}{'.' * (self.WIDTH - filled)}] {self.done}/{self.total} runs "
                f"({self.cached} done before{failed}){left}")
        if self.live:
            self.stream.write(f"\r{line}   ")
        elif int(share * 10) > self.shown_tenth:
            self.shown_tenth = int(share * 10)
            self.stream.write(line + "\n")
        self.stream.flush()


def cache_path(out_dir, job):
    return os.path.join(out_dir, "runs", job.key + ".jsonl")


def _store(out_dir, job, lines):
    # Written whole or not at all: a sweep stopped half way never leaves a run cut short.
    path = cache_path(out_dir, job)
    partial = path + ".part"
    with open(partial, "w", encoding="utf-8") as f:
        f.write(lines)
    os.replace(partial, path)


def run_all(jobs, program, out_dir, scheduler=None, workers=None, stream=sys.stderr):
    """Runs every job without a stored result; returns the failures' messages."""
    os.makedirs(os.path.join(out_dir, "runs"), exist_ok=True)
    todo = [job for job in jobs if not os.path.exists(cache_path(out_dir, job))]
    progress = Progress(len(jobs), len(jobs) - len(todo), stream)
    failures = []

    def finished(job, lines, error):
        if error is None:
            _store(out_dir, job, lines)
        else:
            failures.append(str(error))
        progress.step(failed=error is not None)

    if not todo:
        progress.close()
        return failures
    if scheduler:
        _run_on_cluster(todo, program, scheduler, finished)
    else:
        with ThreadPoolExecutor(max_workers=workers or os.cpu_count() or 1) as pool:
            pending = {pool.submit(run_job, job, program): job for job in todo}
            for future in as_completed(pending):
                error = future.exception()
                finished(pending[future], None if error else future.result(), error)
    progress.close()
    return failures


def _run_on_cluster(todo, program, scheduler, finished):
    import cloudpickle
    from distributed import Client, as_completed as dask_completed

    # The workers need not have this tool installed: the code a job runs travels with it.
    cloudpickle.register_pickle_by_value(jobs_module)
    with Client(scheduler, timeout="30s") as client:
        futures = {}
        for job in todo:
            # Each run is a program of its own: one at a time per worker thread, never retried
            # elsewhere behind the sweep's back, and never taken for a cached result.
            future = client.submit(run, job.seed, job.skill, job.levels, job.config.text, job.config.label, job.build,
                                   program, key=f"munchdash-run-{job.key}", pure=False, retries=0)
            futures[future] = job
        for future in dask_completed(list(futures)):
            job = futures[future]
            if future.status == "finished":
                finished(job, future.result(), None)
            else:
                finished(job, None, future.exception())
            future.release()
