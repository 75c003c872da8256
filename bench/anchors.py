#!/usr/bin/python3
"""Measures each figure of the program beside its anchor, in the same run and on the same data,
and prints one Markdown table: both figures (wall time with CPU time), their ratio, the goal and
whether it is met. The table also goes into each document named, between its figure markers, with
the machine's CPU model and the date.

    anchors.py <build folder> <document.md>... [repetitions] [--only REGEX]

--only measures the figures whose name the regular expression matches and prints their rows
without writing the document (whose table holds every figure of one run).

The benchmark binary writes the fixtures (the memo's 100 000 numbers, a 100 000-row .xlsx, a
records database, a year of statistics, one .sql file a list) into a temporary folder that every
measurement shares.
Each repetition runs the program's benchmark in a process of its own and then its anchor, so that
the machine's load falls on both alike; every figure is the median of the repetitions.

The figures on PostgreSQL (their names say "on PostgreSQL") run on a throwaway cluster
(scripts/postgresql-cluster) started for the run and stopped at its end, also on failure; the
fixtures' databases are copied there (PARLUMO_BENCH_POSTGRESQL names its folder).
"""
import contextlib
import datetime
import json
import os
import pathlib
import platform
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
PSQL = "/usr/lib/postgresql/15/bin/psql"
# The mark of a figure taken on the PostgreSQL cluster.
ON_SERVER = "on PostgreSQL"


class Figure:
    """Wall and CPU milliseconds, or one value in its unit (wall alone): megabytes of a memory
    figure, a benchmark's counter."""

    def __init__(self, wall, cpu=None, unit="MB"):
        self.wall, self.cpu, self.unit = wall, cpu, unit

    @staticmethod
    def median(figures):
        cpus = [f.cpu for f in figures if f.cpu is not None]
        return Figure(statistics.median(f.wall for f in figures), statistics.median(cpus) if cpus else None,
                      figures[0].unit)


