"""The designer's report: plots of the per-level table, and one HTML page showing them."""

import html
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402

SKILL_ORDER = ["novice", "average", "expert"]
SKILL_COLOURS = {"novice": "#d62728", "average": "#ff7f0e", "expert": "#1f77b4"}
LINE_STYLES = ["-", "--", ":", "-."]
EARLY_LEVELS = 10
# A level's point is drawn from at least this many players (or battles): the few who get farthest
# make a noisy tail otherwise.
MIN_SAMPLE = 20


def _skills(table):
    known = [s for s in SKILL_ORDER if s in set(table["skill"])]
    return known + sorted(set(table["skill"]) - set(known))


def _series(table):
    """(config, skill, style, colour, label) for each line a plot draws."""
    configs = list(dict.fromkeys(table["config"]))
    out = []
    for i, config in enumerate(configs):
        for skill in _skills(table):
            label = skill if len(configs) == 1 else f"{skill}, {config}"
            out.append((config, skill, LINE_STYLES[i % len(LINE_STYLES)], SKILL_COLOURS.get(skill, None), label))
    return out


def _players(table):
    """Runs (one player each) by config and skill."""
    return table.groupby(["config", "skill"])["seed"].nunique()


def _enough(values, samples):
    return values[samples.reindex(values.index) >= MIN_SAMPLE]


def _players_at_level(table):
    return table.groupby(["config", "skill", "level"])["seed"].nunique()


def _per_player_at_level(table, column):
    """A column summed over each level's plays, per player who played that level."""
    sums = table.groupby(["config", "skill", "level"])[column].sum()
    players = _players_at_level(table)
    return _enough(sums / players, players)


def win_rate(table):
    fights = table[(table["kind"] == "run") & table["result"].isin(["won", "lost"])]
    grouped = fights.groupby(["config", "skill", "level"])["result"]
    return _enough(grouped.apply(lambda r: (r == "won").mean()), grouped.size())


def attempts(table):
    runs = table[table["kind"] == "run"]
    players = _players_at_level(runs)
    return _enough(runs.groupby(["config", "skill", "level"]).size() / players, players)


def reached(table):
    """Per run: minutes played and the level the player stands at after each play."""
    out = table[["config", "skill", "seed", "clock_seconds"]].copy()
    out["minutes"] = out["clock_seconds"] / 60.0
    out["reached"] = table["level"] + (table["result"] == "won").astype(int)
    return out


def stopped_at(table):
    """Share of players whose last play was at each level: where a sweep's players ended up."""
    last = table.sort_values("play").groupby(["config", "skill", "seed"]).tail(1)
    counts = last.groupby(["config", "skill", "level"]).size()
    return counts / _players(table).reindex(counts.index.droplevel("level")).values


def summary(table):
    rows = []
    early = table[table["level"] <= EARLY_LEVELS]
    order = {skill: i for i, skill in enumerate(_skills(table))}
    groups = sorted(table.groupby(["config", "skill"], sort=False), key=lambda g: (g[0][0], order[g[0][1]]))
    for (config, skill), part in groups:
        part_early = early[(early["config"] == config) & (early["skill"] == skill)]
        fights = part_early[part_early["result"].isin(["won", "lost"])]
        runs = part_early[part_early["kind"] == "run"]
        last = part.sort_values("play").groupby("seed").tail(1)
        rows.append({
            "config": config, "skill": skill, "players": part["seed"].nunique(), "levels played": len(part),
            f"battle win rate, levels 1-{EARLY_LEVELS}": (fights["result"] == "won").mean() if len(fights) else np.nan,
            f"deaths per run, levels 1-{EARLY_LEVELS}": runs["deaths"].mean() if len(runs) else np.nan,
            "level reached (median)": float(np.median(last["level"] + (last["result"] == "won"))),
            "minutes played (median)": float(np.median(last["clock_seconds"])) / 60.0,
            "coins earned per level": part["coins_earned"].mean(),
            "coins spent per level": part["coins_spent"].mean(),
            "interstitials per level": part["ads_interstitial"].mean(),
            "rewarded videos per level": part["ads_rewarded"].mean(),
        })
    return pd.DataFrame(rows)


def _line_plot(ax, values, series, ylabel):
    for config, skill, style, colour, label in series:
        try:
            part = values.loc[(config, skill)]
        except KeyError:
            continue
        ax.plot(part.index, part.values, linestyle=style, color=colour, label=label, marker=".", markersize=3)
    ax.set_xlabel("level")
    ax.set_ylabel(ylabel)
    ax.grid(alpha=0.3)
    ax.legend(fontsize=8)


def _save(fig, out_dir, name):
    path = os.path.join(out_dir, "plots", name)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)
    return os.path.join("plots", name)


