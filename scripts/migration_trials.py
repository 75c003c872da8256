"""Migration trials: the program is killed with SIGKILL at a random moment while it brings an
earlier database file (no recorded layout version, the first versions' eleven tables, a large sent
log) to the current layout; then the file must pass `PRAGMA integrity_check`, hold all its rows,
and be of one layout whole: the old one (version 0, no opt-out list, no new columns) or the new one
(the current version, the opt-out list, the new columns), never a mix. A last run without a kill
must then bring it up. Driven through parlumo-send, which opens the sent log before it logs in."""
import argparse
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

KEY = "INTEGER PRIMARY KEY AUTOINCREMENT"
INTIME = "intime TEXT DEFAULT (datetime('now','localtime'))"
ELEVEN_TABLES = [
    f"CREATE TABLE telbook (id {KEY}, mobno TEXT, tname TEXT, othertel TEXT, memo TEXT, {INTIME}, uid TEXT, "
    "tid INTEGER DEFAULT 0)",
    "CREATE TABLE tel (ID INTEGER PRIMARY KEY, PID INTEGER DEFAULT 0, Caption TEXT, uid TEXT)",
    "CREATE TABLE mb (ID INTEGER PRIMARY KEY, PID INTEGER DEFAULT 0, Caption TEXT, uid TEXT)",
    f"CREATE TABLE mbsms (id {KEY}, msg TEXT, tid INTEGER DEFAULT 0, uid TEXT)",
    f"CREATE TABLE send (sid {KEY}, uid TEXT, mobno TEXT, num INTEGER, msg TEXT, tag TEXT, {INTIME})",
    f"CREATE TABLE backsms (bid {KEY}, uid TEXT, mobno TEXT, msg TEXT, msp TEXT, {INTIME})",
    f"CREATE TABLE mms_list (id {KEY}, uid TEXT, snum TEXT, mobcount INTEGER, mobno TEXT, title TEXT, "
    f"coutent TEXT, mmsfiles TEXT, tag TEXT, {INTIME})",
    f"CREATE TABLE vlist (vid {KEY}, uid TEXT, snum TEXT, mode TEXT, fcount INTEGER, vno TEXT, "
    f"tmoney TEXT DEFAULT '0', vtxt TEXT, vfile TEXT, tag TEXT, {INTIME})",
    f"CREATE TABLE vlog (id {KEY}, snum TEXT, vno TEXT, flong TEXT, tmoney TEXT DEFAULT '0', tag TEXT, {INTIME})",
    f"CREATE TABLE faxlog (id {KEY}, snum TEXT, faxno TEXT, flong TEXT, tmoney TEXT DEFAULT '0', tag TEXT, "
    f"{INTIME})",
    f"CREATE TABLE Faxlist (fid {KEY}, uid TEXT, snum TEXT, fcount INTEGER, tmoney TEXT DEFAULT '0', "
    f"faxno TEXT, linkman TEXT, subject TEXT, faxfile TEXT, tag TEXT, {INTIME})",
]


def earlier_file(path, rows):
    db = sqlite3.connect(path)
    for statement in ELEVEN_TABLES:
        db.execute(statement)
    db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
               "INSERT INTO send (uid, mobno, num, msg, tag) SELECT 'demo', printf('138%08d', i), 1, "
               "'旧的发送记录 ' || i, '成功' FROM n", (rows,))
    db.commit()
    db.close()


def layout(path):
    """The file's state: (integrity, version, has the opt-out list, send's columns, send's rows)."""
    db = sqlite3.connect(path)
    try:
        integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
        version = db.execute("PRAGMA user_version").fetchone()[0]
        optout = db.execute("SELECT count(*) FROM sqlite_master WHERE name='optout'").fetchone()[0] == 1
        columns = [row[1] for row in db.execute("PRAGMA table_info(send)")]
        rows = db.execute("SELECT count(*) FROM send").fetchone()[0]
        return integrity, version, optout, columns, rows
    finally:
        db.close()


def run_send(sender, home, until=None):
    """parlumo-send on the folder; killed after `until` seconds when given. Returns the seconds it ran."""
    started = time.monotonic()
    process = subprocess.Popen([sender, "--home", home, "--to", os.path.join(home, "..", "numbers.txt"),
                                "--text", "试验", "--uid", "demo", "--password-file",
                                os.path.join(home, "..", "password")],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if until is None:
        process.wait(120)
    else:
        try:
            process.wait(until)
        except subprocess.TimeoutExpired:
            process.send_signal(signal.SIGKILL)
            process.wait()
    return time.monotonic() - started


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sender", required=True)
    parser.add_argument("--trials", type=int, default=20)
    parser.add_argument("--rows", type=int, default=400000)
    parser.add_argument("--seed", type=int, default=None)
    arguments = parser.parse_args()
    seed = arguments.seed if arguments.seed is not None else random.randrange(1 << 30)
    chooser = random.Random(seed)
    print(f"seed {seed}")

    work = tempfile.mkdtemp(prefix="parlumo-migration-")
    try:
        original = os.path.join(work, "original.db")
        earlier_file(original, arguments.rows)
        with open(os.path.join(work, "numbers.txt"), "w") as numbers:
            numbers.write("13800000001\n")
        with open(os.path.join(work, "password"), "w") as password:
            password.write("demo2026\n")
        home = os.path.join(work, "home")
        os.mkdir(home)
        # No service to log in to: the command migrates the sent log, then stops at the login.
        with open(os.path.join(home, "ovarn.ini"), "w") as settings:
            settings.write("[service]\r\nhost=http://127.0.0.1:9\r\nsoap=http://127.0.0.1:9\r\n")
        target = os.path.join(home, "db.db")

        def fresh():
            for name in os.listdir(home):
                if name.startswith("db."):
                    os.remove(os.path.join(home, name))
            shutil.copy(original, target)

        fresh()
        whole = run_send(arguments.sender, home)
        new_layout = layout(target)
        if new_layout[1] == 0 or new_layout[4] != arguments.rows:
            raise SystemExit(f"an uninterrupted run did not migrate the file: {new_layout}")
        print(f"an uninterrupted run takes {whole:.2f} s; new layout: version {new_layout[1]}")

        failures = 0
        outcomes = {"old": 0, "new": 0}
        for trial in range(1, arguments.trials + 1):
            fresh()
            moment = chooser.uniform(0.0, whole)
            run_send(arguments.sender, home, until=moment)
            state = layout(target)
            integrity, version, optout, columns, rows = state
            old = (version, optout, columns) == (0, False, ["sid", "uid", "mobno", "num", "msg", "tag", "intime"])
            new = (version, optout, columns) == new_layout[1:4]
            problem = None
            if integrity != "ok":
                problem = f"integrity check: {integrity}"
            elif rows != arguments.rows:
                problem = f"{rows} rows of {arguments.rows}"
            elif not old and not new:
                problem = f"a mixed layout: version {version}, opt-out list {optout}, columns {columns}"
            else:
                run_send(arguments.sender, home)
                after = layout(target)
                if after[:4] != new_layout[:4] or after[4] != arguments.rows:
                    problem = f"the next run left {after}"
            if problem:
                failures += 1
                print(f"trial {trial} (killed after {moment:.3f} s): {problem}")
            else:
                outcomes["old" if old else "new"] += 1
        print(f"{arguments.trials} trials, {failures} failed; killed with the old layout left: "
              f"{outcomes['old']}, with the new: {outcomes['new']}")
        sys.exit(1 if failures else 0)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