def run_timed(command, env=None):
    """Runs a process to its end: its output, wall and CPU milliseconds (its own, children's)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run(command, capture_output=True, text=True, check=True, env=env)
    wall = (time.perf_counter() - start) * 1000
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = ((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)) * 1000
    return done.stdout, wall, cpu


class Run:
    def __init__(self, build, folder, cluster=None):
        self.build, self.folder, self.cluster = build, folder, cluster
        self.env = {**os.environ, "PARLUMO_BENCH_FIXTURES": str(folder), "QT_QPA_PLATFORM": "offscreen"}
        if cluster:
            self.env["PARLUMO_BENCH_POSTGRESQL"] = str(cluster)

    def benchmark(self, name, value="time", child_cpu=None, unit="ms"):
        """One run of a benchmark of parlumo_bench: its time, its peak memory above its base, or
        a counter of it ("counter:<name>", in `unit`); child_cpu names a counter of the CPU ms its
        child processes spent, added to its own."""
        out = self.folder / "ours.json"
        subprocess.run([str(self.build / "parlumo_bench"), f"--benchmark_filter=^{re.escape(name)}$",
                        f"--benchmark_out={out}", "--benchmark_out_format=json"],
                       env=self.env, check=True, capture_output=True)
        result = json.loads(out.read_text())["benchmarks"][0]
        if result.get("error_occurred"):
            sys.exit(f"{name}: {result.get('error_message')}")
        if value == "memory":
            return Figure(result["peak_MB"] - result["base_MB"]), Figure(0.0)
        if value.startswith("counter:"):
            return Figure(result[value.split(":", 1)[1]], unit=unit)
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[result["time_unit"]]
        children = result[child_cpu] if child_cpu else 0.0
        return Figure(result["real_time"] * scale, result["cpu_time"] * scale + children)

    def sort_unique(self):
        _, wall, cpu = run_timed(["sort", "-u", "-o", "/dev/null", str(self.folder / "numbers.txt")],
                                 env={**os.environ, "LC_ALL": "C"})
        return Figure(wall, cpu)

    def sqlite_list(self, name, database="records.db", runs=1):
        """The statements of a list, search or count (one a line) in the sqlite3 shell, rows to
        /dev/null, each timed by its ".timer"; all of them run `runs` times in one shell, the mean of
        the runs' sums (the timer counts whole milliseconds)."""
        statement = (self.folder / f"{name}.sql").read_text()
        done = subprocess.run(["sqlite3", "-batch", str(self.folder / database)],
                              input=f".output /dev/null\n.timer on\n{statement * runs}",
                              capture_output=True, text=True, check=True)
        timings = re.findall(r"real ([\d.]+) user ([\d.]+) sys ([\d.]+)", done.stdout)
        real, user, system = (sum(float(t[i]) for t in timings) / runs for i in range(3))
        return Figure(real * 1000, (user + system) * 1000)

    def psql_list(self, name, database, runs=1, delay=None):
        """The statements of a list, search or count as the server runs them (one a line), in psql,
        rows to /dev/null, timed by its \\timing (wall alone: the work is the server's); the mean of
        `runs` runs of them all in one session, after a first statement that warms the session up
        (as the program's connection is). With a delay, across a slow line of that many ms each
        way (slow_line)."""
        statements = (self.folder / f"{name}.postgresql.sql").read_text()
        expected = statements.count(";\n") * runs
        with slow_line(self.build, (self.cluster / "port").read_text().strip(), delay) as port:
            done = subprocess.run([PSQL, "-X", "-q", "-h", "127.0.0.1", "-p", port, "-U", "parlumo", "-d", database],
                                  input=f"\\o /dev/null\nselect 1;\n\\timing on\n{statements * runs}",
                                  capture_output=True, text=True, check=True)
        timings = [float(t) for t in re.findall(r"^Time: ([\d.]+) ms", done.stdout, re.M)]
        if len(timings) != expected:
            sys.exit(f"psql ran {len(timings)} of {expected} statements: {done.stderr}")
        return Figure(sum(timings) / runs, unit="ms")

    def python(self, *arguments):
        """This script in a process of its own as an openpyxl anchor; it prints wall and CPU ms."""
        out, _, _ = run_timed(["/usr/bin/python3", __file__, *arguments, str(self.folder)])
        wall, cpu = map(float, out.split())
        return Figure(wall, cpu)

    def startup(self, program, *arguments):
        """Spawn to the first paint of the program's window, which prints the CPU ms it took and
        the wall ms since the spawn (what comes after the paint, the exit, is not counted)."""
        # The runtime folder (where the single-instance lock goes) in memory, as a desktop session's
        # /run/user/<uid> is: a lock written to a disk would time the disk's flush.
        memory = "/dev/shm" if os.path.isdir("/dev/shm") else None
        with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory(dir=memory) as runtime:
            # A new program folder with the files a build's folder gives it (the login picture).
            for shared in ("loginbg.bmp", "keyword.txt"):
                shutil.copy(self.build / shared, home)
            env = {**self.env, "PARLUMO_STARTUP_TIMING": str(time.monotonic_ns()), "XDG_RUNTIME_DIR": runtime}
            out, _, _ = run_timed([str(self.build / program), *[a.replace("{home}", home) for a in arguments]],
                                  env=env)
        shown = re.search(r"^shown ([\d.]+) ([\d.]+)$", out, re.M)
        if not shown:
            sys.exit(f"{program} did not report its first paint")
        return Figure(float(shown.group(2)), float(shown.group(1)))


