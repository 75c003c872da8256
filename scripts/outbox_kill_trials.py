#!/usr/bin/env python3
"""Kill trials of the outbox's daemon: parlumo-outbox drains a large outbox into parlumo-sim and is
killed with SIGKILL at random moments, then started again, until the outbox is drained. At the end
every row must be sent, refused, rejected or held, and no number may have been posted twice; the
simulator's request log is the truth. Rows held with an unknown outcome are reported with whether
the simulator did or did not receive their post.

Run through scripts/outbox-kill-trials, which builds the binaries.
"""
import argparse
import collections
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.request

from crash_trials import start_simulator, wait_for

GATEWAY = "/sys_port/gateway/index.asp"
OUTCOME_UNKNOWN = "发送结果未知"
FINAL = {"sent", "refused", "rejected", "held"}
LEASE = 2  # seconds: a killed daemon's rows come back quickly


def control(base, path, body):
    request = urllib.request.Request(base + "/__sim/" + path, data=json.dumps(body).encode(), method="POST",
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=30) as answer:
        return json.loads(answer.read().decode())


def posted_numbers(work):
    """Every number of every gateway post the simulator received, in order."""
    numbers = []
    with open(os.path.join(work, "sim-log.jsonl"), encoding="utf-8") as log:
        for line in log:
            request = json.loads(line)
            if request["path"].lower() != GATEWAY:
                continue
            for param in request["params"]:
                if param["name"] == "to" and param["value"]:
                    numbers.extend(param["value"].split(","))
    return numbers


def read_from(path, offset):
    with open(path, encoding="utf-8", errors="replace") as f:
        f.seek(offset)
        return f.read()


def queue_rows(database, rows, texts, rng):
    """Rows of `texts` distinct texts, each number once; one row in a hundred has a number the daemon
    rejects."""
    with sqlite3.connect(database) as db:
        db.executemany("insert into outbox (number, text) values (?, ?)",
                       [("1234%d" % n if rng.random() < 0.01 else "139%08d" % n, "通知第 %d 号：请按时到场" % (n % texts))
                        for n in range(rows)])


def statuses(database):
    with sqlite3.connect(database) as db:
        return dict(db.execute("select status, count(*) from outbox group by status").fetchall())


def run_daemon(daemon, home, log, once=False):
    arguments = [daemon, "--home", home, "--poll", "1", "--lease", str(LEASE)] + (["--once"] if once else [])
    return subprocess.Popen(arguments, stdout=subprocess.DEVNULL, stderr=log)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--daemon", required=True)
    parser.add_argument("--simulator", required=True)
    parser.add_argument("--trials", type=int, default=20)
    parser.add_argument("--rows", type=int, default=20000)
    parser.add_argument("--texts", type=int, default=8)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)

    work = tempfile.mkdtemp(prefix="outbox-kill-trials-")
    home = os.path.join(work, "home")
    os.mkdir(home)
    sim, base = start_simulator(args.simulator, work, "--log", os.path.join(work, "sim-log.jsonl"))
    problems = []
    try:
        control(base, "accounts", {"id": "demo", "balance": "1000000"})
        with open(os.path.join(home, "ovarn.ini"), "w") as settings:
            settings.write("[service]\nhost=%s\n[login]\nuid=demo\npwd=demo2026\n" % base)
        log_path = os.path.join(work, "daemon-log")
        log = open(log_path, "a")
        database = os.path.join(home, "db.db")
        if run_daemon(args.daemon, home, log, once=True).wait() != 0:
            raise SystemExit("parlumo-outbox could not make its database; see " + work)
        queue_rows(database, args.rows, args.texts, rng)

        for trial in range(1, args.trials + 1):
            offset = os.path.getsize(log_path)
            daemon = run_daemon(args.daemon, home, log)
            # Killed at a random moment of its work, once it has logged in.
            wait_for(lambda: daemon.poll() is not None or "logged in" in read_from(log_path, offset), 60)
            time.sleep(rng.uniform(0, 1.5))
            daemon.send_signal(signal.SIGKILL)
            daemon.wait()
            print("trial %d: %s" % (trial, json.dumps(statuses(database), ensure_ascii=False)), flush=True)

        # What the killed daemons held comes back once their leases run out; drains until every row
        # is final.
        for _ in range(10):
            time.sleep(LEASE + 1)
            run_daemon(args.daemon, home, log, once=True).wait()
            if set(statuses(database)) <= FINAL:
                break

        final = statuses(database)
        if not set(final) <= FINAL:
            problems.append("rows not final: %s" % final)
        posted = collections.Counter(posted_numbers(work))
        twice = [number for number, count in posted.items() if count > 1]
        if twice:
            problems.append("%d numbers posted more than once, such as %s" % (len(twice), twice[:5]))
        with sqlite3.connect(database) as db:
            sent = [n for (n,) in db.execute("select number from outbox where status='sent'")]
            unknown = [n for (n,) in db.execute("select number from outbox where status='held' and reason=?",
                                                 (OUTCOME_UNKNOWN,))]
            logged = collections.Counter(
                n for (numbers,) in db.execute("select mobno from send") for n in numbers.split(","))
        if any(number not in posted for number in sent):
            problems.append("a row is sent whose number the simulator never received")
        if any(logged[number] != 1 for number in sent):
            problems.append("a sent row's number is not in the sent log exactly once")
        received = sum(1 for number in unknown if number in posted)
        print(json.dumps({"seed": seed, "trials": args.trials, "rows": args.rows, "statuses": final,
                          "posted numbers": len(posted),
                          "outcome unknown": {"received by the simulator": received,
                                              "never received": len(unknown) - received}},
                         ensure_ascii=False, indent=1))
    finally:
        sim.terminate()
        sim.wait()
        if args.keep or problems:
            print("work folder kept: " + work)
        else:
            shutil.rmtree(work)
    for problem in problems:
        print("FAIL: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
