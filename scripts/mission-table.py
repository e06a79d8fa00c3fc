#!/usr/bin/env python3
"""Plays every mission of assets/missions.json with the bot rider and prints a table: the goal,
its time and reward, and for each seed whether the bot met it and when (seconds on the clock
since the run began), or how far it got.

    scripts/mission-table.py [--seeds 7,8,9] [--missions 0-29] [--jobs 3] [--game build/laneweaver]
    scripts/mission-table.py --in-turn [--seeds 7,8,9] [--missions 0-4]

Each run gets a data folder of its own, with the missions up to the one played unlocked, so that
every mission is played as a player reaching it would play it. With --in-turn each seed is a new
player instead: one fresh data folder, the missions played in order (each as often as it takes,
up to three tries), and the stored cash after each run, which tells when the garage's first bike
can be bought."""
import argparse, concurrent.futures, json, os, sqlite3, subprocess, sys, tempfile

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)


def play(game, number, seed, seconds):
    with tempfile.TemporaryDirectory(prefix="lwmission") as data:
        # A store as the menus leave it, with missions 0 to `number` open.
        subprocess.run([game, "--headless", "--seconds", "0", "--data-dir", data], check=True,
                       capture_output=True)
        db = sqlite3.connect(os.path.join(data, "prefs.db"))
        db.execute("INSERT OR REPLACE INTO prefs(key, value) VALUES ('CarsTotalchallengesunlocked', ?)", (number + 1,))
        db.commit()
        db.close()
        out = subprocess.run([game, "--headless", "--ride", "mission", "--mission", str(number), "--autopilot",
                              "--seed", str(seed), "--seconds", str(seconds), "--data-dir", data, "--report"],
                             capture_output=True, text=True)
        if out.returncode != 0:
            return {"error": (out.stderr.strip().splitlines() or ["exit %d" % out.returncode])[-1]}
        return json.loads([l for l in out.stdout.splitlines() if l.startswith("{")][-1])


def career(game, seed, numbers, table, tries=3):
    """A new player on a fresh data folder plays the missions in turn; the cash after each run."""
    rows = []
    with tempfile.TemporaryDirectory(prefix="lwcareer") as data:
        subprocess.run([game, "--headless", "--seconds", "0", "--data-dir", data], check=True, capture_output=True)
        for n in numbers:
            for attempt in range(tries):
                out = subprocess.run([game, "--headless", "--ride", "mission", "--mission", str(n), "--autopilot",
                                      "--seed", str(seed + 1000 * attempt), "--seconds", str(table[n]["time"] + 30),
                                      "--data-dir", data, "--report"], capture_output=True, text=True)
                if out.returncode != 0:
                    rows.append((n, {"error": (out.stderr.strip().splitlines() or ["exit %d" % out.returncode])[-1]}, None))
                    return rows
                r = json.loads([l for l in out.stdout.splitlines() if l.startswith("{")][-1])
                db = sqlite3.connect(os.path.join(data, "prefs.db"))
                cash = db.execute("SELECT value FROM prefs WHERE key = 'CarsTotalcash'").fetchone()
                db.close()
                rows.append((n, r, int(cash[0]) if cash else 0))
                if r.get("mission_completed_at") is not None:
                    break
            else:
                return rows  # not won in three tries: the next mission stays shut
    return rows


def cell(r):
    if "error" in r:
        return "error: " + r["error"][:30]
    if r.get("mission_completed_at") is not None:
        return "won at %.0f s" % r["mission_completed_at"]
    return "lost (%g/%d, %d crash%s)" % (r["mission_progress"], r["mission_target"], r["crashes"],
                                         "" if r["crashes"] == 1 else "es")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seeds", default="7,8,9")
    ap.add_argument("--missions", default="")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--game", default=os.path.join(root, "build", "laneweaver"))
    ap.add_argument("--in-turn", action="store_true", help="each seed a new player playing the missions in order")
    args = ap.parse_args()
    table = json.load(open(os.path.join(root, "assets", "missions.json")))["missions"]
    numbers = range(len(table))
    if args.missions:
        lo, _, hi = args.missions.partition("-")
        numbers = range(int(lo), int(hi or lo) + 1)
    seeds = [int(s) for s in args.seeds.split(",")]
    if args.in_turn:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            careers = {s: pool.submit(career, args.game, s, list(numbers), table) for s in seeds}
        print("| seed | mission | reward | run | coins picked up | cash after |")
        print("|---|---|---|---|---|---|")
        for s in seeds:
            for n, r, cash in careers[s].result():
                picked = r.get("coins", "-")  # the report counts only the coins picked up
                print("| %d | %d | %d | %s | %s | %s |" % (s, n, table[n]["reward"], cell(r), picked,
                                                           "-" if cash is None else cash))
        return 0
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for n in numbers:
            # Time for the intro, the timer, one crash and its resume, and the results page.
            seconds = table[n]["time"] + 30
            for s in seeds:
                jobs[(n, s)] = pool.submit(play, args.game, n, s, seconds)
    print("| mission | kind | target | time (s) | reward | " + " | ".join("seed %d" % s for s in seeds) + " |")
    print("|---|---|---|---|---|" + "---|" * len(seeds))
    won = 0
    for n in numbers:
        m = table[n]
        results = [jobs[(n, s)].result() for s in seeds]
        won += sum(1 for r in results if r.get("mission_completed_at") is not None)
        print("| %d | %s | %d | %g | %d | %s |" % (n, m["kind"], m["target"], m["time"], m["reward"],
                                                 " | ".join(cell(r) for r in results)))
    print("\nwon %d of %d runs; rewards total %d coins" % (won, len(numbers) * len(seeds),
                                                          sum(table[n]["reward"] for n in numbers)))


if __name__ == "__main__":
    sys.exit(main())
