#!/usr/bin/env python3
"""Start-up time and memory of Pelmora against other WebKit and Chromium browsers.

Each browser opens the same local form page, served from 127.0.0.1 on a port the OS assigns.
The page reports its `load` event to this server; the time from process start to that report,
and the RSS and PSS summed over the browser's whole process tree at that moment, are one sample.
Browsers run in turns (A B C D A B C D ...), each with a fresh HOME, under one Xvfb and one
D-Bus session. Prints medians and the ratios to surf.
"""
import argparse
import http.server
import os
import shutil
import signal
import socketserver
import statistics
import subprocess
import sys
import tempfile
import threading
import time

FORM = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Arrival card</title>
<style>body{font:14px sans-serif;margin:2em}label{display:block;margin:.6em 0}</style></head>
<body><h1>Thailand Digital Arrival Card</h1>
<form>
<label>Family name <input name="familyName" autocomplete="off"></label>
<label>First name <input name="firstName"></label>
<label>Passport number <input name="passportNo"></label>
<label>Nationality <select name="nationality"><option>KOR : SOUTH KOREAN</option><option>THA : THAI</option></select></label>
<label>Date of birth <input type="date" name="dob"></label>
<label>Gender <input type="radio" name="g" value="M"> Male <input type="radio" name="g" value="F"> Female</label>
<label>Phone <input type="tel" name="phone"></label>
<button type="submit">Continue</button>
</form>
<script>
addEventListener('load', () => {
  fetch('/loaded?run=' + encodeURIComponent(new URLSearchParams(location.search).get('run')),
        {method: 'POST', keepalive: true}).catch(() => {});
});
</script></body></html>
"""


VERBOSE = False


class Events:
    def __init__(self):
        self.lock = threading.Condition()
        self.loaded = {}

    def mark(self, run):
        with self.lock:
            self.loaded.setdefault(run, time.monotonic())
            self.lock.notify_all()

    def wait(self, run, timeout):
        end = time.monotonic() + timeout
        with self.lock:
            while run not in self.loaded:
                left = end - time.monotonic()
                if left <= 0:
                    return None
                self.lock.wait(left)
            return self.loaded[run]


def make_server(events):
    class Handler(http.server.BaseHTTPRequestHandler):
        def _reply(self, body=b"", ctype="text/plain"):
            self.send_response(200)
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            if self.path.startswith("/form"):
                self._reply(FORM.encode(), "text/html; charset=utf-8")
            elif self.path.startswith("/loaded"):
                events.mark(self.path.split("run=", 1)[-1])
                self._reply()
            else:
                self.send_error(404)

        def do_POST(self):
            if self.path.startswith("/loaded"):
                events.mark(self.path.split("run=", 1)[-1])
            self._reply()

        def log_message(self, *args):
            pass

    class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True

    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def process_table():
    parent = {}
    for d in os.listdir("/proc"):
        if not d.isdigit():
            continue
        try:
            with open(f"/proc/{d}/stat") as f:
                s = f.read()
            parent[int(d)] = int(s[s.rindex(")") + 2:].split()[1])
        except (OSError, ValueError):
            pass
    return parent


def tree_of(root):
    parent = process_table()
    children = {}
    for pid, pp in parent.items():
        children.setdefault(pp, []).append(pid)
    out, todo = [], [root]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def name_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def breakdown(pids):
    parts = {}
    for p in pids:
        parts.setdefault(name_of(p), []).append(p)
    return ", ".join(f"{n} {memory_of(ps)[0]:.0f}" for n, ps in sorted(parts.items()))


def memory_of(pids):
    rss = pss = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1])
                    elif line.startswith("Pss:"):
                        pss += int(line.split()[1])
        except OSError:
            pass
    return rss / 1024.0, pss / 1024.0


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(") ", 1)[1][0] != "Z"
    except OSError:
        return False


def stop_tree(proc):
    pids = tree_of(proc.pid)
    for p in pids:
        try:
            os.kill(p, signal.SIGKILL)
        except OSError:
            pass
    proc.wait()
    end = time.monotonic() + 10
    while time.monotonic() < end and any(alive(p) for p in pids):
        time.sleep(0.05)


def profile_lines(n):
    """n - 1 profiles as `pelmora profiles add` takes them (the seed makes n)."""
    lines = []
    for i in range(1, n):
        lines.append('{"passportNo":"BX%07d","issuingCountry":"DEU","nationality":"GERMAN","firstName":"TRAVELLER",'
                     '"lastName":"NUMBER%d","gender":"Female","dateOfBirth":"1980-01-01","dateOfExpiry":"2031-05-05",'
                     '"phoneNumbers":["+66 81 000 %04d"]}' % (i, i, i % 10000))
    return ("\n".join(lines) + "\n").encode()


VAULT_DIRS = []


def vault_of(pelmora, n):
    """Start-up with a vault of n profiles: one data folder for every turn of this variant,
    filled (untimed) by `pelmora profiles` before its first turn, as a returning user has it."""
    data = tempfile.mkdtemp(prefix=f"bench-vault{n}-")
    VAULT_DIRS.append(data)

    def make(url, home):
        env = {"GSK_RENDERER": None, "GDK_DEBUG": None, "WEBKIT_DISABLE_COMPOSITING_MODE": None,
               "PELMORA_DATA_DIR": data}
        prep = []
        if not os.path.exists(os.path.join(data, "profiles.vault")):
            prep = [([pelmora, "profiles", "add", "-"], profile_lines(n))] if n > 1 else \
                [([pelmora, "profiles", "list"], b"")]
        return [pelmora, url], env, prep
    return make


def browsers(pelmora, chosen):
    table = {
        # A vault (with the Secret Service of the session) of one profile and of 1,000.
        "pelmora-vault1": vault_of(pelmora, 1),
        "pelmora-vault1000": vault_of(pelmora, 1000),
        # As started by a user: the program picks its renderers itself.
        "pelmora": lambda url, home: ([pelmora, url], {"GSK_RENDERER": None, "GDK_DEBUG": None,
                                                       "WEBKIT_DISABLE_COMPOSITING_MODE": None}),
        # GTK's and WebKit's own defaults: GL for GTK, compositing on in WebKit.
        "pelmora-gl": lambda url, home: ([pelmora, url], {"GSK_RENDERER": "gl",
                                                          "WEBKIT_DISABLE_COMPOSITING_MODE": "0"}),
        "pelmora-ngl": lambda url, home: ([pelmora, url], {"GSK_RENDERER": "ngl",
                                                           "WEBKIT_DISABLE_COMPOSITING_MODE": "0"}),
        # Cairo for GTK but WebKit's compositing left on.
        "pelmora-comp": lambda url, home: ([pelmora, url], {"GSK_RENDERER": "cairo",
                                                            "WEBKIT_DISABLE_COMPOSITING_MODE": "0"}),
        # Measurement only: what WebKit's web-process sandbox (bwrap, xdg-dbus-proxy) costs.
        "pelmora-nosandbox": lambda url, home: ([pelmora, url], {"GSK_RENDERER": None,
                                                                 "WEBKIT_DISABLE_COMPOSITING_MODE": None,
                                                                 "GDK_DEBUG": None,
                                                                 "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS": "1"}),
        "surf": lambda url, home: (["surf", url], {}),
        "epiphany": lambda url, home: (["epiphany-browser", "--private-instance", url], {}),
        "chromium": lambda url, home: (["chromium", "--no-sandbox", "--no-first-run",
                                        "--disable-background-networking", "--disable-component-update",
                                        "--disable-sync", "--password-store=basic", f"--user-data-dir={home}/chromium",
                                        url], {}),
    }
    return [(name, table[name]) for name in chosen]


def run_one(name, make, base_url, events, timeout):
    home = tempfile.mkdtemp(prefix=f"bench-{name}-")
    run = f"{name}-{os.path.basename(home)}"
    url = f"{base_url}/form?run={run}"
    argv, extra, *rest = make(url, home)
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=f"{home}/.config", XDG_DATA_HOME=f"{home}/.local/share",
               XDG_CACHE_HOME=f"{home}/.cache", PELMORA_DATA_DIR=f"{home}/pelmora")
    for k, v in extra.items():
        if v is None:
            env.pop(k, None)
        else:
            env[k] = v
    for prep_argv, prep_input in (rest[0] if rest else []):
        done = subprocess.run(prep_argv, env=env, input=prep_input, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, start_new_session=True)
        if done.returncode != 0:
            print(f"    {name}: {' '.join(prep_argv[1:])} failed: {done.stderr.decode()[:300]}", file=sys.stderr)
            return None
    start = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        loaded = events.wait(run, timeout)
        if loaded is None:
            return None
        pids = tree_of(proc.pid)
        rss, pss = memory_of(pids)
        if VERBOSE:
            print(f"    RSS MiB by process: {breakdown(pids)}", file=sys.stderr)
        return (loaded - start) * 1000.0, rss, pss
    finally:
        stop_tree(proc)
        shutil.rmtree(home, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pelmora", required=True)
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--browsers", default="pelmora,surf,epiphany,chromium")
    ap.add_argument("--timeout", type=float, default=60)
    ap.add_argument("--warmup", type=int, default=1, help="untimed rounds first (file cache)")
    ap.add_argument("--verbose", action="store_true", help="RSS of each process in the tree")
    args = ap.parse_args()
    global VERBOSE
    VERBOSE = args.verbose

    events = Events()
    server = make_server(events)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    chosen = browsers(args.pelmora, args.browsers.split(","))
    samples = {name: [] for name, _ in chosen}
    failures = {name: 0 for name, _ in chosen}
    for r in range(args.warmup + args.rounds):
        for name, make in chosen:
            s = run_one(name, make, base, events, args.timeout)
            tag = "warm-up" if r < args.warmup else f"round {r - args.warmup + 1}"
            if s is None:
                print(f"{tag:8} {name:12} no load event in {args.timeout:.0f} s", file=sys.stderr)
                if r >= args.warmup:
                    failures[name] += 1
                continue
            print(f"{tag:8} {name:12} {s[0]:8.0f} ms  RSS {s[1]:7.1f} MiB  PSS {s[2]:7.1f} MiB", file=sys.stderr)
            if r >= args.warmup:
                samples[name].append(s)
    server.shutdown()
    for d in VAULT_DIRS:
        shutil.rmtree(d, ignore_errors=True)

    def med(name, i):
        v = [s[i] for s in samples[name]]
        return statistics.median(v) if v else float("nan")

    ref = "surf" if samples.get("surf") else None
    print(f"\nStart-up to the page's load event and memory of the process tree at that moment; "
          f"medians of {args.rounds} turns (fresh HOME each).")
    print(f"| {'browser':12} | {'n':>2} | {'start ms':>8} | {'RSS MiB':>8} | {'PSS MiB':>8} |"
          + (" start/surf | RSS/surf | PSS/surf |" if ref else ""))
    print("|" + "-" * 14 + "|----|----------|----------|----------|" + ("------------|----------|----------|" if ref else ""))
    for name, _ in chosen:
        t, rss, pss = med(name, 0), med(name, 1), med(name, 2)
        line = f"| {name:12} | {len(samples[name]):>2} | {t:8.0f} | {rss:8.1f} | {pss:8.1f} |"
        if ref:
            line += f" {t / med(ref, 0):10.2f} | {rss / med(ref, 1):8.2f} | {pss / med(ref, 2):8.2f} |"
        print(line)
    if any(failures.values()):
        print("missing samples: " + ", ".join(f"{k} {v}" for k, v in failures.items() if v))


if __name__ == "__main__":
    main()
