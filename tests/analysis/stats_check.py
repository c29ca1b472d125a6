# An independent computation of "kvpc-cli stats --json" from the text export
# of the same set: python3 stats_check.py EXPORT.txt STATS.json SPEC.json
# SPEC: {"first", "last", "period", "dh", "units": {"1": "°C"...},
#        "limits": {"1": [lo|null, hi|null]}, "model", "device"}.
# Prints every difference and exits 1 when there is one.
import datetime, json, math, sys

rows = []
with open(sys.argv[1], encoding='cp932', newline='') as f:
    for line in f.read().split('\r\n'):
        if line:
            rows.append(line.split('\t'))
got = json.load(open(sys.argv[2], encoding='utf-8'))
spec = json.load(open(sys.argv[3], encoding='utf-8'))
first, last, period = spec['first'], spec['last'], spec['period']
dh = spec['dh'] * 1000.0
R = 8.314462618
chans = sorted(int(c) for c in spec['units'])
bad = []

def iso(text):
    t = datetime.datetime.strptime(text, '%Y/%m/%d %H:%M:%S').astimezone()
    return t.isoformat()

def same(what, a, b):
    if isinstance(a, float) or isinstance(b, float):
        if a is None or b is None or not math.isclose(a, b, rel_tol=1e-9, abs_tol=1e-9):
            bad.append('%s: %r, expected %r' % (what, a, b))
    elif a != b:
        bad.append('%s: %r, expected %r' % (what, a, b))

same('records', got['records'], len(rows))
for k in ('first', 'last'):
    same(k, got[k], spec[k])
same('period_seconds', got['period_seconds'], period)
same('start', got['start'], iso(rows[first][1]))
same('end', got['end'], iso(rows[last][1]))
same('model', got['model'], spec['model'])
same('device', got['device'], spec['device'])
same('channels', [c['channel'] for c in got['channels']], chans)

for col, ch in enumerate(chans):
    g = next(c for c in got['channels'] if c['channel'] == ch)
    w = 'ch%d ' % ch
    vals, n_open, n_short = [], 0, 0
    for r in range(first, last + 1):
        t = rows[r][2 + col].strip()
        if t == 'open':
            n_open += 1
            vals.append((r, None))
        elif t == 'short':
            n_short += 1
            vals.append((r, None))
        else:
            vals.append((r, float(t)))
    xs = [v for _, v in vals if v is not None]
    same(w + 'unit', g['unit'], spec['units'][str(ch)])
    same(w + 'samples', g['samples'], len(xs))
    same(w + 'excluded', g['excluded'], {'open': n_open, 'short': n_short})
    if xs:
        lo, hi = min(xs), max(xs)
        same(w + 'min', g['min'], lo)
        same(w + 'max', g['max'], hi)
        same(w + 'min_time', g['min_time'], iso(rows[next(r for r, v in vals if v == lo)][1]))
        same(w + 'max_time', g['max_time'], iso(rows[next(r for r, v in vals if v == hi)][1]))
        same(w + 'mean', g['mean'], math.fsum(xs) / len(xs))
        if len(xs) >= 2:
            m = math.fsum(xs) / len(xs)
            same(w + 'sd', g['sd'], math.sqrt(math.fsum((x - m) ** 2 for x in xs) / (len(xs) - 1)))
        else:
            same(w + 'sd', g['sd'], None)
        if spec['units'][str(ch)] == '°C':
            s = math.fsum(math.exp(-dh / (R * (x + 273.15))) for x in xs) / len(xs)
            same(w + 'mkt', g['mkt'], (dh / R) / -math.log(s) - 273.15)
        else:
            same(w + 'mkt', g['mkt'], None)
    else:
        for k in ('min', 'max', 'min_time', 'max_time', 'mean', 'sd', 'mkt'):
            same(w + k, g[k], None)
    lim = spec['limits'].get(str(ch))
    if lim is None:
        same(w + 'has limits', 'limits' in g, False)
        continue
    low, high = lim
    runs, side, below, above, first_exc = [], 0, 0, 0, None
    for r, v in vals:
        s = 0 if v is None else (-1 if low is not None and v < low else (1 if high is not None and v > high else 0))
        if s < 0:
            below += 1
        if s > 0:
            above += 1
        if s != 0 and s == side:
            runs[-1] += 1
        elif s != 0:
            runs.append(1)
            if first_exc is None:
                first_exc = r
        side = s
    L = g['limits']
    same(w + 'low', L['low'], low)
    same(w + 'high', L['high'], high)
    same(w + 'excursions', L['excursions'], len(runs))
    same(w + 'seconds_below', float(L['seconds_below']), below * period)
    same(w + 'seconds_above', float(L['seconds_above']), above * period)
    same(w + 'longest_seconds', float(L['longest_seconds']), max(runs, default=0) * period)
    same(w + 'first_excursion', L['first_excursion'], None if first_exc is None else iso(rows[first_exc][1]))
    same(w + 'pass', L['pass'], not runs)

print('\n'.join(bad))
sys.exit(1 if bad else 0)