def plot_all(table, out_dir):
    """Draws every plot under DIR/plots; returns (title, caption, relative path) for each."""
    os.makedirs(os.path.join(out_dir, "plots"), exist_ok=True)
    series = _series(table)
    plots = []

    fig, ax = plt.subplots(figsize=(8, 4))
    _line_plot(ax, win_rate(table), series, "battles won")
    ax.set_ylim(-0.02, 1.02)
    plots.append(("Battle win rate per level", "Share of the boss battles won, of those fought at each level.",
                  _save(fig, out_dir, "win_rate.png")))

    fig, axes = plt.subplots(1, 2, figsize=(12, 4.5))
    runs = table[table["kind"] == "run"]
    _line_plot(axes[0], _enough(runs.groupby(["config", "skill", "level"])["deaths"].mean(), _players_at_level(runs)),
               series, "deaths per run")
    axes[0].set_title("on the track, per run of each level")
    deaths = table[table["deaths"] > 0].copy()
    deaths["module"] = deaths["death_module"].fillna("(path)").str.replace("modules/", "", regex=False)
    deaths["module"] = deaths["module"].str.replace(".json", "", regex=False)
    per_module = deaths.groupby(["config", "skill", "module"]).size() / _players(table).reindex(
        deaths.groupby(["config", "skill", "module"]).size().index.droplevel("module")).values * 100.0
    modules = sorted(set(deaths["module"]))
    width = 0.8 / max(1, len(series))
    for i, (config, skill, style, colour, label) in enumerate(series):
        values = [per_module.get((config, skill, m), 0.0) for m in modules]
        axes[1].bar(np.arange(len(modules)) + i * width, values, width, color=colour, label=label,
                    hatch=None if style == "-" else "//", edgecolor="white")
    axes[1].set_xticks(np.arange(len(modules)) + width * (len(series) - 1) / 2)
    axes[1].set_xticklabels(modules, rotation=70, fontsize=7)
    axes[1].set_ylabel("deaths per 100 players")
    axes[1].set_title("by track module")
    axes[1].legend(fontsize=8)
    plots.append(("Deaths per level and per track module",
                  "Left: deaths on the track per run of each level. Right: deaths in each track module per 100 "
                  "players over the whole sweep.", _save(fig, out_dir, "deaths.png")))

    fig, axes = plt.subplots(1, 2, figsize=(12, 4.5), sharey=True)
    _line_plot(axes[0], _per_player_at_level(table, "coins_earned"), series, "coins per player")
    axes[0].set_title("earned")
    _line_plot(axes[1], _per_player_at_level(table, "coins_spent"), series, "coins per player")
    axes[1].set_title("spent")
    plots.append(("Coins earned and spent per level",
                  "Coins per player at each level, its retries included; spending in the menu before a level "
                  "counts for that level.", _save(fig, out_dir, "coins.png")))

    fig, ax = plt.subplots(figsize=(8, 4.5))
    progress = reached(table)
    for config, skill, style, colour, label in series:
        part = progress[(progress["config"] == config) & (progress["skill"] == skill)]
        if part.empty:
            continue
        grid = np.linspace(0.0, part.groupby("seed")["minutes"].max().median(), 60)
        levels = []
        for _, run in part.groupby("seed"):
            run = run.sort_values("minutes")
            at = np.searchsorted(run["minutes"].values, grid, side="right") - 1
            levels.append(np.where(at >= 0, run["reached"].values[np.maximum(at, 0)], 1))
        levels = np.array(levels)
        ax.plot(grid, np.median(levels, axis=0), linestyle=style, color=colour, label=label + " (median)")
        ax.fill_between(grid, np.percentile(levels, 25, axis=0), np.percentile(levels, 75, axis=0), color=colour,
                        alpha=0.15)
    ax.set_xlabel("minutes played")
    ax.set_ylabel("level reached")
    ax.grid(alpha=0.3)
    ax.legend(fontsize=8)
    plots.append(("Levels reached against minutes played",
                  "The level players stand at after so many minutes of play (ads and reward screens included): "
                  "median, shaded between the quartiles.", _save(fig, out_dir, "progress.png")))

    fig, axes = plt.subplots(1, 2, figsize=(12, 4.5), sharey=True)
    _line_plot(axes[0], _per_player_at_level(table, "ads_interstitial"), series, "ads per player")
    axes[0].set_title("interstitial")
    _line_plot(axes[1], _per_player_at_level(table, "ads_rewarded"), series, "ads per player")
    axes[1].set_title("rewarded")
    plots.append(("Ads per level by format", "Ads shown per player at each level, its retries included.",
                  _save(fig, out_dir, "ads.png")))

    fig, axes = plt.subplots(1, 2, figsize=(12, 4.5))
    _line_plot(axes[0], attempts(table), series, "runs per player")
    axes[0].set_title("runs needed at each level")
    _line_plot(axes[1], stopped_at(table), series, "share of players")
    axes[1].set_title("where the sweep's players ended up")
    plots.append(("Where players get stuck",
                  "Left: runs of each level per player who played it (1 = passed at the first go). Right: the level "
                  "each player was at when the sweep's levels ran out.", _save(fig, out_dir, "stuck.png")))
    return plots


def write_html(table, out_dir, title, notes):
    plots = plot_all(table, out_dir)
    parts = [f"<!doctype html><html><head><meta charset='utf-8'><title>{html.escape(title)}</title>",
             "<style>body{font-family:sans-serif;max-width:1300px;margin:2em auto;color:#222}"
             "table{border-collapse:collapse;font-size:90%}td,th{border:1px solid #ccc;padding:3px 8px;"
             "text-align:right}img{max-width:100%;border:1px solid #eee}</style></head><body>",
             f"<h1>{html.escape(title)}</h1>"]
    parts += [f"<p>{html.escape(n)}</p>" for n in notes]
    parts.append(f"<p>Per-level points drawn from fewer than {MIN_SAMPLE} players or battles are left out.</p>")
    parts.append(summary(table).to_html(index=False, float_format=lambda v: f"{v:.3g}", na_rep="-"))
    for heading, caption, path in plots:
        parts.append(f"<h2>{html.escape(heading)}</h2><p>{html.escape(caption)}</p>"
                     f"<img src='{html.escape(path)}' alt='{html.escape(heading)}'>")
    parts.append("</body></html>")
    path = os.path.join(out_dir, "report.html")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))
    return path, [p for _, _, p in plots]
