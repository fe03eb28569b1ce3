"""The per-level records of every run gathered into one table, in an order that depends only on
what was run."""

import json
import os

import pandas as pd

from .runner import cache_path

# Columns every table has, in this order; the coins by reason and the ads by placement follow,
# sorted by name, as the runs name them.
LEADING = ["config", "skill", "seed", "play", "level", "kind", "result", "deaths", "death_module", "death_z",
           "food", "keys", "gifts", "distance", "play_seconds", "clock_seconds",
           "battle_slaps", "battle_slap_offset_mean", "battle_slap_offset_max", "battle_slap_damage",
           "battle_damage_taken", "battle_boss_health",
           "coins_earned", "coins_spent", "ads_interstitial", "ads_rewarded"]
SORT_KEY = ["config", "skill", "seed", "play"]


def flatten(record, job):
    row = {"config": job.config.label, "skill": job.skill, "seed": job.seed}
    for key, value in record.items():
        if key == "battle":
            for name in ("slaps", "slap_offset_mean", "slap_offset_max", "slap_damage", "damage_taken", "boss_health"):
                row["battle_" + name] = value[name] if value else None
        elif key in ("coins_earned", "coins_spent"):
            row[key] = sum(value.values())
            for reason, amount in value.items():
                row[f"{key}.{reason}"] = amount
        elif key == "ads":
            for fmt_name, placements in value.items():
                for where, count in placements.items():
                    row[f"ads.{fmt_name}.{where}"] = count
            for fmt_name in ("interstitial", "rewarded"):
                row["ads_" + fmt_name] = sum(value.get(fmt_name, {}).values())
        else:
            row[key] = value
    return row


def gather(jobs, out_dir):
    rows = []
    for job in jobs:
        with open(cache_path(out_dir, job), encoding="utf-8") as f:
            rows.extend(flatten(json.loads(line), job) for line in f if line.strip())
    table = pd.DataFrame(rows)
    extra = sorted(c for c in table.columns if c not in LEADING)
    for column in LEADING:
        if column not in table.columns:
            table[column] = None
    table = table[LEADING + extra]
    # Counts a level did not have are none of them, not unknown.
    counted = [c for c in extra if c.startswith(("coins_earned.", "coins_spent.", "ads."))]
    table[counted] = table[counted].fillna(0).astype("int64")
    return table.sort_values(SORT_KEY, kind="mergesort").reset_index(drop=True)


def write(table, out_dir):
    """DIR/levels.parquet where pyarrow is there to write it, else DIR/levels.csv; returns the path."""
    try:
        import pyarrow  # noqa: F401
    except ImportError:
        path = os.path.join(out_dir, "levels.csv")
        table.to_csv(path, index=False, float_format="%.6g")
        return path
    path = os.path.join(out_dir, "levels.parquet")
    table.to_parquet(path, index=False)
    return path