@contextlib.contextmanager
def slow_line(build, port, delay):
    """The port to reach the cluster's `port` on: itself, or with a delay the port of the tests'
    delaying proxy (parlumo_delay_proxy) in front of it, holding the bytes `delay` ms each way for
    as long as the block runs."""
    if delay is None:
        yield port
        return
    proxy = subprocess.Popen([str(build / "parlumo_delay_proxy"), port, str(delay)],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        yield proxy.stdout.readline().strip()
    finally:
        proxy.stdin.close()
        proxy.wait()


def write_xlsx(folder):
    """openpyxl's write-only mode writing the memo's numbers as the export does: a header, one a row."""
    import openpyxl
    numbers = (folder / "numbers.txt").read_text().split()
    target = folder / "anchor-export.xlsx"
    wall, cpu = time.perf_counter(), time.process_time()
    workbook = openpyxl.Workbook(write_only=True)
    sheet = workbook.create_sheet()
    sheet.append(["手机号码"])
    for number in numbers:
        sheet.append([number])
    workbook.save(target)
    print((time.perf_counter() - wall) * 1000, (time.process_time() - cpu) * 1000)


def read_xlsx(folder):
    """openpyxl's read-only mode collecting the values of every row of the contacts' workbook."""
    import openpyxl
    wall, cpu = time.perf_counter(), time.process_time()
    workbook = openpyxl.load_workbook(folder / "contacts.xlsx", read_only=True)
    rows = [values for values in workbook.worksheets[0].iter_rows(values_only=True)]
    workbook.close()
    if len(rows) != 100_001:
        sys.exit(f"openpyxl read {len(rows)} rows")
    print((time.perf_counter() - wall) * 1000, (time.process_time() - cpu) * 1000)



def contact_search(search, what, goal):
    """A search of the address book on 100 000 and on 1 000 000 contacts, each beside the sqlite3
    shell running its statement, and its growth from the one to the other."""
    smaller, larger = f"BM_SearchContacts/{search}/100000", f"BM_SearchContacts/{search}/1000000"
    return [
        (f"Contact search {what}, 100 000 contacts",
         lambda r: r.benchmark(smaller),
         "sqlite3 shell selecting the same rows (mean of 20 runs)",
         lambda r: r.sqlite_list(f"search_{search}", runs=20),
         goal),
        (f"Contact search {what}, 1 000 000 contacts",
         lambda r: r.benchmark(larger),
         "sqlite3 shell selecting the same rows (mean of 20 runs)",
         lambda r: r.sqlite_list(f"search_{search}", "million-contacts.db", runs=20),
         goal),
        (f"Contact search {what}, growth from 100 000 to 1 000 000 contacts (10× the rows found)",
         lambda r: r.benchmark(larger),
         "the same search on 100 000 contacts", lambda r: r.benchmark(smaller),
         ("at most", 11.0)),
    ]


def statistics_figures():
    """The statistics of the year 2026 as the screen counts them for "今年" by month (the grouped
    statements read, then folded), beside the same statements in the sqlite3 shell and psql."""
    what = "Statistics of a year by month, 1 000 000 sends and 200 000 replies (read and folded)"
    ours = lambda r: r.benchmark("BM_StatisticsOfYear/file")
    shell = "sqlite3 shell running the same grouped statements (mean of 5 runs)"
    anchor = lambda r: r.sqlite_list("statistics_of_year", "statistics.db", runs=5)
    return [
        (what, ours, shell, anchor, ("within", 300.0)),
        (what, ours, shell, anchor, ("at most", 1.2)),
        (f"{what} {ON_SERVER}",
         lambda r: r.benchmark("BM_StatisticsOfYear/on_postgresql"),
         "psql running the same grouped statements (mean of 5 runs)",
         lambda r: r.psql_list("statistics_of_year", "statistics", runs=5),
         ("at most", 1.2)),
    ]


def memo_figures():
    """The number memo at 100 000 and 1 000 000 numbers, each figure with its growth between the
    two (the figure at 100 000 as the anchor of the one at 1 000 000)."""
    figures = []

    def sizes(what, measure, goal, growth=11.0):
        small, large = (lambda r: measure(r, 100_000)), (lambda r: measure(r, 1_000_000))
        figures.append((what.format("100 000"), small, "—", None, goal))
        figures.append((what.format("1 000 000"), large, "—", None, goal))
        figures.append((what.format("1 000 000") + ", growth from 100 000", large,
                        "the same at 100 000", small, ("at most", growth)))

    sizes("Memo: paste of {} numbers until the count shows them (the window is held throughout)",
          lambda r, n: r.benchmark(f"BM_MemoPaste/{n}"), ("within", 100.0))
    sizes("Memo: load of a text file of {} numbers until the count shows them (held throughout)",
          lambda r, n: r.benchmark(f"BM_MemoLoadTextFile/{n}"), ("within", 100.0))
    for where, arg in (("at the end", 0), ("in the middle", 1)):
        for figure in ("median", "worst"):
            sizes(f"Memo: keystroke {where} of {{}} numbers, recount and paint, {figure}",
                  lambda r, n, a=arg, f=figure: r.benchmark(f"BM_MemoTypeDigit/{n}/{a}", f"counter:{f}_ms"),
                  ("within", 16.0))
    sizes("Memo: \"过滤重号\" of {} numbers (events processed between slices)",
          lambda r, n: r.benchmark(f"BM_MemoRemoveDuplicates/{n}"), ("within", 1000.0))
    sizes("Memo: peak memory of a paste of {} numbers, per number",
          lambda r, n: r.benchmark(f"BM_MemoPaste/{n}", "counter:bytes_per_number", unit="B"), ("within", 64.0))
    sizes("Memo: peak memory of \"清空号码\" and paste, four times, {} numbers, per number",
          lambda r, n: r.benchmark(f"BM_MemoClearThenPaste/{n}/iterations:1", "counter:bytes_per_number", unit="B"),
          ("within", 64.0))
    return figures


def grid_figures(what, benchmark):
    """A record grid's action at 1 000 000 rows: its growth from 100 000, and the longest the
    window's thread spent on it (its CPU time, whatever the workers and the machine's load do)."""
    return [(f"{what}, 1 000 000 rows",
             lambda r: r.benchmark(f"{benchmark}/1000000/real_time"),
             "the same at 100 000", lambda r: r.benchmark(f"{benchmark}/100000/real_time"),
             ("at most", 11.0)),
            (f"The window's thread (CPU) in: {what[0].lower() + what[1:]}, 1 000 000 rows",
             lambda r: r.benchmark(f"{benchmark}/1000000/real_time", "counter:click_ms"),
             "—", None,
             ("within", 100.0))]


def slow_line_figures():
    """The lists on PostgreSQL across a slow line (the cluster reached through the tests' delaying
    proxy) at 25 and 100 ms each way: the time until the rows show, beside psql running the same
    statements through the same proxy, and the longest the window's thread is away from its event
    loop from the action until the list has read all it was asked."""
    figures = []
    for action, what in (("open_sent_log", "Sent log opening (its newest 10 000 of 100 000 batches)"),
                         ("open_sent_log_node", "Sent log tree's \"发送成功\" node opening, 100 000 batches"),
                         ("search_contacts", "Address book search by name, 100 000 contacts"),
                         ("jump_to_end", "Sent log grid Ctrl+End to the last row, 100 000 batches")):
        for delay in (25, 100):
            name = f"BM_ListAcrossLine/{action}/ms:{delay}/iterations:10/manual_time"
            line = f"{ON_SERVER} across a line of {delay} ms each way"
            figures += [
                (f"{what} {line}, until the rows show",
                 lambda r, n=name: r.benchmark(n),
                 "psql running the same statements through the same proxy (mean of 5 runs)",
                 lambda r, a=action, d=delay: r.psql_list(a, "records", runs=5, delay=d),
                 ("at most", 1.5)),
                (f"The window's thread in: {what[0].lower() + what[1:]} {line}, longest time away from its "
                 "event loop",
                 lambda r, n=name: r.benchmark(n, "counter:away_ms"),
                 "—", None,
                 ("within", 16.0)),
            ]
    return figures


# Each figure: what, how ours is measured, its anchor (described, measured), the goal as
# (kind, bound): "at most" ours/anchor, "faster" anchor/ours at least, "above" ours at most the bound
# (MB above the idle program), "within" ours at most the bound in ms (a time, or the longest the
# window's thread took), or None: beside its anchor without a goal. A figure at 1 000 000 with the
# same at 100 000 as its anchor is the growth for ten times the data.
FIGURES = [
    ("Whole SMS job, 100 000 numbers, pause 0, against parlumo-sim",
     lambda r: r.benchmark("BM_SendJob/iterations:5/process_time/real_time"),
     "libcurl posting the same 20 bodies, one kept-alive handle",
     lambda r: r.benchmark("BM_CurlPostBodies/keepAlive:1/iterations:5/process_time/real_time"),
     ("at most", 1.2)),
    ("Whole SMS job, 100 000 numbers, pause 0, against parlumo-sim",
     lambda r: r.benchmark("BM_SendJob/iterations:5/process_time/real_time"),
     "libcurl posting the same 20 bodies over one kept-alive handle, a sqlite3 process committing "
     "each batch's row into a WAL database before the next post",
     lambda r: r.benchmark("BM_CurlPostAndSqlite3Log/iterations:5/process_time/real_time",
                           child_cpu="sqlite3_cpu_ms"),
     ("at most", 1.1)),
    ("Whole SMS job, 100 000 numbers, pause 0, against parlumo-sim, logged on PostgreSQL",
     lambda r: r.benchmark("BM_SendJobOnPostgresql/iterations:5/process_time/real_time"),
     "the same job logged in the database file (SQLite)",
     lambda r: r.benchmark("BM_SendJob/iterations:5/process_time/real_time"),
     ("at most", 1.3)),
    ("Four programs (processes) storing 10 000 replies each at once into one database on PostgreSQL, "
     "every reply stored once",
     lambda r: r.benchmark("BM_StoreReplies/programs:4/iterations:1/process_time/real_time",
                           child_cpu="programs_cpu_ms"),
     "one program storing the same 40 000 replies alone",
     lambda r: r.benchmark("BM_StoreReplies/programs:1/iterations:1/process_time/real_time",
                           child_cpu="programs_cpu_ms"),
     None),
    ("Duplicates removal of 100 000 numbers (the memo's rule, text to text)",
     lambda r: r.benchmark("BM_RemoveDuplicateLines"),
     "`sort -u` of the same lines (LC_ALL=C, a process of its own)", Run.sort_unique,
     ("at most", 1.0)),
    ("Recount of a 100 000-number memo",
     lambda r: r.benchmark("BM_CountNumbers"),
     "`std::count` of the same text's line feeds", lambda r: r.benchmark("BM_CountSeparators"),
     ("at most", 3.0)),
    (".xlsx export of 100 000 numbers",
     lambda r: r.benchmark("BM_ExportNumbers/100000/process_time/real_time"),
     "openpyxl, write-only mode", lambda r: r.python("--write-xlsx"),
     ("faster", 5.0)),
    (".xlsx export of 1 000 000 numbers",
     lambda r: r.benchmark("BM_ExportNumbers/1000000/process_time/real_time"),
     "the same at 100 000", lambda r: r.benchmark("BM_ExportNumbers/100000/process_time/real_time"),
     ("at most", 11.0)),
    ("The window's thread at the export's click, 1 000 000 numbers",
     lambda r: r.benchmark("BM_ExportNumbers/1000000/process_time/real_time", "counter:click_ms"),
     "—", None,
     ("within", 100.0)),
    ("Check before sending of 1 000 000 numbers, click to summary",
     lambda r: r.benchmark("BM_SendCheckClick/1000000/process_time/real_time"),
     "the same at 100 000", lambda r: r.benchmark("BM_SendCheckClick/100000/process_time/real_time"),
     ("at most", 11.0)),
    ("The window's thread at the send's click with the check, 1 000 000 numbers",
     lambda r: r.benchmark("BM_SendCheckClick/1000000/process_time/real_time", "counter:click_ms"),
     "—", None,
     ("within", 100.0)),
    (".xlsx import of 100 000 rows into the SMS memo",
     lambda r: r.benchmark("BM_ImportNumbersToMemo/100000/process_time/real_time"),
     "openpyxl, read-only mode, every row's values", lambda r: r.python("--read-xlsx"),
     ("faster", 5.0)),
    (".xlsx import of 100 000 rows into the address book",
     lambda r: r.benchmark("BM_ImportContactsToAddressBook/100000/process_time/real_time"),
     "openpyxl, read-only mode, every row's values", lambda r: r.python("--read-xlsx"),
     ("faster", 5.0)),
    (".xlsx import of a full sheet (1 048 576 rows) into the SMS memo",
     lambda r: r.benchmark("BM_ImportNumbersToMemo/1048575/process_time/real_time"),
     "the same at 100 000", lambda r: r.benchmark("BM_ImportNumbersToMemo/100000/process_time/real_time"),
     ("at most", 11.0)),
    (".xlsx import of a full sheet (1 048 576 rows) into the address book",
     lambda r: r.benchmark("BM_ImportContactsToAddressBook/1048575/process_time/real_time"),
     "the same at 100 000",
     lambda r: r.benchmark("BM_ImportContactsToAddressBook/100000/process_time/real_time"),
     ("at most", 11.0)),
    ("Peak memory of the .xlsx import of 100 000 rows into the SMS memo",
     lambda r: r.benchmark("BM_ImportNumbersToMemo/100000/process_time/real_time", "memory"),
     "the idle program (the shown, empty memo)", None,
     ("above", 16.0)),
    ("Peak memory of the .xlsx import of a full sheet (1 048 576 rows) into the SMS memo",
     lambda r: r.benchmark("BM_ImportNumbersToMemo/1048575/process_time/real_time", "memory"),
     "the idle program (the shown, empty memo)", None,
     ("above", 160.0)),
    ("Peak memory of the .xlsx import of 100 000 rows into the address book",
     lambda r: r.benchmark("BM_ImportContactsToAddressBook/100000/process_time/real_time", "memory"),
     "the idle program", None,
     ("above", 32.0)),
    ("Peak memory of the .xlsx import of a full sheet (1 048 576 rows) into the address book",
     lambda r: r.benchmark("BM_ImportContactsToAddressBook/1048575/process_time/real_time", "memory"),
     "the idle program", None,
     ("above", 32.0)),
    ("The window's thread while a full sheet (1 048 576 rows) is read for the SMS memo, longest stall",
     lambda r: r.benchmark("BM_ImportNumbersToMemo/1048575/process_time/real_time", "counter:stall_ms"),
     "—", None,
     ("within", 100.0)),
    ("The window's thread while a full sheet (1 048 576 rows) goes into the address book, longest stall",
     lambda r: r.benchmark("BM_ImportContactsToAddressBook/1048575/process_time/real_time", "counter:stall_ms"),
     "—", None,
     ("within", 100.0)),
    ("Sent log opening on 100 000 batches",
     lambda r: r.benchmark("BM_OpenList/sent_log"),
     "sqlite3 shell selecting the same rows", lambda r: r.sqlite_list("sent_log"),
     ("at most", 2.0)),
    ("Address book opening on 100 000 contacts (all groups)",
     lambda r: r.benchmark("BM_OpenList/all_contacts"),
     "sqlite3 shell selecting the same rows", lambda r: r.sqlite_list("all_contacts"),
     ("at most", 2.0)),
    ("Sent log opening on 100 000 batches on PostgreSQL",
     lambda r: r.benchmark("BM_OpenList/sent_log_on_postgresql/iterations:50"),
     "psql selecting the same rows (mean of 5 runs)", lambda r: r.psql_list("sent_log", "records", runs=5),
     ("at most", 1.5)),
    ("Address book opening on 100 000 contacts (all groups) on PostgreSQL",
     lambda r: r.benchmark("BM_OpenList/all_contacts_on_postgresql/iterations:50"),
     "psql selecting the same rows (mean of 5 runs)", lambda r: r.psql_list("all_contacts", "records", runs=5),
     ("at most", 1.5)),
    *contact_search("by_name", "by a full name of three characters", ("within", 50.0)),
    *contact_search("by_number", "by four digits of a number", ("within", 50.0)),
    *contact_search("by_two_characters", "by two characters of a name (reads the table)", ("at most", 2.0)),
    *[(f"Contact search {what}, 1 000 000 contacts on PostgreSQL",
       lambda r, s=search: r.benchmark(f"BM_SearchContacts/{s}_on_postgresql/1000000"),
       "psql running the same statement (mean of 20 runs)",
       lambda r, s=search: r.psql_list(f"search_{s}", "million_contacts", runs=20),
       ("within", 50.0))
      for search, what in (("by_name", "by a full name of three characters"),
                           ("by_number", "by four digits of a number"))],
    *statistics_figures(),
    ("Start-up to the login screen shown (offscreen)",
     lambda r: r.startup("parlumo", "--home", "{home}"),
     "a bare Qt window of ours shown (offscreen)", lambda r: r.startup("parlumo_bare_window"),
     ("at most", 1.5)),
    ("Start-up to the login screen shown (offscreen)",
     lambda r: r.startup("parlumo", "--home", "{home}"),
     "a bare Qt window of ours with one label of Chinese text shown (offscreen)",
     lambda r: r.startup("parlumo_bare_window", "--chinese"),
     ("at most", 1.2)),
    *slow_line_figures(),
    *grid_figures("Sent log grid opening", "BM_GridOpen/sent_log"),
    *grid_figures("Address book grid opening, all contacts", "BM_GridOpen/all_contacts"),
    *grid_figures("Address book grid search by name", "BM_GridOpen/contacts_by_name"),
    *grid_figures("Sent log grid Ctrl+End to the last row shown", "BM_GridJumpToEnd"),
    ("Sent log grid opening until every row is listed, 1 000 000 rows",
     lambda r: r.benchmark("BM_GridOpenUntilListed/sent_log/1000000/real_time"),
     "the same at 100 000", lambda r: r.benchmark("BM_GridOpenUntilListed/sent_log/100000/real_time"),
     ("at most", 11.0)),
    ("Sent log grid memory once every page was read, 1 000 000 rows",
     lambda r: r.benchmark("BM_GridScrollThrough/1000000/iterations:1/real_time", "memory"),
     "the program before the grid was built", None,
     ("above", 50.0)),
    ("Peak memory with 100 000 numbers in the memo",
     lambda r: r.benchmark("BM_MemoPaste/100000", "memory"),
     "the idle program (the shown, empty memo)", None,
     ("above", 50.0)),
] + memo_figures()


def time_text(figure):
    digits = 0 if figure.wall >= 10 else 1 if figure.wall >= 1 else 2
    if figure.cpu is None:
        return f"{figure.wall:.0f} MB" if figure.unit == "MB" else f"{figure.wall:.{digits}f} {figure.unit}"
    return f"{figure.wall:.{digits}f} ms ({figure.cpu:.{digits}f})"


def verdict(ours, anchor, goal):
    """The ratio cell and whether the goal is met, judged on wall time and on CPU time; a figure
    without a goal is set beside its anchor alone."""
    if goal is None:
        cells = f"{ours.wall / anchor.wall:.2f}×"
        if ours.cpu is not None and anchor.cpu:
            cells += f" ({ours.cpu / anchor.cpu:.2f})"
        return cells, "—", "—"
    kind, bound = goal
    if kind == "above":
        return f"+{ours.wall:.0f} MB", f"≤ +{bound:.0f} MB", "yes" if ours.wall <= bound else "**no**"
    if kind == "within":
        yes = lambda value: "yes" if value <= bound else "**no**"
        unit = "ms" if ours.cpu is not None else ours.unit
        verdicts = f"wall {yes(ours.wall)}"
        if ours.cpu is not None:
            verdicts += f", CPU {yes(ours.cpu)}"
        ratio = "—"
        if anchor is not None and ours.cpu is not None and anchor.cpu:
            ratio = f"{ours.wall / anchor.wall:.2f}× ({ours.cpu / anchor.cpu:.2f})"
        elif anchor is not None and anchor.cpu is None:
            ratio = f"{ours.wall / anchor.wall:.2f}×"
        return ratio, f"≤ {bound:g} {unit}", verdicts

    def ratio(a, b):
        return a / b if kind == "at most" else b / a

    wall, cpu = ratio(ours.wall, anchor.wall), ratio(ours.cpu, anchor.cpu) if anchor.cpu else None
    met = (lambda r: r <= bound) if kind == "at most" else (lambda r: r >= bound)
    word = "×" if kind == "at most" else "× faster"
    cells = f"{wall:.2f}{word} ({cpu:.2f})" if cpu is not None else f"{wall:.2f}{word}"
    goal_text = f"≤ {bound:g}×" if kind == "at most" else f"≥ {bound:g}× faster"
    verdicts = f"wall {'yes' if met(wall) else '**no**'}"
    if cpu is not None:
        verdicts += f", CPU {'yes' if met(cpu) else '**no**'}"
    return cells, goal_text, verdicts


def cpu_model():
    for line in pathlib.Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return platform.processor() or "unknown"


class Cluster:
    """A throwaway PostgreSQL cluster for the run when `wanted` (its folder, else None), stopped and
    removed when the run ends, however it ends."""

    def __init__(self, wanted):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="parlumo-bench-pg-")) if wanted else None

    def __enter__(self):
        if self.folder:
            try:
                self.script("start")
            except BaseException:
                self.script("stop")
                raise
        return self.folder

    def __exit__(self, *_):
        if self.folder:
            self.script("stop")

    def script(self, action):
        subprocess.run([str(ROOT / "scripts/postgresql-cluster"), action, str(self.folder)], check=True)


