"""munchdash-sweep: plays the headless game over many seeds and bot skills and reports per level."""

import argparse
import os
import sys

from . import report, table
from .jobs import Config, Job, file_sha256

SKILLS = ("novice", "average", "expert")
# Beyond these a run of the headless program refuses the number itself.
MAX_LEVELS = 100000
MAX_SEED = 2**64 - 1


def parse_seeds(text):
    """"1-2000", "7", "1,5,9-12": the seeds in the order given, each once."""
    seeds = []
    for part in text.split(","):
        lo, dash, hi = part.strip().partition("-")
        if not lo.isdigit() or (dash and not hi.isdigit()):
            raise argparse.ArgumentTypeError(f"needs seeds as N, N-M or a list of them, not '{text}'")
        first, last = int(lo), int(hi) if dash else int(lo)
        if first > last or last > MAX_SEED:
            raise argparse.ArgumentTypeError(f"needs seeds from 0 to {MAX_SEED}, low to high, not '{part}'")
        seeds.extend(range(first, last + 1))
    return list(dict.fromkeys(seeds))


def parse_skills(text):
    skills = [s.strip() for s in text.split(",") if s.strip()]
    bad = [s for s in skills if s not in SKILLS]
    if not skills or bad:
        raise argparse.ArgumentTypeError(f"needs skills among {', '.join(SKILLS)}, not '{text}'")
    return list(dict.fromkeys(skills))


def parse_levels(text):
    if not text.isdigit() or not 1 <= int(text) <= MAX_LEVELS:
        raise argparse.ArgumentTypeError(f"needs a whole number from 1 to {MAX_LEVELS}, not '{text}'")
    return int(text)


def default_program():
    """The headless program of the release build, else of the debug one, beside this tool."""
    if os.environ.get("MUNCHDASH_HEADLESS"):
        return os.environ["MUNCHDASH_HEADLESS"]
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    for preset in ("release", "debug"):
        path = os.path.join(top, "build", preset, "src", "app", "munchdash-headless")
        if os.path.exists(path):
            return path
    return os.path.join(top, "build", "release", "src", "app", "munchdash-headless")


def read_configs(paths):
    """Each --config file as a Config labelled by its name (its path when two names are the same)."""
    if not paths:
        return [Config("default", "")]
    names = [os.path.splitext(os.path.basename(p))[0] for p in paths]
    configs = []
    for path, name in zip(paths, names):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        configs.append(Config(name if names.count(name) == 1 else path, text))
    if len({c.label for c in configs}) != len(configs):
        raise SystemExit("munchdash-sweep: --config: the same file is given twice")
    return configs


def build_parser():
    parser = argparse.ArgumentParser(
        prog="munchdash-sweep",
        description="Plays the headless game once per seed, skill and configuration, gathers the levels played "
                    "into DIR/levels.parquet (or .csv) and draws DIR/report.html.")
    parser.add_argument("--seeds", type=parse_seeds, required=True, help="seeds: N, N-M, or a list of them")
    parser.add_argument("--levels", type=parse_levels, required=True, help="levels each run plays")
    parser.add_argument("--skills", type=parse_skills, default=list(SKILLS), help="bot skills (default all three)")
    parser.add_argument("--config", action="append", default=[], metavar="FILE",
                        help="settings file handed to each run (its \"bot\" object sets the bot's parameters); "
                             "given twice or more, the report compares them")
    parser.add_argument("--out", required=True, metavar="DIR", help="folder for the runs, the table and the report")
    parser.add_argument("--scheduler", metavar="tcp://HOST:PORT",
                        help="run on this Dask cluster; each worker runs the program at --program's path")
    parser.add_argument("--workers", type=int, help="runs at once on this machine (default: one per core)")
    parser.add_argument("--program", default=default_program(), help="the headless program (default: %(default)s)")
    return parser


def main(argv=None):
    args = build_parser().parse_args(argv)
    if not os.access(args.program, os.X_OK):
        print(f"munchdash-sweep: {args.program}: no such program; build it first (cmake --build --preset release)",
              file=sys.stderr)
        return 2
    configs = read_configs(args.config)
    build = file_sha256(args.program)
    jobs = [Job(seed, skill, args.levels, config, build)
            for config in configs for skill in args.skills for seed in args.seeds]
    from .runner import run_all

    failures = run_all(jobs, args.program, args.out, scheduler=args.scheduler, workers=args.workers)
    if failures:
        for failure in failures[:20]:
            print(f"munchdash-sweep: {failure}", file=sys.stderr)
        print(f"munchdash-sweep: {len(failures)} of {len(jobs)} runs failed; the others are kept for the next try",
              file=sys.stderr)
        return 1
    levels = table.gather(jobs, args.out)
    table_path = table.write(levels, args.out)
    notes = [f"{len(args.seeds)} seeds x {len(args.skills)} skills x {len(configs)} configuration(s), "
             f"{args.levels} levels a run; build {build[:12]}.",
             "Configurations: " + ", ".join(c.label for c in configs) + ". The table: " + os.path.basename(table_path)]
    page, _ = report.write_html(levels, args.out, "Munch Dash sweep", notes)
    print(f"{table_path}\n{page}")
    return 0
