"""One run of the headless program: what it is keyed by, and running it here or on a Dask worker."""

import hashlib
import json
import os
import subprocess
import tempfile
from dataclasses import dataclass

# A run of a few dozen levels takes seconds; one that takes this long is stuck.
RUN_TIMEOUT_SECONDS = 1800

_program_hashes = {}


def file_sha256(path):
    """The hash of a file's bytes, kept per process for as long as the file is unchanged."""
    stat = os.stat(path)
    known = _program_hashes.get(path)
    if known is not None and known[0] == (stat.st_size, stat.st_mtime_ns):
        return known[1]
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            digest.update(chunk)
    _program_hashes[path] = ((stat.st_size, stat.st_mtime_ns), digest.hexdigest())
    return digest.hexdigest()


@dataclass(frozen=True)
class Config:
    """A settings file given with --config: its label in the report and its contents."""

    label: str
    text: str  # empty for the built-in settings

    @property
    def sha256(self):
        return hashlib.sha256(self.text.encode("utf-8")).hexdigest()


@dataclass(frozen=True)
class Job:
    seed: int
    skill: str
    levels: int
    config: Config
    build: str  # the program's hash

    @property
    def key(self):
        """The run's identity: the same seed, skill, levels, settings and build play the same run."""
        identity = {"seed": self.seed, "skill": self.skill, "levels": self.levels,
                    "config": self.config.sha256, "build": self.build}
        return hashlib.sha256(json.dumps(identity, sort_keys=True).encode("utf-8")).hexdigest()


def run_job(job, program):
    """Runs the headless program for one job in a fresh data folder; returns its JSON lines."""
    return run(job.seed, job.skill, job.levels, job.config.text, job.config.label, job.build, program)


def run(seed, skill, levels, config_text, config_label, build, program):
    """run_job in plain values, as a Dask worker is handed it: nothing of this tool need be installed there."""
    # On a cluster the worker's program must be the build the run is keyed by.
    if file_sha256(program) != build:
        raise RuntimeError(f"{program} on this worker is not the build the sweep was started with")
    with tempfile.TemporaryDirectory(prefix="munchdash-sweep-") as data:
        command = [program, "--headless", "--autoplay", "--levels", str(levels), "--seed", str(seed),
                   "--bot-skill", skill, "--report", "jsonl", "--data-dir", os.path.join(data, "data")]
        if config_text:
            config = os.path.join(data, "config.json")
            with open(config, "w", encoding="utf-8") as f:
                f.write(config_text)
            command += ["--config", config]
        done = subprocess.run(command, capture_output=True, text=True, timeout=RUN_TIMEOUT_SECONDS, check=False)
    if done.returncode != 0:
        raise RuntimeError(f"seed {seed} skill {skill} config {config_label}: exit status {done.returncode}: "
                           f"{done.stderr.strip()[:500]}")
    for line in done.stdout.splitlines():
        if not isinstance(json.loads(line), dict):
            raise RuntimeError(f"seed {seed} skill {skill} config {config_label}: a report line is not an object")
    return done.stdout