def measure(build, repetitions, only):
    lines = ["| Figure | Ours, wall (CPU) | Anchor | Anchor, wall (CPU) | Ratio, wall (CPU) | Goal | Met |",
             "|---|---:|---|---:|---:|---|---|"]
    figures = [figure for figure in FIGURES if not only or re.search(only, figure[0])]
    with tempfile.TemporaryDirectory() as name, Cluster(any(ON_SERVER in f[0] for f in figures)) as cluster:
        folder = pathlib.Path(name)
        run = Run(build, folder, cluster)
        subprocess.run([str(build / "parlumo_bench"), f"--write-fixtures={folder}"], check=True, env=run.env)
        for what, ours_of, anchor_text, anchor_of, goal in figures:
            ours, anchors = [], []
            for _ in range(repetitions):
                ours.append(ours_of(run)[0] if goal and goal[0] == "above" else ours_of(run))
                if anchor_of:
                    anchors.append(anchor_of(run))
            ours = Figure.median(ours)
            anchor = Figure.median(anchors) if anchors else None
            ratio, goal_text, met = verdict(ours, anchor, goal)
            anchor_cell = time_text(anchor) if anchor else "—"
            lines.append(f"| {what} | {time_text(ours)} | {anchor_text} | {anchor_cell} | {ratio} | "
                         f"{goal_text} | {met} |")
            print(lines[-1], file=sys.stderr, flush=True)
    load = os.getloadavg()
    header = (f"Measured {datetime.datetime.now().strftime('%Y-%m-%d %H:%M')} on {cpu_model()}, "
              f"{os.cpu_count()} cores, load average {load[0]:.1f} at the end; median of {repetitions} "
              f"repetitions.")
    return header, lines


def write_doc(doc, header, lines):
    begin, end = "<!-- figures: written by scripts/bench -->", "<!-- end of figures -->"
    text = doc.read_text()
    if begin not in text or end not in text:
        sys.exit(f"{doc} lacks the figure markers")
    before, rest = text.split(begin, 1)
    after = rest.split(end, 1)[1]
    doc.write_text(before + begin + "\n" + header + "\n\n" + "\n".join(lines) + "\n" + end + after)


def main(build, docs, repetitions, only):
    header, lines = measure(pathlib.Path(build), repetitions, only)
    print(header)
    print()
    print("\n".join(lines))
    if not only:
        for doc in docs:
            write_doc(pathlib.Path(doc), header, lines)


if __name__ == "__main__":
    if sys.argv[1:2] == ["--read-xlsx"]:
        read_xlsx(pathlib.Path(sys.argv[2]))
    elif sys.argv[1:2] == ["--write-xlsx"]:
        write_xlsx(pathlib.Path(sys.argv[2]))
    else:
        arguments = sys.argv[1:]
        only = None
        if "--only" in arguments:
            at = arguments.index("--only")
            only = arguments[at + 1]
            del arguments[at:at + 2]
        docs = [a for a in arguments[1:] if a.endswith(".md")]
        counts = [int(a) for a in arguments[1:] if a.isdigit()]
        main(arguments[0], docs, counts[0] if counts else 5, only)
